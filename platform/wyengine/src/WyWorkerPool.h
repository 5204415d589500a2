// Background threads for the library's loads (maps, images). Jobs touch no engine object; they hand
// their results to the engine thread through EngineQueue.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WyWorkerPool {
public:
    explicit WyWorkerPool(int threads);
    ~WyWorkerPool();
    WyWorkerPool(const WyWorkerPool&) = delete;
    WyWorkerPool& operator=(const WyWorkerPool&) = delete;

    void submit(std::function<void()> job);

    // The map loader (one thread) and the image decoders (two threads).
    static WyWorkerPool& maps();
    static WyWorkerPool& images();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};
