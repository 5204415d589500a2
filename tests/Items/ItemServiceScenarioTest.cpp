// The storage, cultivation, gem and box scenarios of the dev server over a real loopback connection:
// taps on the windows the server's answers open, and what the server receives; and the malformed
// answers, of which nothing half-read opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Widgets/GameServerSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyTableBox.h"
#include "Items/EquipCultivationSystem.h"
#include "Items/ItemAwardCtrl.h"
#include "Items/PreciouStoneSystem.h"
#include "Items/PreciousStoneCarve.h"
#include "Items/StorageController.h"
#include "ItemsTestSupport.h"
#include "World/ShellHelpers.h"
#include "World/StringList.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"

using namespace items_test;

namespace {

// The fixture plays a named scenario on a dev server inside the test process and drives the client
// by taps. Answers arrive asynchronously, so a test waits with pumpUntil for the window, item or
// message count it needs before it goes on. What the server received is checked by counting
// messages per id, as running totals since the start of the test, and by the absence of a
// "mismatch" event in its log.
class ItemServiceScenario : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // Comes after the base set-up, which resets the game singletons, so the receiver is
        // initialised on fresh state.
        WyMsgRecive::getSingleton()->init();
        PreciousStoneCarve::lineStatesGemId = 0;
        // The reference matters: the loop writes into the static array, which would otherwise keep
        // the last test's locks.
        for (int8_t& s : PreciousStoneCarve::lineStates) s = 0;
    }
    void TearDown() override {
        // The order runs from the connection inwards: the client's transfer is reset, the server
        // stopped, and the receiver purged after that, so it does not go away while messages can
        // still come in for it.
        WyDataTransThread::resetForTest();
        server.stop();
        WyMsgRecive::purgeSingleton();
        PreciouStoneSystem::purgeSingleton();
        ItemsTest::TearDown();
    }
    ::testing::AssertionResult play(const std::string& name) { return widgets_test::playScenarioFile(server, name); }
    int received(int id) const { return widgets_test::receivedCount(server, id); }
    bool serverSaw(const std::string& event) const { return widgets_test::serverSawEvent(server, event); }
    static void answered() {
        // Closes the busy indicator between two requests so that it does not stand in the way of
        // the next tap. Without an indicator nothing happens.
        if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
    }
    // The window controller must not be null; the tests wait for the window before they look
    // anything up in it.
    WyEngine::WyNode* at(WyEngine::WyWindowController* c, const char* path) const {
        return UIEditorParser::getSingleton()->getNodeByID(path, c->getWindow());
    }
    void tap(scene2d::Node* node) {
        // The frame before the tap brings the layout up to date, because the centre is computed
        // from the node's current position. The frame after it lets the effect of the touch show.
        frame();
        m_touch.tap(centreOf(node));
        frame();
    }
    // Taps the item info window's top entry.
    void chooseTopEntry() {
        // A failed ASSERT leaves just this helper, not the calling test, which then carries on and
        // fails at its own next check.
        ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(3350) != nullptr; }));
        run(1);
        tap(at(getCurentSceneWindowController(3350), "5"));
        run(1);
    }
    // Looks at direct children of the UI layer and returns the first list found, or null when no
    // pop-up is open.
    StringList* popUp() const {
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* list = dynamic_cast<StringList*>(n)) return list;
        return nullptr;
    }

    devserver::DevServer server;
};

}  // namespace

