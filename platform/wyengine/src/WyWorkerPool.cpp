/*
 * Runs queued jobs in order of submission on a fixed set of threads. The mutex guards the queue
 * and the stop flag, and the condition variable wakes idle threads. Destruction waits for jobs
 * already running.
 */
#include "WyWorkerPool.h"

#include "WyBackgroundWork.h"

WyWorkerPool::WyWorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WyWorkerPool::~WyWorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WyWorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    WyBackgroundWork::begin();
    wake_.notify_one();
}

void WyWorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so other threads can submit and take jobs meanwhile.
        job();
        WyBackgroundWork::end();
    }
}

WyWorkerPool& WyWorkerPool::maps() {
    static WyWorkerPool pool(1);
    return pool;
}

WyWorkerPool& WyWorkerPool::images() {
    static WyWorkerPool pool(2);
    return pool;
}
