// The bag window's dev server scenarios over a real loopback connection: equip, unequip, move and
// tidy by drags and taps with the window redrawn from the answers, the server's confirmations and
// their replies, and the item view with its gem button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Widgets/GameServerSupport.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTextBox.h"
#include "Items/ConfirmationWindow.h"
#include "Items/HeroBagController.h"
#include "Items/ItemView.h"
#include "Items/StoreCtrl.h"
#include "ItemsTestSupport.h"
#include "Pets/PetSystem.h"
#include "Scenes/MapLayer.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"

using namespace items_test;

namespace {

// Runs the client against a scenario played by a dev server in the same process. Answers arrive
// asynchronously, so tests wait with pumpUntil for a visible result before taking the next step.
class BagScenario : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        WyMsgRecive::getSingleton()->init();
    }
    void TearDown() override {
        // The client's connection goes before the server stops, and the message receiver goes
        // after both, so no late message finds it already purged.
        WyDataTransThread::resetForTest();
        server.stop();
        WyMsgRecive::purgeSingleton();
        ItemsTest::TearDown();
    }
    ::testing::AssertionResult play(const std::string& name) { return widgets_test::playScenarioFile(server, name); }
    int received(int id) const { return widgets_test::receivedCount(server, id); }
    bool serverSaw(const std::string& event) const { return widgets_test::serverSawEvent(server, event); }
    // A drag as the player makes it: a rest of 0.6 seconds on the source, the move, the release on
    // the target, then half a second for the window to react.
    void drag(const scene2d::Point& from, const scene2d::Point& to) {
        m_touch.began(1, from);
        run(0.6f);
        m_touch.moved(1, to);
        frame();
        m_touch.ended(1, to);
        run(0.5f);
    }
    // Looks at the direct children of the UI node, in child order, so the last entry is the dialog
    // added on top.
    std::vector<ConfirmationWindow*> dialogs() const {
        std::vector<ConfirmationWindow*> out;
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* w = dynamic_cast<ConfirmationWindow*>(n)) out.push_back(w);
        return out;
    }
    ConfirmationWindow* top() const {
        const auto all = dialogs();
        return all.empty() ? nullptr : all.back();
    }
    // Gives an empty text when no dialog is open, so it can be polled in the gap between two
    // questions.
    std::string topText() const {
        ConfirmationWindow* w = top();
        return w ? w->getTextBox()->getText() : "";
    }

    devserver::DevServer server;
};

// The id of the item shown in a cell, or 0 for an empty one. It reads the shared grid, so a bag
// window has to be open first.
uint32_t shownIn(int cell) {
    ItemEx* item = BagNode::getItemOfCellButton(HeroBagController::s_bagNode->getItemBagCellBtn(cell));
    return item ? item->itemId : 0;
}

}  // namespace

