// A client stepping in lock with the dev server: the server's pauses on its manual clock, its rest
// state against the connection's traffic counts, a dropped connection, and the library's count of
// background jobs.
#include <gtest/gtest.h>

#include <future>

#include "WyBackgroundWork.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "WyNetTestSupport.h"
#include "WyProcessThread.h"
#include "devserver/DevServer.h"
#include "scene2d/EngineQueue.h"

using json = nlohmann::json;
using namespace wynet;
using scene2d::test::pumpUntil;

namespace {

class WyLockStep : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        conn = WyDataTransThread::getInstance();
        conn->setSelectorOnSuccess(rec, S2D_OBJFN(Recorder::onSuccess));
        conn->setSelectorOnInterrupt(rec, S2D_OBJFN(Recorder::onInterrupt));
        WyMessageCenter::getInstance()->registCommand(8, rec, WY_MSGFN(Recorder::onMessage));
    }
    // The scenario on the manual clock, and the connection made.
    void start(const char* scenario) {
        std::string error;
        ASSERT_TRUE(server.load(json::parse(scenario), "", &error)) << error;
        server.useManualClock();
        ASSERT_TRUE(server.start(0, 0, &error)) << error;
        conn->setParams("127.0.0.1", server.gamePort());
        conn->run();
        ASSERT_TRUE(pumpUntil([&] { return rec->count("success") == 1; }));
    }
    int messages() const { return rec->count("msg 8"); }
    // The server waits on its clock and the client has read all it wrote.
    bool pacedAndRead() {
        const devserver::DevServer::Rest r = server.rest();
        return r.clockApplied && !r.busy && r.gamePaced && r.gameWritten == conn->trafficForTest().read &&
               scene2d::EngineQueue::pending() == 0;
    }
    void send(uint8_t value) {
        WyDataTransStream s(8);
        s.writeByte(value);
        conn->transData(&s);
    }

    WyDataTransThread* conn = nullptr;
};

const char* kPaced = R"({"game": [
  {"send": 8, "fields": ["u8:1", "str:a"]},
  {"wait_ms": 500},
  {"send": 8, "fields": ["u8:2", "str:b"]},
  {"expect": 8, "fields": ["u8:7"]},
  {"wait_ms": 0},
  {"send": 8, "fields": ["u8:3", "str:c"]}
]})";

}  // namespace

TEST_F(WyLockStep, Lockstep_ServerPausesEndOnlyWhenTheManualClockPassesThem) {
    start(kPaced);
    ASSERT_TRUE(pumpUntil([&] { return messages() == 1 && pacedAndRead(); }));
    // However long the wall clock runs, the pause holds until its clock time has come.
    server.advanceClock(0.499);
    ASSERT_TRUE(pumpUntil([&] { return pacedAndRead(); }));
    EXPECT_EQ(messages(), 1);
    server.advanceClock(0.5);
    ASSERT_TRUE(pumpUntil([&] { return messages() == 2; }));
    // Now it waits on the client: busy once its message has come, at rest when all is read.
    ASSERT_TRUE(pumpUntil([&] {
        const devserver::DevServer::Rest r = server.rest();
        return !r.busy && !r.gamePaced && r.gameRead == conn->trafficForTest().handed;
    }));
    send(7);
    EXPECT_EQ(conn->trafficForTest().handed, 7u) << "a frame of one byte";
    // A pause of 0 ms ends with the clock's next move, even one that stays where it was.
    ASSERT_TRUE(pumpUntil([&] { return server.rest().gameRead == 7 && pacedAndRead(); }));
    EXPECT_EQ(messages(), 2);
    server.advanceClock(0.5);
    ASSERT_TRUE(pumpUntil([&] { return messages() == 3; }));
    EXPECT_EQ(server.rest().gameWritten, conn->trafficForTest().read);
}

TEST_F(WyLockStep, Lockstep_ADroppedConnectionIsLostByTheClientAndAtRestOnTheServer) {
    start(kPaced);
    ASSERT_TRUE(pumpUntil([&] { return messages() == 1 && pacedAndRead(); }));
    server.dropGameConnections();
    EXPECT_FALSE(server.rest().gameOpen);
    EXPECT_FALSE(server.rest().busy);
    ASSERT_TRUE(pumpUntil([&] { return rec->count("interrupt") == 1; }));
    EXPECT_FALSE(conn->trafficForTest().connected);
    // Its pause ending later sends nothing and leaves the server at rest.
    server.advanceClock(1);
    ASSERT_TRUE(pumpUntil([&] { return server.rest().clockApplied; }));
    EXPECT_FALSE(server.rest().busy);
    EXPECT_EQ(messages(), 1);
    EXPECT_TRUE(server.waitForEvent([](const json& e) { return e["event"] == "closed" && e["reason"] == "dropped"; }));
}

TEST_F(WyLockStep, Lockstep_ABackgroundJobCountsUntilItsCompletionIsQueued) {
    const int before = WyBackgroundWork::inFlight();
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    scene2d::RefPtr<WyProcessThread> job = scene2d::RefPtr<WyProcessThread>::adopt(new WyProcessThread());
    job->setRunningJob([gate] { gate.wait(); });
    job->setCompletionSelector(rec, S2D_OBJFN(Recorder::onSuccess));
    job->run();
    EXPECT_EQ(WyBackgroundWork::inFlight(), before + 1);
    go.set_value();
    ASSERT_TRUE(pumpUntil([&] { return WyBackgroundWork::inFlight() == before; }));
    // Counted out only once the completion is queued: the next frame delivers it.
    ASSERT_TRUE(pumpUntil([&] { return rec->count("success") == 1; }));
}
