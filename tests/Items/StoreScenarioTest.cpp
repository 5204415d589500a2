// The shop and trade scenarios of the dev server over a real loopback connection: buying and
// selling in shop 1, the mall asking to pay, a trade from request to end, and malformed shop and
// trade messages that open nothing half-read and make the client send nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Widgets/GameServerSupport.h"
#include "StoreSupport.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"

using namespace items_test;
using namespace store_test;

namespace {

// Runs the client against a DevServer that plays a scenario file, then judges the client by its
// windows and by the server's event log. The store() method hides the base fixture's store
// pointer, which is why these tests reach the control through StoreCtrl::_singleton.
class StoreScenario : public StoreTest {
protected:
    // The base fixture comes first, then the message receiver and Business, so both are in place
    // before a test plays a scenario and server messages start to arrive.
    void SetUp() override {
        StoreTest::SetUp();
        WyMsgRecive::getSingleton()->init();
        Business::getSingleton();
    }
    // Goes the other way round from SetUp: the client's network side is reset before the server
    // stops, then the receiver is purged, and the base fixture goes last.
    void TearDown() override {
        WyDataTransThread::resetForTest();
        server.stop();
        WyMsgRecive::purgeSingleton();
        StoreTest::TearDown();
    }
    ::testing::AssertionResult play(const std::string& name) { return widgets_test::playScenarioFile(server, name); }
    // Filters the server's log for messages of one id that reached it, keeping their order. The
    // defaults given to value() let entries without an event or id field pass through as
    // non-matches.
    std::vector<nlohmann::json> receivedOf(int id) const {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& ev : server.events())
            if (ev.value("event", "") == "received" && ev.value("id", 0) == id) out.push_back(ev);
        return out;
    }
    bool serverSaw(const std::string& event) const { return widgets_test::serverSawEvent(server, event); }
    // The cast makes this null both when no window has tag 2003 and when the tag belongs to
    // another class, so tests can poll it.
    StoreWindow* store() const { return dynamic_cast<StoreWindow*>(getCurentSceneWindowController(2003)); }
    BusinessController* trade() const { return Business::getTradeWindow(); }

    devserver::DevServer server;
};

}  // namespace