TEST_F(ItemServiceScenario, Storage_SaveOneThenThreeOfAStackAndTheTidy) {
    // Storage requests carry the id of the NPC talked to, so one has to be registered before the
    // window opens.
    NPCDialog::getSingleton()->addNpcDlgTitle("Keeper:77", 77);
    ASSERT_TRUE(play("storage"));
    StorageController* s = nullptr;
    // Window, storage items and bag items may come in different messages, so the wait covers all
    // three. The pointer is looked up anew on each poll and is null until the window exists, hence
    // the check before its use.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        s = dynamic_cast<StorageController*>(getCurentSceneWindowController(StorageController::kWindowTag));
        return s && s->storageItemInCell(3) != nullptr && items->bagItems.size() == 2;
    }));
    run(1);
    EXPECT_EQ(s->getStorageBox()->getPageCount(), 3);
    EXPECT_EQ(s->storageItemInCell(0)->itemId, 311u);

    tap(s->getBagGrid()->getItemBagCellBtn(1));  // the sword: saved at once
    chooseTopEntry();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return s->storageItemInCell(1) != nullptr; }));
    EXPECT_EQ(s->storageItemInCell(1)->itemId, 302u);
    answered();

    tap(s->getBagGrid()->getItemBagCellBtn(0));  // the stack of seven: how many?
    chooseTopEntry();
    ASSERT_NE(s->getAmountEdit(), nullptr);
    s->getAmountEdit()->insertText("3", 1);
    EXPECT_STREQ(s->getAmountEdit()->getContentText(), "3");
    m_touch.tap(centreOf(UIEditorParser::getSingleton()->getNodeByID("5", s->getChooser())));
    // With twelve cells to a page, cell 24 is the first of the third page (24 / 12 = 2). It being
    // filled is the sign that the rearranged storage has arrived, so the other cells can be
    // checked at once.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return s->storageItemInCell(24) != nullptr; }));
    EXPECT_EQ(s->storageItemInCell(13)->itemId, 311u);
    EXPECT_EQ(s->storageItemInCell(15)->itemId, 313u);
    EXPECT_EQ(s->storageItemInCell(24)->itemId, 312u);
    // Three of the seven pieces were saved, which leaves 4 in the bag.
    EXPECT_EQ(items->GetItemEx(301)->amount, 4);
    // One message for the sword and one for the three pieces; the new order of the storage needed
    // no request from the client.
    EXPECT_EQ(received(1009), 2);
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(ItemServiceScenario, Cultivation_InlayLevelUpAndGemCosts) {
    ASSERT_TRUE(play("cultivation"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 3; }));
    EquipCultivationSystem* cultivation = EquipCultivationSystem::getSingleton();
    cultivation->showInlayWindow(items->GetItemEx(401));
    ASSERT_TRUE(
        scene2d::test::pumpUntil([] { return getCurentSceneWindowController(TempBag::kWindowTag) != nullptr; }));
    run(1);
    tap(TempBag::s_bagNode->getItemBagCellBtn(1));
    ASSERT_NE(popUp(), nullptr);
    tap(popUp()->getChildByTag(TempBag::kChoose));
    // The count of 1521 is a running total: 2 after the inlay and 6 at the end, so the level-up
    // and the gem cost steps add four more.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(1521) == 2; }));
    answered();

    cultivation->onEquipLevUp(401);
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(2600) != nullptr; }));
    run(1);
    tap(at(getCurentSceneWindowController(2600), "6"));
    // The confirming tap has to take the level-up window away before the next query, so that it
    // cannot cover the window opened there.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(2600) == nullptr; }));
    run(1);

    cultivation->sendQueryPrecioustoneCost(402);
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(3350) != nullptr; }));
    // The answer about the gem cost opens a window with the tag 3350, the one this helper looks
    // for, so the same helper serves here.
    chooseTopEntry();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(1521) == 6; }));
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(ItemServiceScenario, Gems_ActivateCarveAndKeep) {
    ASSERT_TRUE(play("gems"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 1; }));
    PreciouStoneSystem::sendQueryPreciouStoneInfo(402);
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(4600) != nullptr; }));
    run(1);
    auto* carve = getCurentSceneWindowController(4600);
    tap(at(carve, "9"));  // the second line is not active yet
    // Activating a line takes a round trip, so its state is waited for. Button "9" belongs to
    // index 1, as the buttons start at 8.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return PreciousStoneCarve::lineStates[1] == 1; }));
    tap(at(carve, "8"));  // lock the first
    // Locking is a local change: the state is 2 right after the tap, with no waiting for the
    // server.
    EXPECT_EQ(PreciousStoneCarve::lineStates[0], 2);
    tap(at(carve, "15"));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(4200) != nullptr; }));
    run(1);
    tap(at(getCurentSceneWindowController(4200), "13"));
    // The four messages fit the four steps that ask the server: the query, the activation, the
    // carving and the keeping. The lock adds none.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(1619) == 4; }));
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(ItemServiceScenario, Boxes_PickBoxTwoThenChooseAGift) {
    ASSERT_TRUE(play("boxes"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 1; }));
    items->eatFood(items->GetItemEx(501), 0);
    ItemAwardCtrl* award = nullptr;
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        award = dynamic_cast<ItemAwardCtrl*>(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag));
        return award != nullptr;
    }));
    run(1);
    ASSERT_EQ(award->getBoxes().size(), 6u);
    tap(award->getBoxes()[2]);
    // Tags are signed while entry ids are unsigned, so the tag is cast back before comparing. The
    // picked box's tag changes when the server's award arrives.
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return static_cast<uint32_t>(award->getBoxes()[2]->getTag()) == 1800000013u; }));
    std::vector<uint32_t> shown;
    for (WyEngine::WyButton* b : award->getBoxes()) shown.push_back(static_cast<uint32_t>(b->getTag()));
    EXPECT_EQ(shown,
              (std::vector<uint32_t>{1800000011u, 1800000012u, 1800000013u, 1800000014u, 1800000015u, 1800000016u}))
        << "the picked box holds the awarded entry, the others the rest in order";
    // The second box opens a window with the same tag. Were the first left open, the wait below
    // would find it at once and the taps would go to the wrong window.
    removeCurentSceneWindowController(award);
    run(1);

    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->bagItems.size() == 2; }));
    items->eatFood(items->GetItemEx(502), 0);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        award = dynamic_cast<ItemAwardCtrl*>(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag));
        return award != nullptr;
    }));
    run(1);
    // The gift is sent by the button, so the cell has to be chosen first.
    tap(award->getCells()[1]);
    tap(award->getGiftButton());
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(1148) == 2; }));
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(ItemServiceScenario, ItemsMalformed_NothingHalfReadOpens) {
    // Both systems are created before the scenario starts, because no tap in this test would bring
    // them up before the answers arrive.
    EquipCultivationSystem::getSingleton();
    PreciouStoneSystem::getSingleton();
    ASSERT_TRUE(play("items_malformed"));
    // This is the single wait of the test. The checks after it look just once, so they rely on the
    // gem window being opened after the other answers have been handled.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(4600) != nullptr; }));
    EXPECT_EQ(getCurentSceneWindowController(2600), nullptr);
    EXPECT_EQ(getCurentSceneWindowController(3350), nullptr);
    EXPECT_EQ(getCurentSceneWindowController(4200), nullptr);
    auto* s = dynamic_cast<StorageController*>(getCurentSceneWindowController(StorageController::kWindowTag));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getStorageBox()->getPageCount(), StorageController::kMaxPages);
    // A hundred pages of twelve cells make 1200, so 1199 is the last cell that can exist and it
    // must still take an item.
    ASSERT_NE(s->storageItemInCell(1199), nullptr);
    auto* award = dynamic_cast<ItemAwardCtrl*>(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag));
    ASSERT_NE(award, nullptr);
    std::vector<int> shown;
    for (WyEngine::WyButton* b : award->getBoxes()) shown.push_back(b->getTag());
    EXPECT_EQ(shown, (std::vector<int>{7, 7, 8})) << "nothing picked: every box shows an entry";
    auto* carve = dynamic_cast<PreciousStoneCarve*>(getCurentSceneWindowController(4600));
    // Both sides are byte counts, so the Chinese prefix is measured in UTF-8 bytes. Equality means
    // that "*30_" follows directly after the prefix; a text without it gives npos and fails.
    EXPECT_EQ(carve->carveCostText(carve->getStoneInfo()->lockFactorOne).find("*30_"),
              std::string("雕琢需要:_宝石精华:").size());
    EXPECT_FALSE(serverSaw("mismatch"));
}
