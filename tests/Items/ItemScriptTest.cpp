// The item control as scripts see it, through the real Lua engine and the generated bindings: its
// six operations, the item action and item information codes, and the award stream handed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "GameTestSupport.h"
#include "Items/ItemCtrl.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyTesting.h"

namespace {

// The fixture runs Lua chunks through script() against the real bindings while the network is
// offline and recorded, so a request made by a script ends up in WyNetProbe::sent() instead of on
// a socket. The tests check a value either inside the chunk with assert, which makes script()
// fail, or afterwards in C++ on the recorded fields.
class ItemScriptTest : public widgets_test::WidgetsScriptTest {
protected:
    void SetUp() override {
        widgets_test::WidgetsScriptTest::SetUp();
        WyNetProbe::setOffline(true);
        WyNetProbe::setRecording(true);
    }
    void TearDown() override {
        // Both singletons can be created by a chunk and outlive the fixture object, so they are
        // purged here. Otherwise the next test would start with this one's control and its
        // registered Lua callback.
        ItemCtrl::purgeSingleton();
        LuaData::purgeSingleton();
        widgets_test::WidgetsScriptTest::TearDown();
    }
};

}  // namespace

TEST_F(ItemScriptTest, Items_ScriptsReachTheItemControl) {
    ASSERT_TRUE(script(R"(
        local items = ItemCtrl:getSingleton()
        assert(items == ItemCtrl:getSingleton(), "one instance")
        local icon = items:getItemImage(1, 3)
        assert(tolua.type(icon) == "WyEngine::WyImage", tolua.type(icon))
        assert(getNodeContentSize(tolua.cast(icon, "WyImage")).width == 40, "the icon file")
        local chest = items:getItemImage(17, 0)
        assert(chest ~= nil, "the treasure chest for a missing icon")
        local path = items:getItemImagePath(1, Rect(0, 0, 1, 1))
        assert(tolua.type(path) == "WyEngine::WyString", tolua.type(path))
        local text = tolua.cast(path, "WyString"):getData()
        assert(text == RES .. "item/50001.png", text)
        local none = items:getItemImagePath(17, Rect(0, 0, 1, 1))
        assert(tolua.cast(none, "WyString"):getData() == "", "no file, no path")
        items:seeItemDetailInfoByItemId(15)
        items:seeItemDetailInfoByItemTypeId(2600000001)
    )"));
    std::vector<std::vector<std::string>> sent;
    // Other traffic is skipped, so the comparison holds just the two detail requests, in the order
    // the script made them.
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == 1032) sent.push_back(wytest::formatFields(m.fields));
    // The type id 2600000001 does not fit a signed 32-bit field. It goes out with the same bits,
    // 2600000001 - 4294967296 = -1694967295.
    EXPECT_EQ(sent, (std::vector<std::vector<std::string>>{{"u8:1", "i32:15", "i32:0"}, {"u8:2", "i32:-1694967295"}}));
    ASSERT_NE(ItemCtrl::_singleton, nullptr);
    ASSERT_TRUE(script("ItemCtrl:purgeSingleton()"));
    EXPECT_EQ(ItemCtrl::_singleton, nullptr);
}

TEST_F(ItemScriptTest, Items_ItemCodeFamilies) {
    // The listed names pin single values; the count over _G then catches a constant that was added
    // or lost without being in the list. ONLINE_GIVE_ITEM is counted by name because it lacks the
    // ITEMACT_ prefix.
    ASSERT_TRUE(script(R"(
        local actions = {ITEMACT_DROP = 3, ITEMACT_USE = 4, ITEMACT_EQUIP = 5, ITEMACT_UNEQUIP = 6, ITEMACT_MOVE = 28,
            ITEMACT_SAVEITEM = 29, ITEMACT_DRAWITEM = 30, ITEMACT_ExtendStorage = 40, ITEMACT_TIDYUP = 56,
            ONLINE_GIVE_ITEM = 81, ITEMACT_TIDYUP_STORAGE = 150, ITEMACT_AUCTION_CURINFO = 200,
            ITEMACT_SELL_HUNT_TEMP = 179, ITEMACT_CALLOUTHUNTER = 171, ITEMACT_EQUIP_COMPARE = 151}
        for name, value in pairs(actions) do assert(_G[name] == value, name) end
        local infos = {MSG_ITEMINFO_QUERY = 1, MSG_ITEMTYPEINFO_QUERY = 2, MSG_TASKAWARDITEMTYPE_QUERY = 10,
            MSG_ITEMTYPE_CHANGE_PREVIEW = 11, MSG_ITEM_ADDITION_PREVIEW = 12, MSG_ITEM_BINDING_PREVIEW = 13,
            MSG_ITEM_FUSE_PERVIEW = 14}
        for name, value in pairs(infos) do assert(_G[name] == value, name) end
        local n = 0
        for name, value in pairs(_G) do
            if type(name) == "string" and type(value) == "number" and
               (name:find("^ITEMACT_") or name == "ONLINE_GIVE_ITEM") then n = n + 1 end
        end
        assert(n == 106, "item action codes: " .. n)
        assert(ITEMACT_STORAGE_CAPACITY == nil, "received only")
    )"));
}

TEST_F(ItemScriptTest, Items_AwardStreamGoesToTheScripts) {
    // Creates the control up front, since nothing later in the test names it.
    ItemCtrl::getSingleton();
    // The counter is a Lua global so that the later chunk can read it. A call without a stream
    // does not count.
    ASSERT_TRUE(script(R"(
        got = 0
        LuaData:getSingleton():luaSetSelectorOnRecvData(function()
            if LuaData:getSingleton():getDataTransStream() ~= nil then got = got + 1 end
        end, 14)
    )"));
    // The two messages differ just in their first field, 7 against 8. The final count of 1 shows
    // that one of them reaches the callback with a stream and the other does not.
    WyMessageCenter::getInstance()->inject(1148, {"i16:7", "i32:42"});
    WyMessageCenter::getInstance()->inject(1148, {"i16:8", "i32:42"});
    ASSERT_TRUE(script("assert(got == 1, 'handed over once: ' .. got)"));
}
