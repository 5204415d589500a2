// Player trade by injected 1056 messages and taps: the request dialogs and their answers, the trade
// window's offer in and out, money, lock, confirm and cancel, the partner's offer and the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/src/WyEdit.h"
#include "Game/src/WyTextBox.h"
#include "Social/SystemSet.h"
#include "StoreSupport.h"
#include "WyPath.h"

using namespace items_test;
using namespace store_test;

namespace {

// Fixture for both directions of message 1056, whose first i16 picks the action: 1 request, 2
// accept or open, 3 refuse, 4 offer, 5 confirm, 6 end, 31 switch. Tests inject the incoming side
// and read the outgoing side with sentFields.
class TradeTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        trade = Business::getSingleton();
    }
    // Asks for the window on each call, so it turns null as soon as the trade window closes.
    BusinessController* window() const { return Business::getTradeWindow(); }
    // Opens the window the way the server does, with action 2 and flag 0, and returns null if none
    // appeared.
    BusinessController* open() {
        inject(1056, {"i16:2", "u8:0"});
        run(1);
        return window();
    }
    // The bind state is set on the stored item after the record has arrived. A non-zero value
    // makes the trade window refuse the item.
    void giveItem(uint32_t id, uint16_t grid, uint32_t bind = 0) {
        Rec r;
        r.id = id;
        r.grid = grid;
        r.name = "Item" + std::to_string(id);
        giveRecord(r);
        if (bind) items->GetItemEx(id)->bindState = bind;
    }
    // Reads the four cells of the own box, 12, in cell order. Empty cells are skipped, so the
    // result shows which items are offered but not where a gap lies.
    std::vector<uint32_t> ownOffer() const {
        std::vector<uint32_t> out;
        for (int i = 0; i < 4; ++i)
            if (ItemEx* item = window()->getItemFromWyButton(window()->getItemBagCellBtn(window()->box(12), i)))
                out.push_back(item->itemId);
        return out;
    }
    // Counts the filled cells of the partner's box, 13. A cell counts as filled when it has a
    // child with tag 1.
    int partnerCells() const {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (WyEngine::WyButton* b = window()->getItemBagCellBtn(window()->box(13), i))
                n += b->getChildByTag(1) != nullptr;
        return n;
    }
    std::string labelText(int tag) const {
        auto* label = dynamic_cast<WyEngine::WyLabel*>(window()->node(tag));
        return label ? label->getText() : "<none>";
    }
    std::vector<std::string> boxes() const { return gametest::boxTexts(m_scene); }
    // Types an amount and calls the input's confirm handler directly. A failing ASSERT leaves this
    // helper alone, and the calling test carries on.
    void money(const char* typed) {
        auto* edit = dynamic_cast<WyEngine::WyEdit*>(window()->node(7));
        ASSERT_NE(edit, nullptr);
        edit->setContentText(typed);
        window()->onMoneyInputSureBtnClicked(nullptr);
    }

    // Fetched again for each test. Once a test purges the singleton, this pointer must not be
    // used.
    Business* trade = nullptr;
};

}  // namespace

