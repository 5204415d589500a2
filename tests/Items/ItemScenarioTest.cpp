// The item scenarios of the dev server over a real loopback game connection: the server fills the
// lists, the client's requests leave with the bytes the server expects, the answers move records
// between the lists and the bag grid on the running scene shows each item in its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Widgets/GameServerSupport.h"
#include "Items/ItemView.h"
#include "ItemsTestSupport.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"

using namespace items_test;

namespace {

// Each test starts a scenario, pumps the scene until one chosen condition shows that the server's
// packets have been handled, and then compares the item lists with what the grid shows. Sending a
// command moves nothing by itself: records and cells change when the answer arrives, so the tests
// wait before they look. A pointer to an item is used only up to the answer that moves its record;
// after that the item is looked up again by id.
class ItemScenarioTest : public ItemsTest {
protected:
    // The client's connection goes first, while the server still runs, then the server, and the
    // base fixture last.
    void TearDown() override {
        WyDataTransThread::resetForTest();
        server.stop();
        ItemsTest::TearDown();
    }

    // Plays the scenario file on a real connection, with the bag window's grid on the running scene.
    ::testing::AssertionResult play(const std::string& name) {
        // Both the online state and the grid are set up before the scenario starts, because
        // records may arrive as soon as the connection stands and need a grid to land in.
        WyNetProbe::setOffline(false);
        HeroBagController::s_bagNode.reset(BagNode::bagNode(HeroBagController::kGridPages, "a", "b", "c", false));
        if (!HeroBagController::s_bagNode) return ::testing::AssertionFailure() << "no grid";
        ui()->addChild(HeroBagController::s_bagNode.get());
        return widgets_test::playScenarioFile(server, name);
    }

    // The id of the item the grid shows in the cell, 0 for none.
    static uint32_t shown(int index) {
        // The index runs on across the pages. A missing button and an empty cell both give 0, so
        // the scenarios need item ids other than 0.
        WyEngine::WyButton* button = HeroBagController::s_bagNode->getItemBagCellBtn(index);
        ItemEx* item = button ? BagNode::getItemOfCellButton(button) : nullptr;
        return item ? item->itemId : 0;
    }

    // Covers the events logged so far, so a check that something did not happen belongs after the
    // wait for the last answer.
    bool serverSaw(const std::string& event) const { return widgets_test::serverSawEvent(server, event); }
    int received(int id) const { return widgets_test::receivedCount(server, id); }

    devserver::DevServer server;
};

}  // namespace

TEST_F(ItemScenarioTest, Items_BagScenarioFillsTheThreeLists) {
    ASSERT_TRUE(play("items_bag"));
    // The other two lists are compared without a wait of their own, which relies on the storage
    // list being filled last.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->storageItems.size() == 2; }));
    EXPECT_EQ(ids(items->bagItems), (std::vector<uint32_t>{101, 102, 103}));
    EXPECT_EQ(ids(items->equipItems), (std::vector<uint32_t>{201, 202}));
    EXPECT_EQ(ids(items->storageItems), (std::vector<uint32_t>{301, 302}));
    EXPECT_EQ(shown(0), 101u);
    EXPECT_EQ(shown(1), 102u);
    EXPECT_EQ(shown(2), 103u);
    // Counts units, not records: the bag holds three records in all, yet the amount is 5.
    EXPECT_EQ(items->getItemAllAmount(2600000000u), 5);
}