TEST_F(StoreScenario, Shop_BuysTenAndSellsTheStack) {
    ASSERT_TRUE(play("shop"));
    // The three goods arrive in more than one message, so the wait is for the full count and not
    // merely for the window.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return store() && StoreCtrl::_singleton->shopGoods.size() == 3; }));
    run(1);
    EXPECT_EQ(StoreCtrl::_singleton->sellRates, (std::array<int32_t, 4>{500, 500, 500, 500}));
    EXPECT_EQ(labelOf(partIn(store()->goodsBox(), 0, 2), 1), "Milk") << "the second message's good";
    frame();
    m_touch.tap(centreOf(partIn(store()->goodsBox(), 0, 0)));
    run(1);
    ASSERT_NE(info(), nullptr);
    ASSERT_EQ(menuOf(info())[2], T("mai2 shi ge"));
    // The special entry is hidden here, so index 2 in menuOf and kFirstListButton + 2 mean the
    // same button, the one for ten.
    tapEntry(ItemInfoUI::kFirstListButton + 2);
    // The list grows through the server's answer and not through the tap, so the loop has to be
    // pumped until it comes.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return StoreCtrl::_singleton->boughtList.size() == 1; }));
    EXPECT_EQ(labelOf(partIn(store()->boughtBox(), 0, 0), 2), "10");

    auto* pages =
        dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", store()->getWindow()));
    ASSERT_NE(pages, nullptr);
    frame();
    m_touch.tap(centreOf(pages->getTabWithIndex(1)));
    run(1);
    WyEngine::WyNode* herb = partIn(store()->bagBox(), 0, 0);
    ASSERT_NE(herb, nullptr);
    EXPECT_EQ(labelOf(herb, 1), "Herb");
    m_touch.tap(centreOf(herb));
    run(1);
    ASSERT_NE(info(), nullptr);
    ASSERT_EQ(menuOf(info()).back(), T("mai quan bu"));
    // The stack offers two entries, one piece or the whole stack; the last of them is list button
    // 1.
    tapEntry(ItemInfoUI::kFirstListButton + 1);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return items->GetItemEx(301) == nullptr; }));
    run(0.5f);
    EXPECT_NE(labelOf(partIn(store()->bagBox(), 0, 0), 1), "Herb") << "the bag page follows the bag";

    const auto buys = receivedOf(1033);
    // One message is the purchase and the other the sale; a repeated send would make a third.
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(StoreScenario, Mall_TooLittleSecondCurrencySendsNothing) {
    ASSERT_TRUE(play("mall"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return store() && partIn(store()->goodsBox(), 0, 0); }));
    run(1);
    frame();
    m_touch.tap(centreOf(partIn(store()->goodsBox(), 0, 0)));
    run(1);
    ASSERT_NE(info(), nullptr);
    // List button 1 is the entry for five pieces.
    tapEntry(ItemInfoUI::kFirstListButton + 1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getText(), T("Open Pay Confirmation Window"));
    // Gives a message sent by mistake time to reach the server; reading the log at once could find
    // it empty too early.
    run(0.5f);
    EXPECT_TRUE(receivedOf(1033).empty());
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(StoreScenario, ShopMalformed_NothingHalfReadNothingSent) {
    ASSERT_TRUE(play("shop_malformed"));
    // Waiting for the one bought entry gives the test a positive sign to go by before it checks
    // what must not have happened.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return StoreCtrl::_singleton->boughtList.size() == 1; }));
    run(1);
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(stack()->getWindowControllers()->count(), 1);
    // The mall's goods are held apart from shopGoods: this list is empty while the window, at type
    // 2, draws Crown.
    EXPECT_TRUE(StoreCtrl::_singleton->shopGoods.empty()) << "no shop list was whole";
    EXPECT_EQ(StoreCtrl::_singleton->shopType, 2);
    EXPECT_EQ(labelOf(partIn(store()->goodsBox(), 0, 0), 1), "Crown");
    EXPECT_EQ(store()->goodsBox()->getPageCount(), 1) << "grid position 0 is not drawn";
    frame();
    m_touch.tap(centreOf(partIn(store()->goodsBox(), 0, 0)));
    run(1);
    ASSERT_NE(info(), nullptr);
    // List button 3 buys fifty. The cost is 50 x 4294967295 = 214748364750, far outside 32 bits,
    // so the check has to multiply in a wider type.
    tapEntry(ItemInfoUI::kFirstListButton + 3);
    EXPECT_EQ(dialogs().size(), 1u) << "50 x (2^32-1) is more than any balance";
    run(0.5f);
    EXPECT_TRUE(receivedOf(1033).empty());
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(StoreScenario, Trade_FromRequestToEnd) {
    ASSERT_TRUE(play("trade"));
    // Two requests are open at once: dialog 0 is Ann's and dialog 1 is Bob's. Accepting Bob's must
    // leave the other one alone, as the last check confirms.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return dialogs().size() == 2 && items->GetItemEx(311); }));
    EXPECT_NE(dialogs()[1]->getText().find("Bob"), std::string::npos);
    frame();
    m_touch.tap(centreOf(dialogs()[1]->getSureButton()));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return trade() != nullptr; }));
    run(1);
    auto* partnerMoney = dynamic_cast<WyEngine::WyLabel*>(trade()->node(46));
    ASSERT_NE(partnerMoney, nullptr);
    // The partner's money is filled in by a later message than the one that opens the window,
    // hence a second wait.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return std::string(partnerMoney->getText()) == "1000"; }));
    frame();
    m_touch.tap(centreOf(trade()->getBagGrid()->getItemBagCellBtn(0)));
    run(1);
    ASSERT_NE(info(), nullptr);
    tapEntry(ItemInfoUI::kSpecialButton);
    // The offer is recorded on the client as soon as the entry is tapped, before the lock.
    ASSERT_EQ(trade()->getOfferItems().size(), 1u);
    m_touch.tap(centreOf(trade()->node(2)));
    run(0.5f);
    ASSERT_TRUE(trade()->isLocked());
    // The log must hold two 1056 messages before node 3 is tapped, so that the third counted below
    // belongs to the closing step.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return receivedOf(1056).size() == 2; }));
    run(0.5f);
    m_touch.tap(centreOf(trade()->node(3)));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return trade() == nullptr; }));
    const auto got = receivedOf(1056);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(serverSaw("mismatch"));
    run(1);
    // Looked up without a root node, so the search is not tied to a trade window that no longer
    // exists.
    EXPECT_EQ(UIEditorParser::getSingleton()->getNodeByID("1002"), nullptr) << "window 1002 gone";
    EXPECT_EQ(dialogs().size(), 1u) << "Ann's request still waits";
}

TEST_F(StoreScenario, TradeMalformed_NothingHalfReadNothingSent) {
    ASSERT_TRUE(play("trade_malformed"));
    // The trade window may not exist yet on the first polls, so the lambda checks it before asking
    // for node 46. The text "77" is the sign that the messages up to that point were handled.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        auto* label = trade() ? dynamic_cast<WyEngine::WyLabel*>(trade()->node(46)) : nullptr;
        return label && std::string(label->getText()) == "77";
    }));
    ASSERT_EQ(dialogs().size(), 1u) << "the cut request opened nothing";
    const std::string shown = dialogs()[0]->getText();
    EXPECT_NE(shown.find("Mallory"), std::string::npos);
    // Checks the whole dialog text and not just the name, so the request text in the language
    // table must be free of these characters as well.
    for (char c : std::string("#|*+@_")) EXPECT_EQ(shown.find(c), std::string::npos) << c;
    int shownItems = 0;
    // A partner cell shows an item when its button has a child with tag 1; adding the comparison
    // counts such cells over the four.
    for (int i = 0; i < 4; ++i)
        if (WyEngine::WyButton* b = trade()->getItemBagCellBtn(trade()->box(13), i))
            shownItems += b->getChildByTag(1) != nullptr;
    EXPECT_EQ(shownItems, 1) << "the offer of 255 with two records showed nothing";
    run(0.5f);
    EXPECT_TRUE(receivedOf(1056).empty());
    EXPECT_FALSE(serverSaw("mismatch"));
}
