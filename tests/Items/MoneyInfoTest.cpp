// The money window: the short amount text around its thresholds, the window opened from the bag
// grid's money button, its three buttons and its closing by a touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Items/MoneyInfo.h"
#include "ItemsTestSupport.h"
#include "World/WorldRecords.h"

using items_test::centreOf;
using items_test::sentFields;

namespace {

// The fixture opens the money window the way a player does, through the money button of a bag
// grid, and then finds its buttons and labels by the tag constants of MoneyInfo. Sends are
// recorded offline, so a button is judged by the message it leaves or by the box it shows.
class MoneyWindow : public items_test::ItemsTest {
protected:
    MoneyInfo* open() {
        BagNode* grid = BagNode::bagNode(1, "r", "l", "m", false);
        if (!grid) return nullptr;
        ui()->addChild(grid);
        frame();
        m_touch.tap(centreOf(grid->getMoneyInfoButton()));
        run(1);
        // The grid was needed just for its button. Removing it leaves the UI layer to the money
        // window, which lives on the navigation stack.
        grid->removeFromParentAndCleanup(true);
        // Gives null when nothing or some other window is on top, so callers assert the result
        // first.
        return dynamic_cast<MoneyInfo*>(stack()->topWindowController());
    }
    WyEngine::WyNode* node(MoneyInfo* m, int tag) const {
        return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), m->getWindow());
    }
    std::string label(MoneyInfo* m, int tag) const {
        auto* l = dynamic_cast<WyEngine::WyLabel*>(node(m, tag));
        // The substitute text keeps a missing label apart from one that is empty.
        return l ? l->getText() : "(none)";
    }
};

}  // namespace

TEST_F(MoneyWindow, MoneyInfo_ShortAmountsAroundTheThresholds) {
    struct Case {
        uint32_t value;
        std::string shown;
    };
    // A threshold itself still uses the smaller unit: 10000 stays in digits and 10001 switches.
    // The division cuts off instead of rounding, so 99999 / 10000 gives 9 and 4294967295 /
    // 100000000 gives 42.
    const std::vector<Case> cases = {
        {0, "0"},
        {10000, "10000"},
        {10001, "1\xe4\xb8\x87"},  // 1 ten-thousand
        {99999, "9\xe4\xb8\x87"},
        {10000000, "1000\xe4\xb8\x87"},
        {10000001, "1\xe5\x8d\x83\xe4\xb8\x87"},  // 1 ten-million
        {100000000, "10\xe5\x8d\x83\xe4\xb8\x87"},
        {100000001, "1\xe4\xba\xbf"},  // 1 hundred-million
        {4294967295u, "42\xe4\xba\xbf"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(MoneyInfo::filterMoney(c.value).getData()), c.shown) << c.value;
}

TEST_F(MoneyWindow, MoneyInfo_OpensFromTheGridAndShowsTheHerosAmounts) {
    MoneyInfo* money = open();
    ASSERT_NE(money, nullptr);
    const __SRV_USER_INFO__* info = Hero::getSingleton()->getUserInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(label(money, MoneyInfo::kMoneyLabel), MoneyInfo::filterMoney(info->uMoney).getData());
    EXPECT_EQ(label(money, MoneyInfo::kEmoneyLabel), MoneyInfo::filterMoney(info->uEmoney).getData());
    EXPECT_EQ(label(money, MoneyInfo::kCouponLabel),
              MoneyInfo::filterMoney(static_cast<uint32_t>(info->nCoupon)).getData());
    EXPECT_FALSE(money->getWindow()->isFrameVisible());
    EXPECT_TRUE(money->getWindow()->isAutoCloseOnTouchSpace());
}

TEST_F(MoneyWindow, MoneyInfo_ButtonsAskTellAndATouchCloses) {
    MoneyInfo* money = open();
    ASSERT_NE(money, nullptr);
    m_touch.tap(centreOf(node(money, MoneyInfo::kMoneyButton)));
    EXPECT_EQ(sentFields(1148), (std::vector<std::vector<std::string>>{{"u16:7"}}));

    m_touch.tap(centreOf(node(money, MoneyInfo::kEmoneyButton)));
    int boxes = 0;
    for (scene2d::Node* n : *ui()->getChildren()) boxes += dynamic_cast<WyEngine::WyMessageBox*>(n) != nullptr;
    EXPECT_EQ(boxes, 1) << "the not-open message";
    // Lets the message box run out, so that it does not catch the next tap.
    run(4);

    m_touch.tap(centreOf(node(money, MoneyInfo::kGiftButton)));
    // The total of 2 is the 1148 from the first button and the 2402 from this one, which also
    // proves that the middle button sent nothing.
    EXPECT_EQ(WyNetProbe::sent().size(), 2u);
    EXPECT_EQ(sentFields(2402), (std::vector<std::vector<std::string>>{{"i16:0", "u8:0"}})) << "the activity list";
    // The list's answer closes the busy indicator the request showed.
    WyEngine::WyActivityIndicator::getSingleton()->close();

    m_touch.tap(centreOf(node(money, MoneyInfo::kBackdrop)));
    run(1);
    EXPECT_EQ(stack()->topWindowController(), nullptr) << "popped";
}
