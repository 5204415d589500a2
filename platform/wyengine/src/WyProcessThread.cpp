/*
 * Runs one job at a time on its own thread and delivers the completion selector through
 * EngineQueue.
 */
#include "WyProcessThread.h"

#include "WyBackgroundWork.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Log.h"

WyProcessThread::~WyProcessThread() {
    if (worker_.joinable()) worker_.join();
}

void WyProcessThread::run() {
    if (running_) {
        scene2d::log("WyProcessThread::run: a job is running");
        return;
    }
    if (worker_.joinable()) worker_.join();  // the last job has already delivered its completion
    running_ = true;
    // Held until the completion has run, so neither this object nor the target can be destroyed
    // while the job is under way.
    retain();
    scene2d::Ref* target = target_;
    scene2d::ObjectFn fn = selector_;
    if (target) target->retain();
    std::function<void()> job = job_;
    WyBackgroundWork::begin();
    worker_ = std::thread([this, job, target, fn] {
        if (job) job();
        scene2d::EngineQueue::post([this, target, fn] {
            // Cleared first so that the selector may call run() again.
            running_ = false;
            if (target && fn) (target->*fn)(this);
            if (target) target->release();
            release();
        });
        WyBackgroundWork::end();
    });
}