TEST_F(ItemScenarioTest, Items_MovesScenarioMovesRecordsAndCells) {
    ASSERT_TRUE(play("items_moves"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->equipItems.size() == 1; }));
    EXPECT_EQ(shown(0), 101u);
    EXPECT_EQ(shown(1), 102u);

    // The fifth argument is the target cell, 7.
    items->sendItemCmdPacket(ITEMACT_MOVE, 101, 0, 0, 7, 0, 0);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->GetItemEx(101)->gridIndex == 7; }));
    EXPECT_EQ(shown(7), 101u);
    EXPECT_EQ(shown(0), 0u);
    EXPECT_FALSE(busy());

    ItemEx* shield = items->GetItemEx(102);
    items->sendItemCmdPacket(ITEMACT_EQUIP, static_cast<int32_t>(shield->itemId), 0, 0, 0, 0, 0);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->equipItems.size() == 2; }));
    // Item 102 is now worn, and GetItemEx does not find worn items.
    EXPECT_EQ(items->GetItemEx(102), nullptr);
    EXPECT_EQ(shown(1), 0u);

    // A worn item has to be fetched from its own list. The request then names it by its position
    // and leaves the id at 0.
    ItemEx* blade = items->getItem(201, items->equipItems);
    items->sendItemCmdPacket(ITEMACT_UNEQUIP, 0, 0, blade->position, 0, 0, 0);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->GetItemEx(201) != nullptr; }));
    EXPECT_EQ(ids(items->equipItems), std::vector<uint32_t>{102});
    EXPECT_EQ(ids(items->bagItems), (std::vector<uint32_t>{101, 201}));
    // Cells 0 and 1 are free at this point, yet the item stands in cell 2: the grid does not
    // simply take the first free cell.
    EXPECT_EQ(shown(2), 201u);
    EXPECT_EQ(shown(7), 101u);

    // One request each for the move, the equip and the unequip.
    EXPECT_EQ(received(1009), 3);
    EXPECT_FALSE(serverSaw("mismatch"));
    EXPECT_FALSE(serverSaw("closed"));
}

TEST_F(ItemScenarioTest, Items_FullBagScenarioAndTheTidy) {
    ASSERT_TRUE(play("items_full"));
    // One record more than the 100 cells: ids 5000 to 5099 fill the grid and 5100 has no cell.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 101; }));
    EXPECT_EQ(shown(0), 5000u);
    EXPECT_EQ(shown(99), 5099u);  // the last cell of the fifth page
    for (int i = 0; i < 100; ++i) ASSERT_EQ(shown(i), 5000u + i) << i;

    items->sendItemCmdPacket(ITEMACT_TIDYUP, 0, 0, 0, 0, 0, 0);
    // Item 5100 reaching cell 0 is the sign that the tidy answer has been applied.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->GetItemEx(5100)->gridIndex == 0; }));
    EXPECT_EQ(shown(0), 5100u);
    // The others each move up by one: cell 1 shows 5000 and cell 99 shows 5098.
    for (int i = 1; i < 100; ++i) ASSERT_EQ(shown(i), 5000u + i - 1) << i;
    EXPECT_EQ(items->GetItemEx(5099)->gridIndex, 100);  // now beyond the last page
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(ItemScenarioTest, Items_RefusedMoveLeavesTheItemInItsCell) {
    ASSERT_TRUE(play("items_refused"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 1; }));
    items->sendItemCmdPacket(ITEMACT_MOVE, 101, 0, 0, 5, 0, 0);
    // Checked before pumping, since the wait below would pass at once if the request had never
    // made the client busy. The cell index is no use as a signal here because a refusal leaves it
    // unchanged.
    ASSERT_TRUE(busy());
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !busy(); }));  // the unchanged record came back
    EXPECT_EQ(items->GetItemEx(101)->gridIndex, 0);
    EXPECT_EQ(shown(0), 101u);
    // The target cell must stay empty too, so the item was not drawn there ahead of the answer.
    EXPECT_EQ(shown(5), 0u);
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(ItemScenarioTest, Items_MalformedRecordsChangeNothingAndKeepTheConnection) {
    ASSERT_TRUE(play("item_records_malformed"));
    // Rejected records leave no change in the lists to wait for, so the item view opening serves
    // as the signal, and it shows that packets are still being handled.
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return getCurentSceneWindowController(ItemView::kWindowTag) != nullptr; }));
    EXPECT_EQ(ids(items->bagItems), std::vector<uint32_t>{101});
    EXPECT_EQ(items->GetItemEx(101)->gridIndex, 0);
    EXPECT_TRUE(items->equipItems.empty());
    EXPECT_TRUE(items->storageItems.empty());
    EXPECT_TRUE(items->specialItems.empty());
    EXPECT_EQ(shown(0), 101u);
    EXPECT_NE(WyDataTransThread::getInstance()->getSocketConnection(), nullptr);
    EXPECT_FALSE(serverSaw("closed"));
    // The counts are exact, so a record dropped without a trace line fails here; they have to
    // follow the scenario file when it changes.
    EXPECT_EQ(traceLinesWith("cut short"), 4);
    EXPECT_EQ(traceLinesWith("tidy list of"), 3);
}
