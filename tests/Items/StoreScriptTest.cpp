// The store control as scripts see it, through the real Lua engine and the generated bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyNavigationController.h"
#include "GameTestSupport.h"
#include "Items/StoreCtrl.h"
#include "Items/StoreWindow.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyTesting.h"

namespace {

class StoreScriptTest : public widgets_test::WidgetsScriptTest {
protected:
    // The probe goes offline and records after the base fixture is up, so that what the script
    // sends can be read back through sent() with no server running.
    void SetUp() override {
        widgets_test::WidgetsScriptTest::SetUp();
        WyNetProbe::setOffline(true);
        WyNetProbe::setRecording(true);
    }
    // Both controls are purged before the base fixture takes the scene and script engine down. The
    // test below has already purged the store from Lua, so here the call finds no instance.
    void TearDown() override {
        StoreCtrl::purgeSingleton();
        ItemCtrl::purgeSingleton();
        widgets_test::WidgetsScriptTest::TearDown();
    }
};

}  // namespace

TEST_F(StoreScriptTest, Store_ScriptsReachTheStoreControl) {
    // A failing Lua assert makes script() report failure, which ends the test before _singleton is
    // read.
    ASSERT_TRUE(script(R"(
        local store = StoreCtrl:getSingleton()
        assert(store == StoreCtrl:getSingleton(), "one instance")
        store:show(1)
        store:sendBuyMsg(2001, 5)
    )"));
    ASSERT_NE(StoreCtrl::_singleton, nullptr);
    EXPECT_EQ(StoreCtrl::_singleton->shopType, 1);
    EXPECT_NE(m_scene->getNavigationController()->getWindowControllerByTag(StoreWindow::kWindowTag), nullptr);
    std::vector<std::vector<std::string>> sent;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == 1033) sent.push_back(wytest::formatFields(m.fields));
    // Key, serial and type are zero because they come from the header of a goods message, and none
    // has arrived. The 1 given to show() sets shopType but not the type in the request.
    EXPECT_EQ(sent, (std::vector<std::vector<std::string>>{{"i16:1", "i32:0", "u32:0", "i16:0", "i32:2001", "i16:5"}}));
    ASSERT_TRUE(script("StoreCtrl:purgeSingleton()"));
    EXPECT_EQ(StoreCtrl::_singleton, nullptr);
}
