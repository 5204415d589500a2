// The job thread: the job runs off the engine thread; its completion arrives at the next frame.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "WyNetTestSupport.h"
#include "WyProcessThread.h"

using namespace wynet;
using scene2d::test::pumpUntil;
using scene2d::test::tick;

TEST_F(NetTest, WyProcessThread_JobRunsOffTheEngineThreadThenCompletes) {
    auto* rec = new Recorder();
    auto* job = new WyProcessThread();
    std::atomic<bool> release{false};
    std::thread::id worker;
    job->setRunningJob([&] {
        worker = std::this_thread::get_id();
        while (!release) std::this_thread::yield();
    });
    job->setCompletionSelector(rec, S2D_OBJFN(Recorder::onSuccess));
    job->run();
    EXPECT_TRUE(job->isRunning());
    job->run();  // ignored while running
    tick(0);
    EXPECT_TRUE(rec->calls.empty());
    release = true;
    ASSERT_TRUE(pumpUntil([&] { return !rec->calls.empty(); }));
    EXPECT_EQ(rec->calls, std::vector<std::string>{"success"});
    EXPECT_EQ(rec->lastSender, job);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(job->isRunning());

    release = true;
    job->run();  // runs again once finished
    ASSERT_TRUE(pumpUntil([&] { return rec->calls.size() == 2; }));
    job->release();
    rec->release();
}
