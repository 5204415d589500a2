// The job thread: runs one job off the engine thread, then calls its completion selector on the
// engine thread. The job works on copies and touches no game object.
#pragma once
#include <functional>
#include <thread>

#include "scene2d/Ref.h"

class WyProcessThread : public scene2d::Ref {
public:
    WyProcessThread() = default;
    ~WyProcessThread() override;

    void setRunningJob(std::function<void()> job) { job_ = std::move(job); }
    // Called with this thread on the engine thread once the job has finished.
    void setCompletionSelector(scene2d::Ref* target, scene2d::ObjectFn fn) {
        target_ = target;
        selector_ = fn;
    }
    // Starts the job; ignored while a job runs. The thread and the target stay retained until the
    // completion has been delivered.
    void run();
    bool isRunning() const { return running_; }

private:
    std::function<void()> job_;
    scene2d::Ref* target_ = nullptr;
    scene2d::ObjectFn selector_ = nullptr;
    bool running_ = false;
    std::thread worker_;
};