TEST_F(BagScenario, BagWindow_PlaysThroughDragsAndTaps) {
    // The map layer hands the pet records of 1127 to the pet system.
    scene2d::RefPtr<MapLayer> map(MapLayer::create());
    ASSERT_TRUE(map);
    ASSERT_TRUE(play("bag_window"));
    // The scenario's items must have arrived before the window is built, since the first drag
    // takes the sword straight from cell 0.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 2; }));
    auto* bag = dynamic_cast<HeroBagController*>(ControllerFactory::getSingleton()->generateControllerByTag(3000));
    ASSERT_NE(bag, nullptr);
    stack()->pushWindowController(bag);
    run(1);
    UIEditorParser* p = UIEditorParser::getSingleton();
    // Looks the cell up afresh on each call, because the window is redrawn from the server's
    // answers and a kept pointer could belong to an earlier drawing.
    const auto equipped = [&] {
        return BagNode::getItemOfItemCell(
            dynamic_cast<WyEngine::WyNode*>(p->getNodeByID("1-103-7-1-1", bag->getWindow())));
    };
    BagNode* grid = HeroBagController::s_bagNode.get();
    ASSERT_EQ(shownIn(0), 101u);

    drag(centreOf(grid->getItemBagCellBtn(0)), centreOf(p->getNodeByID("1-103-7", bag->getWindow())));
    // Waits for the answer: the sword changes place when the server's records come back.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return equipped() != nullptr; }));
    EXPECT_EQ(equipped()->itemId, 101u) << "the sword on node 7";
    EXPECT_EQ(shownIn(0), 0u);

    drag(centreOf(p->getNodeByID("1-103-7-1-1", bag->getWindow())), centreOf(grid->getItemBagCellBtn(3)));
    // The sword is dropped on cell 3 but awaited in cell 2. The place shown is the one in the
    // server's answer, not the one under the finger.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return shownIn(2) == 101u; }));
    EXPECT_EQ(equipped(), nullptr) << "back in the grid";

    drag(centreOf(grid->getItemBagCellBtn(2)), centreOf(grid->getItemBagCellBtn(5)));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return shownIn(5) == 101u; }));
    EXPECT_EQ(shownIn(2), 0u);

    // A request may still be pending after the move, so the tap waits until the window is no
    // longer busy.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !busy(); }));
    m_touch.tap(centreOf(grid->getRightButton()));
    // The right button tidies the bag, which closes the gap: the sword goes from cell 5 to cell 0
    // and item 102 follows in cell 1.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return shownIn(0) == 101u; }));
    EXPECT_EQ(shownIn(1), 102u);
    // One message each for equip, unequip, move and tidy.
    EXPECT_EQ(received(1009), 4);

    // An elixir used on the pet in battle, chosen in the target window.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return shownIn(2) == 103u && PetSystem::getSingleton()->getEudemonVecSize() == 1; }));
    // Both the elixir and the pet have to be there, and the client idle, before the tap. Without
    // the pet the target list would have too few rows.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !busy(); }));
    frame();
    m_touch.tap(centreOf(grid->getItemBagCellBtn(2)));
    run(1);
    WyEngine::WyWindowController* info = getCurentSceneWindowController(3350);
    ASSERT_NE(info, nullptr);
    // The chain is the item's menu, window 3350, then its button 5, then the target window 1047.
    m_touch.tap(centreOf(p->getNodeByID("5", info->getWindow())));
    run(1);
    WyEngine::WyWindowController* target = getCurentSceneWindowController(1047);
    ASSERT_NE(target, nullptr);
    auto* list = dynamic_cast<WyEngine::WyListBox*>(p->getNodeByID("10", target->getWindow()));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 2u) << "the hero and the pet";
    // Rows count from 0 with the hero first, so row 1 is the pet.
    m_touch.tap(centreOf(list->itemAt(1)));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(2405) == 1; }));
    EXPECT_EQ(getCurentSceneWindowController(1047), nullptr);
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(BagScenario, Confirm1605_RepliesAsEachButtonSays) {
    ASSERT_TRUE(play("confirm_1605"));
    // Two questions are open at once, "Five" on top of "Zero". The lower one stays untouched until
    // the end of the test.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return dialogs().size() == 2; }));
    EXPECT_EQ(topText(), "   Five") << "the cut record opened nothing";
    frame();
    m_touch.tap(centreOf(top()->getSureButton()));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return topText() == "   Fifteen"; }));
    frame();
    // Return on kind 15 is an answer too and not a mere close, so the server can go on to the next
    // question.
    m_touch.tap(centreOf(top()->getReturnButton()));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return topText() == "   Two hundred"; }));
    frame();
    m_touch.tap(centreOf(top()->getReturnButton()));
    // The replies counted are OK on 5, return on 15 and return on 200.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(40000) == 3; }));
    ASSERT_EQ(topText(), "   Zero");
    frame();
    m_touch.tap(centreOf(top()->getSureButton()));
    EXPECT_TRUE(dialogs().empty());
    // Leaves half a second for a wrongly sent reply to reach the server before the count is
    // compared again.
    run(0.5f);
    EXPECT_EQ(received(40000), 3) << "kind 0 sends nothing";
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(BagScenario, ItemDetail_GemButtonAndTheRefill) {
    ASSERT_TRUE(play("item_detail"));
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return getCurentSceneWindowController(ItemView::kWindowTag) != nullptr; }));
    run(1);
    auto* view = getCurentSceneWindowController(ItemView::kWindowTag);
    UIEditorParser* p = UIEditorParser::getSingleton();
    auto* title = dynamic_cast<WyEngine::WyLabel*>(p->getNodeByID("3", view->getWindow()));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->getText()), "Gem");
    m_touch.tap(centreOf(p->getNodeByID("15", view->getWindow())));
    // The title label is polled through the pointer taken before the tap, which works because the
    // same view is refilled and not rebuilt.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return std::string(title->getText()) == "Sword"; }));
    EXPECT_EQ(getCurentSceneWindowController(ItemView::kWindowTag), view) << "refilled, not a second view";
    // The sword's details have no gem to go to, so the button must disappear with the refill.
    EXPECT_FALSE(p->getNodeByID("15", view->getWindow())->getIsVisible());
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(p->getNodeByID("4", view->getWindow()));
    EXPECT_EQ(std::string(text->getText()), "Sharp_Old_");
    EXPECT_EQ(received(1619), 1);
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(BagScenario, BagSell_OneListForThreeItemsAndTheServersDrops) {
    StoreCtrl::getSingleton()->sellRates = {0, 0, 500, 500};
    ASSERT_TRUE(play("bag_sell"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 3; }));
    auto* bag = dynamic_cast<HeroBagController*>(ControllerFactory::getSingleton()->generateControllerByTag(3000));
    ASSERT_NE(bag, nullptr);
    stack()->pushWindowController(bag);
    run(1);
    BagNode* grid = HeroBagController::s_bagNode.get();
    m_touch.tap(centreOf(grid->getLeftButton()));
    // The left button switches the bag into sell mode, which has to be on before the items are
    // chosen below.
    ASSERT_TRUE(bag->getIsSellMode());
    // Chosen in the order 113, 111, 112 through each item's menu.
    for (int cell : {2, 0, 1}) {
        frame();
        m_touch.tap(centreOf(grid->getItemBagCellBtn(cell)));
        run(1);
        auto* info = getCurentSceneWindowController(3350);
        ASSERT_NE(info, nullptr);
        // The same button 5 that used the elixir in the first scenario puts the item on the sell
        // list here, because the bag is in sell mode.
        m_touch.tap(centreOf(UIEditorParser::getSingleton()->getNodeByID("5", info->getWindow())));
        run(1);
    }
    EXPECT_EQ(bag->getSellNode()->getTotalMoney(), 60);
    m_touch.tap(centreOf(bag->getSellNode()->getRightButton()));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.empty(); }));
    EXPECT_FALSE(bag->getIsSellMode());
    EXPECT_EQ(shownIn(0), 0u);
    // All three items travel in one message; the bag empties through the drops the server sends
    // back.
    EXPECT_EQ(received(1033), 1);
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(BagScenario, BagPrecious_AskedFirstAndGoneBeforeOk) {
    ASSERT_TRUE(play("bag_precious"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 2; }));
    auto* bag = dynamic_cast<HeroBagController*>(ControllerFactory::getSingleton()->generateControllerByTag(3000));
    ASSERT_NE(bag, nullptr);
    stack()->pushWindowController(bag);
    run(1);
    const char* drop = LanguageTextParser::getSingleton()->valueOfKey("Drop It");
    // Calls the menu handler directly. The caption comes from the language table, so the test does
    // not depend on the wording of one language.
    bag->onMenuBtnClick(items->GetItemEx(121), 4, drop);
    ASSERT_EQ(dialogs().size(), 1u);
    // The server drops the item while the question is open.
    m_touch.tap(centreOf(HeroBagController::s_bagNode->getRightButton()));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->GetItemEx(121) == nullptr; }));
    // The indicator is closed by hand instead of being waited for, so the OK tap below can be made
    // at once.
    WyEngine::WyActivityIndicator::_singleton->close();
    frame();
    // The dialog still closes, but item 121 no longer exists, so no drop may be sent for it. The
    // message count at the end proves that.
    m_touch.tap(centreOf(top()->getSureButton()));
    EXPECT_TRUE(dialogs().empty());

    // The same question for an item that is still there, where OK does send the drop.
    bag->onMenuBtnClick(items->GetItemEx(122), 4, drop);
    frame();
    m_touch.tap(centreOf(top()->getSureButton()));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.empty(); }));
    EXPECT_EQ(received(1009), 2) << "the tidy and the second drop only";
    EXPECT_FALSE(serverSaw("mismatch"));
}
