// WyMessageCenter: one route per id, changes during dispatch, no route, source carried, posting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "WyMessageCenter.h"
#include "WyTesting.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Log.h"

namespace {

// Registers small recording targets with the message center, sends them messages and checks who
// was called, in what order and with which values. inject dispatches at once, while post waits in
// the engine queue until drain. The center keeps a single route per message id and does not keep
// its targets alive, so much of the code deals with routes that move, are removed or lose their
// target. The fixture resets the library and the queue around each test, as both are shared state.
class Handler : public scene2d::Ref {
public:
    explicit Handler(std::string n) : name(std::move(n)) {}
    void onMessage(WyDataTransStream* s) {
        seen.push_back(name + ":" + std::to_string(s->getMsgId()));
        // Reads four bytes whatever the message holds, so a shorter message makes this read run
        // past its end.
        values.push_back(s->readInt());
        sources.push_back(s->getSource());
        // Runs last, while the message is still being dispatched, so a test can change the routes
        // from inside a handler.
        if (action) action(s);
    }
    std::string name;
    std::vector<std::string> seen;
    std::vector<int> values;
    std::vector<WyMessageSource> sources;
    std::function<void(WyDataTransStream*)> action;
};

class WyMessageCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        wytest::resetEngineLibrary();
        // A message left in the queue would otherwise be delivered by a later test's drain.
        scene2d::EngineQueue::clear();
    }
    void TearDown() override {
        wytest::resetEngineLibrary();
        scene2d::EngineQueue::clear();
    }
    // Fetched when the fixture is constructed, before SetUp runs, so the reset has to leave this
    // same object in use.
    WyMessageCenter* mc = WyMessageCenter::getInstance();
};

}  // namespace