TEST_F(TradeTest, Trade_EachRequestDialogAnswersItsOwnRequester) {
    inject(1056, {"i16:1", "u32:501", "u16:0", "str:Ann", "u8:0"});
    inject(1056, {"i16:1", "u32:502", "u16:0", "str:Bob", "u8:0"});
    ASSERT_EQ(dialogs().size(), 2u);
    EXPECT_NE(dialogs()[0]->getText().find("Ann"), std::string::npos);
    // The later dialog lies on top.
    ConfirmationWindow* first = dialogs()[0];
    frame();
    m_touch.tap(centreOf(dialogs()[1]->getSureButton()));
    frame();
    m_touch.tap(centreOf(first->getReturnButton()));
    // The dialogs are answered in reverse order: Bob's is accepted with action 2 and Ann's refused
    // with action 3. Each answer must carry the id from its own request, not the latest one
    // received.
    EXPECT_EQ(sentFields(1056),
              (std::vector<std::vector<std::string>>{{"i16:2", "i32:502", "u8:0"}, {"i16:3", "i32:501"}}));
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(TradeTest, Trade_MarkupInANameIsStripped) {
    inject(1056, {"i16:1", "u32:7", "u16:0", "str:E#ve*|+@_", "u8:0"});
    ASSERT_EQ(dialogs().size(), 1u);
    // Without the characters # * | + @ _ the name "E#ve*|+@_" becomes "Eve". The loop checks the
    // whole dialog text, so the words around the name must be free of them too.
    const std::string shown = dialogs()[0]->getText();
    EXPECT_NE(shown.find("Eve"), std::string::npos);
    for (char c : std::string("#*|+@_")) EXPECT_EQ(shown.find(c), std::string::npos) << c;
    // This request ends before the name, so the count stays at the one dialog already open.
    inject(1056, {"i16:1", "u32:8", "u16:0"});
    EXPECT_EQ(dialogs().size(), 1u) << "a cut request opens nothing";
}

TEST_F(TradeTest, Trade_GoingAwayTakesTheDialogs) {
    inject(1056, {"i16:1", "u32:501", "u16:0", "str:Ann", "u8:0"});
    ASSERT_EQ(dialogs().size(), 1u);
    // The request dialogs must go together with the singleton that put them up.
    Business::purgeSingleton();
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(TradeTest, Trade_OpensOnlyOnFlagZero) {
    inject(1056, {"i16:2", "u8:1"});
    run(1);
    EXPECT_EQ(window(), nullptr);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(window()->getWindow()->getTag(), 1002);
    inject(1056, {"i16:2", "u8:0"});
    // The trade window is the one controller on the stack, so a repeated open message must leave
    // the count at 1.
    EXPECT_EQ(stack()->getWindowControllers()->count(), 1) << "never a second";
}

TEST_F(TradeTest, Trade_NoWindowWithoutUserInfo) {
    // With the hero singleton gone there is no user info to show, and the open message must be
    // ignored.
    Hero::replaceSingleton(nullptr);
    inject(1056, {"i16:2", "u8:0"});
    run(1);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(TradeTest, Trade_MoneyInput) {
    ASSERT_NE(open(), nullptr);
    // The cases run in order in one window, so "-5" expects the 300 left by the case before it.
    // Amounts above 200000000 are cut to that limit, and 5000 against a purse of 1000 falls to 0.
    // 99999999999 does not fit in 32 bits and must still end at the limit instead of wrapping
    // round.
    const struct {
        const char* typed;
        uint32_t heroMoney;
        std::string shown;
        const char* message;
    } cases[] = {{"300", 1000, "300", nullptr},
                 {"-5", 1000, "300", nullptr},
                 {"300000000", 400000000, "200000000", "max trade is"},
                 {"5000", 1000, "0", "money is not enough"},
                 {"99999999999", 4000000000u, "200000000", "max trade is"}};
    for (const auto& c : cases) {
        heroInfo()->uMoney = c.heroMoney;
        // Message boxes from earlier cases may still be up, so the count must grow before the last
        // box is taken as this case's message.
        const size_t before = boxes().size();
        money(c.typed);
        EXPECT_EQ(labelText(45), c.shown) << c.typed;
        EXPECT_EQ(std::to_string(window()->getOfferMoney()), c.shown) << c.typed;
        if (c.message) {
            ASSERT_GT(boxes().size(), before) << c.typed;
            EXPECT_EQ(boxes().back(), T(c.message));
        }
    }
}

TEST_F(TradeTest, Trade_ConfirmOnlyAfterLock) {
    giveItem(31, 0);
    giveItem(32, 1);
    ASSERT_NE(open(), nullptr);
    window()->onAddBtn(items->GetItemEx(31));
    window()->onAddBtn(items->GetItemEx(32));
    money("250");
    // Confirming before the lock must send nothing and show a message instead.
    window()->onBusinessSureBtnClicked(nullptr);
    EXPECT_TRUE(sentFields(1056).empty());
    EXPECT_EQ(boxes().back(), T("wei suoding, wufa jiaoyi"));
    window()->onBusinessLockBtnClicked(nullptr);
    // The second press must not send the offer again: the list below holds a single action 4.
    window()->onBusinessLockBtnClicked(nullptr);
    window()->onBusinessSureBtnClicked(nullptr);
    // The lock sends the whole offer at once: money 250, a count of 2, then the two item ids. The
    // confirm follows as a bare action 5.
    EXPECT_EQ(sentFields(1056),
              (std::vector<std::vector<std::string>>{{"i16:4", "i32:250", "u8:2", "i32:31", "i32:32"}, {"i16:5"}}));
    EXPECT_NE(window()->getItemBagCellBtn(window()->box(12), 0)->getChildByTag(1), nullptr);
    // After the lock both ways of changing the offer are refused. The amount stays at 250, and
    // adding an item only brings up a message.
    money("10");
    EXPECT_EQ(labelText(45), "250") << "locked";
    window()->onAddBtn(items->GetItemEx(31));
    EXPECT_EQ(boxes().back(), T("duibuqi, wufa caozuo"));
}

TEST_F(TradeTest, Trade_InByMenuOutByMenu) {
    giveItem(41, 3);
    ASSERT_NE(open(), nullptr);
    BagNode* grid = window()->getBagGrid();
    ASSERT_NE(grid, nullptr);
    frame();
    m_touch.tap(centreOf(grid->getItemBagCellBtn(3)));
    run(1);
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->getWindow()->getTag(), 1011);
    EXPECT_EQ(menuOf(info()), std::vector<std::string>{T("fang ru")});
    tapEntry(ItemInfoUI::kSpecialButton);
    EXPECT_EQ(info(), nullptr) << "the menu is closed";
    EXPECT_EQ(ownOffer(), std::vector<uint32_t>{41});
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(3)), nullptr) << "its bag cell emptied";
    // The offer holds its own copy, so its pointer differs from the stored item's although the id
    // is the same.
    EXPECT_NE(window()->getOfferItems()[0], items->GetItemEx(41)) << "a copy";

    m_touch.tap(centreOf(window()->getItemBagCellBtn(window()->box(12), 0)));
    run(1);
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(menuOf(info()), std::vector<std::string>{T("Xie Xia")});
    tapEntry(ItemInfoUI::kSpecialButton);
    EXPECT_TRUE(ownOffer().empty());
    // The cells and the offer list are checked separately, since clearing one does not prove that
    // the other was cleared.
    EXPECT_TRUE(window()->getOfferItems().empty());
    // Taking the item out puts the stored item itself back in bag cell 3, where it came from.
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(3)), items->GetItemEx(41));
}

