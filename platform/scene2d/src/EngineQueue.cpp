/*
 * Keeps posted functions under a mutex until drain runs them, in posting order, on the thread that
 * calls it.
 */
#include "scene2d/EngineQueue.h"

#include <deque>
#include <mutex>

namespace scene2d {

namespace {
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
};
Queue& queue() {
    static auto* q = new Queue();
    return *q;
}
}  // namespace

void EngineQueue::post(std::function<void()> fn) {
    if (!fn) return;
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.items.push_back(std::move(fn));
}

void EngineQueue::drain() {
    // What is posted while draining waits for the next frame.
    std::deque<std::function<void()>> batch;
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        // Only the swap is locked, so a running function can post again without deadlock.
        batch.swap(q.items);
    }
    for (auto& fn : batch) fn();
}

std::size_t EngineQueue::pending() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.items.size();
}

void EngineQueue::clear() {
    // Declared outside the locked block, so the functions are destroyed after unlocking and their
    // destructors may use the queue.
    std::deque<std::function<void()>> dropped;
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        dropped.swap(q.items);
    }
}

}  // namespace scene2d