TEST_F(WyMessageCenterTest, RegisteringAgainReplacesTheRoute) {
    Handler a("a"), b("b");
    mc->registCommand(10, &a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(10, &a, WY_MSGFN(Handler::onMessage));  // a repeated init: still once
    mc->inject(10, {"i32:1"});
    EXPECT_EQ(a.seen, (std::vector<std::string>{"a:10"}));
    // The id now belongs to b alone; a keeps the one message it already had.
    mc->registCommand(10, &b, WY_MSGFN(Handler::onMessage));
    mc->inject(10, {"i32:2"});
    EXPECT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(b.seen, (std::vector<std::string>{"b:10"}));
    EXPECT_EQ(b.values, (std::vector<int>{2}));
    EXPECT_TRUE(mc->hasRoute(10));
    EXPECT_FALSE(mc->hasRoute(11));
    // Three registrations of one id still count as one route.
    EXPECT_EQ(mc->routeCount(), 1u);
}

TEST_F(WyMessageCenterTest, UnregisterDropsOnlyThatTargetsRoutes) {
    Handler a("a"), b("b");
    mc->registCommand(1, &a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(2, &a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(3, &b, WY_MSGFN(Handler::onMessage));
    EXPECT_EQ(mc->routeCount(), 3u);
    // Removes both routes of a in one call, so the count falls from 3 to 1.
    mc->unregistCommandForTarget(&a);
    EXPECT_EQ(mc->routeCount(), 1u);
    EXPECT_FALSE(mc->hasRoute(1));
    EXPECT_FALSE(mc->hasRoute(2));
    EXPECT_TRUE(mc->hasRoute(3));
    mc->inject(1, {"i32:5"});  // no route: dropped
    EXPECT_TRUE(a.seen.empty());
}

TEST_F(WyMessageCenterTest, ChangesDuringDispatchApplyToTheNextMessage) {
    Handler a("a"), b("b");
    // The running handler unregisters its own target and hands the id to b.
    a.action = [&](WyDataTransStream*) {
        mc->unregistCommandForTarget(&a);
        mc->registCommand(5, &b, WY_MSGFN(Handler::onMessage));
        mc->registCommand(6, &a, WY_MSGFN(Handler::onMessage));
        // The table changes at once, but the message now being handled is not passed on to the new
        // route.
        EXPECT_TRUE(mc->hasRoute(5));
    };
    mc->registCommand(5, &a, WY_MSGFN(Handler::onMessage));
    mc->inject(5, {"i32:1"});
    EXPECT_EQ(a.seen, (std::vector<std::string>{"a:5"}));
    EXPECT_TRUE(b.seen.empty());
    // Without this, message 6 would run the action again and unregister a once more.
    a.action = nullptr;
    mc->inject(5, {"i32:2"});
    mc->inject(6, {"i32:3"});
    EXPECT_EQ(b.seen, (std::vector<std::string>{"b:5"}));
    EXPECT_EQ(a.seen, (std::vector<std::string>{"a:5", "a:6"}));
}

TEST_F(WyMessageCenterTest, HandlerReadsAfterTheIdAndSeesItsSource) {
    Handler a("a");
    mc->registCommand(1052, &a, WY_MSGFN(Handler::onMessage));
    // A made-up address: the test only compares the pointer and does not use it as an object.
    WyHttpClient* client = reinterpret_cast<WyHttpClient*>(0x20);
    mc->inject(1052, {"i32:-7"}, WyMessageSource::http(client));
    // With no source given, the message counts as coming from the socket and has no client.
    mc->inject(1052, std::vector<WyField>{{WyFieldType::i32, 9, {}}});
    ASSERT_EQ(a.sources.size(), 2u);
    // The first readInt yields the first field and not the id, so the id was consumed before the
    // handler ran.
    EXPECT_EQ(a.values, (std::vector<int>{-7, 9}));
    EXPECT_EQ(a.sources[0].kind, WyMessageSource::Http);
    EXPECT_EQ(a.sources[0].client, client);
    EXPECT_EQ(a.sources[1].kind, WyMessageSource::Socket);
    EXPECT_EQ(a.sources[1].client, nullptr);
}

TEST_F(WyMessageCenterTest, PostedMessagesArriveInOrderAtTheNextDrain) {
    Handler a("a");
    mc->registCommand(1, &a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(2, &a, WY_MSGFN(Handler::onMessage));
    mc->post(1, {"i32:10"});
    // The payload holds the fields without the id; an i32 is stored high byte first, so these four
    // bytes read as 20.
    std::vector<uint8_t> payload = {0, 0, 0, 20};
    mc->post(2, payload, WyMessageSource::socket());
    mc->post(1, std::vector<WyField>{{WyFieldType::i32, 30, {}}});
    EXPECT_TRUE(a.seen.empty());
    // The three forms of post share one queue, which keeps the order of the calls.
    EXPECT_EQ(scene2d::EngineQueue::pending(), 3u);
    scene2d::EngineQueue::drain();
    EXPECT_EQ(a.seen, (std::vector<std::string>{"a:1", "a:2", "a:1"}));
    EXPECT_EQ(a.values, (std::vector<int>{10, 20, 30}));
}

TEST_F(WyMessageCenterTest, BadNotationDispatchesNothing) {
    Handler a("a");
    mc->registCommand(1, &a, WY_MSGFN(Handler::onMessage));
    // The first field is valid, but one bad field refuses the whole message, so the handler is not
    // called with a partial one.
    mc->inject(1, {"i32:1", "nonsense"});
    // 300 is above 255, the largest value of a u8.
    mc->post(1, {"u8:300"});
    scene2d::EngineQueue::drain();
    EXPECT_TRUE(a.seen.empty());
}

TEST_F(WyMessageCenterTest, NoRouteIsLoggedAndDropped) {
    scene2d::clearLog();
    // The id is registered nowhere, so the message ends in a log line that names it.
    mc->inject(4321, {"u8:1"});
    EXPECT_TRUE(scene2d::logContains("no route for message 4321"));
}

TEST_F(WyMessageCenterTest, MovingARouteToAnotherTargetIsLogged) {
    Handler a("a"), b("b");
    mc->registCommand(8, &a, WY_MSGFN(Handler::onMessage));
    scene2d::clearLog();
    // Registering the same target again changes nothing and must stay silent; only a change of
    // target is logged.
    mc->registCommand(8, &a, WY_MSGFN(Handler::onMessage));
    EXPECT_TRUE(scene2d::recentLogLines().empty());
    mc->registCommand(8, &b, WY_MSGFN(Handler::onMessage));
    EXPECT_TRUE(scene2d::logContains("message 8"));
    // a lost its only route; unregistering it leaves b's route in place.
    mc->unregistCommandForTarget(&a);
    EXPECT_TRUE(mc->hasRoute(8));
}

TEST_F(WyMessageCenterTest, DestroyedTargetLosesItsRoutes) {
    // Allocated on the heap so that the release below destroys it at a chosen moment.
    auto* a = new Handler("a");
    Handler b("b");
    mc->registCommand(1, a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(2, a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(3, &b, WY_MSGFN(Handler::onMessage));
    mc->post(1, {"i32:1"});  // queued before the target dies
    // Drops the only reference, since routes hold none; the destruction takes routes 1 and 2 with
    // it.
    a->release();
    EXPECT_FALSE(mc->hasRoute(1));
    EXPECT_FALSE(mc->hasRoute(2));
    EXPECT_TRUE(mc->hasRoute(3));
    scene2d::EngineQueue::drain();  // dropped, no call into the dead object
    // The route of another target still works after the cleanup.
    mc->inject(3, {"i32:3"});
    EXPECT_EQ(b.values, (std::vector<int>{3}));
}

TEST_F(WyMessageCenterTest, DestroyedTargetLosesOnlyTheRoutesItStillHolds) {
    auto* a = new Handler("a");
    auto* b = new Handler("b");
    mc->registCommand(1, a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(2, a, WY_MSGFN(Handler::onMessage));
    mc->registCommand(2, b, WY_MSGFN(Handler::onMessage));  // moved to b
    mc->registCommand(3, b, WY_MSGFN(Handler::onMessage));
    // Route 2 had moved to b, so only route 1 goes. Removing every id that a ever registered would
    // wrongly take route 2 as well.
    a->release();
    EXPECT_FALSE(mc->hasRoute(1));
    EXPECT_TRUE(mc->hasRoute(2));
    EXPECT_TRUE(mc->hasRoute(3));
    mc->inject(2, {"i32:2"});
    EXPECT_EQ(b->values, (std::vector<int>{2}));
    // Unregistered, then registered again: the new routes go with b too.
    mc->unregistCommandForTarget(b);
    mc->registCommand(4, b, WY_MSGFN(Handler::onMessage));
    b->release();
    // 2 and 3 went with the unregistering, 4 with the destruction of b.
    for (uint16_t id : {2, 3, 4}) EXPECT_FALSE(mc->hasRoute(id)) << id;
    // Routes dropped by a reset leave nothing for the target's destruction to find.
    auto* c = new Handler("c");
    mc->registCommand(5, c, WY_MSGFN(Handler::onMessage));
    mc->reset();
    Handler d("d");
    mc->registCommand(6, &d, WY_MSGFN(Handler::onMessage));
    // c's route is already gone, and its destruction must not touch the route that d registered
    // after the reset.
    c->release();
    EXPECT_TRUE(mc->hasRoute(6));
}

TEST_F(WyMessageCenterTest, HandlerReadingPastTheEndIsLoggedWithTheBytes) {
    Handler a("a");  // reads a 4-byte int
    mc->registCommand(77, &a, WY_MSGFN(Handler::onMessage));
    scene2d::clearLog();
    // Two bytes against a four-byte read: the handler is still called once, and the dispatch then
    // logs the id, the size and the bytes in hex, 255 as ff.
    mc->inject(77, {"u8:7", "u8:255"});
    ASSERT_EQ(a.seen.size(), 1u);
    auto lines = scene2d::recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("message 77"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("2 bytes: 07 ff"), std::string::npos) << lines[0];
    // A message read within its bytes logs nothing.
    scene2d::clearLog();
    // Five bytes, of which the handler reads four. Unread bytes at the end are not an error.
    mc->inject(77, {"i32:1", "u8:9"});
    EXPECT_TRUE(scene2d::recentLogLines().empty());
}