TEST_F(TradeTest, Trade_DropsCountOnlyInsideTheOwnOffer) {
    giveItem(51, 0);
    giveItem(52, 1, 1);
    ASSERT_NE(open(), nullptr);
    run(1);
    WyEngine::WyTableBox* offer = window()->box(12);
    // The drop handler gets a point in the space of ui(), so the centres of the boxes are
    // converted before use. The outside point is the middle of the partner's box.
    const scene2d::Point inside = ui()->toNodeSpace(centreOf(offer));
    const scene2d::Point outside = ui()->toNodeSpace(centreOf(window()->box(13)));
    window()->onBagNodeDragToPosition(items->GetItemEx(51), outside);
    EXPECT_TRUE(ownOffer().empty());
    // Item 52 is bound, so even a drop in the right place is refused, with a message.
    window()->onBagNodeDragToPosition(items->GetItemEx(52), inside);
    EXPECT_TRUE(ownOffer().empty());
    EXPECT_EQ(boxes().back(), T("gai wu pin bu jiaoyi"));
    window()->onBagNodeDragToPosition(items->GetItemEx(51), inside);
    EXPECT_EQ(ownOffer(), std::vector<uint32_t>{51});
}

TEST_F(TradeTest, Trade_NoFreeCellNoMore) {
    for (uint32_t i = 0; i < 5; ++i) giveItem(60 + i, uint16_t(i));
    ASSERT_NE(open(), nullptr);
    // Five items meet four cells. Items 60 to 63 go in, and 64 must stay visible in bag cell 4.
    for (uint32_t i = 0; i < 5; ++i) window()->onAddBtn(items->GetItemEx(60 + i));
    EXPECT_EQ(ownOffer(), (std::vector<uint32_t>{60, 61, 62, 63}));
    EXPECT_EQ(window()->getOfferItems().size(), 4u);
    EXPECT_NE(BagNode::getItemOfCellButton(window()->getBagGrid()->getItemBagCellBtn(4)), nullptr);
}

