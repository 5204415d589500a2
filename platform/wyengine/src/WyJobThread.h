// One background thread working through a queue of jobs for an engine object (the HTTP client, the
// unpacker). Derived (CRTP) provides work(self, job); Job carries the generation it was queued in.
// cancel() drops the queue and silences the jobs in flight; post() hands a delegate call to the engine
// thread that runs only while the owner lives and was not stopped since.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "WyBackgroundWork.h"
#include "scene2d/EngineQueue.h"

template <typename Derived, typename Owner, typename Delegate, typename Job>
class WyJobThread {
public:
    Owner* owner = nullptr;  // engine thread only; null once the owner is gone
    std::atomic<int> generation{0};

    // The worker holds `self` until it quits.
    static void start(Owner* owner, const std::shared_ptr<Derived>& self) {
        self->owner = owner;
        self->worker_ = std::thread([self] { self->run(self); });
    }

    // From the owner's destructor: no more delegate calls, and the worker is joined.
    void shutdown() {
        owner = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quitting_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        WyBackgroundWork::end(int(jobs_.size()));
        jobs_.clear();
    }

    void enqueue(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        WyBackgroundWork::begin();
        wake_.notify_all();
    }

    void cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        WyBackgroundWork::end(int(jobs_.size()));
        jobs_.clear();
        ++generation;
    }

    // A job runs or waits.
    bool busy() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return busy_ || !jobs_.empty();
    }

    bool stale(int gen) const { return gen != generation.load(); }

    void post(const std::shared_ptr<Derived>& self, int gen, std::function<void(Owner*, Delegate*)> call) {
        scene2d::EngineQueue::post([self, gen, call] {
            Owner* o = self->owner;
            if (!o || self->stale(gen)) return;
            if (Delegate* d = o->getDelegate()) call(o, d);
        });
    }

private:
    void run(const std::shared_ptr<Derived>& self) {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return quitting_ || !jobs_.empty(); });
                if (quitting_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                busy_ = true;
            }
            if (!stale(job.generation)) self->work(self, job);
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
            WyBackgroundWork::end();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool quitting_ = false;
    std::thread worker_;
};