TEST_F(TradeTest, Trade_PartnerOffer) {
    ASSERT_NE(open(), nullptr);
    // Flag 0 marks the partner's side. The amount is the largest 32-bit value, which would show as
    // -1 if read as signed. Six items, 900 to 905, are announced for four cells.
    std::vector<std::string> offer = {"i16:4", "u8:0", "u32:4294967295", "u8:6"};
    for (int i = 0; i < 6; ++i)
        for (const std::string& f :
             {"u32:" + std::to_string(900 + i), std::string("u8:1"), std::string("str:Gift"), std::string("u32:2")})
            offer.push_back(f);
    // Announces 255 items but carries one. The message must be dropped as a whole, so the money
    // label stays at 0 as well.
    inject(1056, {"i16:4", "u8:0", "u32:5", "u8:255", "u32:1", "u8:1", "str:A", "u32:1"});
    EXPECT_EQ(partnerCells(), 0) << "a cut offer shows nothing";
    EXPECT_EQ(labelText(46), "0");
    inject(1056, offer);
    EXPECT_EQ(labelText(46), "4294967295") << "unsigned";
    EXPECT_EQ(partnerCells(), 4) << "items beyond the free cells are dropped";
    inject(1056, {"i16:4", "u8:1", "u32:7", "u8:0"});
    EXPECT_EQ(labelText(46), "4294967295") << "not the partner's side";
    // Cell 2 is the third cell and holds item 902, because the partner's items fill the cells in
    // the order sent. Operating it asks the server about that id.
    window()->operateOtherPlayerItem(window()->getItemBagCellBtn(window()->box(13), 2));
    EXPECT_EQ(sentFields(1032).back(), (std::vector<std::string>{"u8:1", "i32:902", "i32:0"}));
    auto* confirm = dynamic_cast<WyEngine::WyButton*>(window()->node(3));
    ASSERT_NE(confirm, nullptr);
    inject(1056, {"i16:5"});
    EXPECT_TRUE(confirm->getTitleColor() == scene2d::Color4B(254, 95, 106, 255)) << "the partner confirmed";
}

TEST_F(TradeTest, Trade_EndAndPop) {
    ASSERT_NE(open(), nullptr);
    // Of the three endings tried here, the server's is the one that sends nothing back. Popping
    // the window and pressing cancel each send action 6.
    inject(1056, {"i16:6"});
    run(1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(sentFields(1056).empty()) << "the server's end sends nothing";
    ASSERT_NE(open(), nullptr);
    window()->onBusinessLockBtnClicked(nullptr);
    stack()->popWindowController();
    run(1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(sentFields(1056).back(), std::vector<std::string>{"i16:6"});
    ASSERT_NE(open(), nullptr);
    // The previous window was closed while locked, and that state must not carry over into a new
    // one.
    EXPECT_FALSE(window()->isLocked());
    window()->onBusinessCancelBtnClicked(nullptr);
    EXPECT_EQ(sentFields(1056).back(), std::vector<std::string>{"i16:6"});
}

TEST_F(TradeTest, Trade_GoneBagItemReadsAsEmpty) {
    giveItem(71, 0);
    ASSERT_NE(open(), nullptr);
    // The bag cell was filled while the item existed. Reading the cell afterwards must give null,
    // and tapping it must open no info window.
    items->delItem(71);
    EXPECT_EQ(BagNode::getItemOfCellButton(window()->getBagGrid()->getItemBagCellBtn(0)), nullptr);
    frame();
    m_touch.tap(centreOf(window()->getBagGrid()->getItemBagCellBtn(0)));
    run(1);
    EXPECT_EQ(info(), nullptr);
}

TEST_F(TradeTest, Trade_SwitchIsStored) {
    // systemSet outlives this test, so the old value is kept here and written back after the
    // checks.
    const int before = systemSet[kSystemSetTradeSwitch];
    inject(1056, {"i16:31", "u8:0"});
    EXPECT_EQ(systemSet[kSystemSetTradeSwitch], 0);
    inject(1056, {"i16:31"});
    EXPECT_EQ(systemSet[kSystemSetTradeSwitch], 0) << "a cut switch changes nothing";
    systemSet[kSystemSetTradeSwitch] = before;
    // The outgoing request uses action 1 as well, with the id of the player asked.
    trade->sendBusinessInfo(4242);
    EXPECT_EQ(sentFields(1056).back(), (std::vector<std::string>{"i16:1", "i32:4242", "u8:0"}));
}

TEST_F(TradeTest, Trade_LockWithoutTheFramePictureStillSends) {
    giveItem(81, 0);
    ASSERT_NE(open(), nullptr);
    window()->onAddBtn(items->GetItemEx(81));
    WyEngine::WyButton* cell = window()->getItemBagCellBtn(window()->box(12), 0);
    // Counted with the item in the cell but before the lock, so any mark the lock adds would raise
    // it.
    const int children = cell->getChildren()->count();
    const std::filesystem::path empty = std::filesystem::path(m_harness.tempRoot()) / "no-resources";
    std::filesystem::create_directories(empty);
    // All roots point to an empty folder, so the lock cannot find its frame picture. The normal
    // tree is set again right after the press, before any check runs.
    WyPath::getInstance()->setRoots((empty.string() + "/").c_str(), (empty.string() + "/").c_str(),
                                    (empty.string() + "/").c_str());
    window()->onBusinessLockBtnClicked(nullptr);
    widgets_test::useResourceTree(m_harness.tempRoot());
    EXPECT_TRUE(window()->isLocked());
    EXPECT_EQ(cell->getChildren()->count(), children) << "no mark without the picture";
    // The missing picture costs the mark alone. The offer still goes out, with no money and the
    // one item, 81.
    EXPECT_EQ(sentFields(1056), (std::vector<std::vector<std::string>>{{"i16:4", "i32:0", "u8:1", "i32:81"}}));
    window()->onBusinessLockBtnClicked(nullptr);
    EXPECT_EQ(sentFields(1056).size(), 1u) << "once";
}

TEST_F(TradeTest, Trade_AGoneWindowIsNobodysDelegate) {
    giveItem(91, 0);
    ASSERT_NE(open(), nullptr);
    // Holds a reference to the grid, so its delegate can still be read after the window that
    // showed it has closed.
    scene2d::RefPtr<BagNode> grid(window()->getBagGrid());
    frame();
    m_touch.tap(centreOf(grid->getItemBagCellBtn(0)));
    run(1);
    ASSERT_NE(info(), nullptr);
    ASSERT_EQ(info()->getDelegate(), static_cast<ItemInfoUIDelegate*>(window()));
    inject(1056, {"i16:6"});
    EXPECT_EQ(window(), nullptr);
    ASSERT_NE(info(), nullptr);
    // The info window outlives the trade window that was its delegate. Both it and the grid must
    // have let go of the delegate, or a later tap would reach a controller that is gone.
    EXPECT_EQ(info()->getDelegate(), nullptr);
    EXPECT_EQ(grid->getBagDelegate(), nullptr);
    // One more step runs with the trade window gone, so anything still pointing to it would be
    // used here.
    run(1);
}
