#include "World/ScriptDeferral.h"

#include <atomic>
#include <memory>
#include <utility>

#include "scene2d/EngineQueue.h"
#include "scene2d/ScriptEngine.h"

namespace {

std::atomic<int> g_pending{0};

// One queued call, counted from its queueing until it has run or its frame's queue was dropped
// unrun; what the call holds goes with it.
struct Pending {
    explicit Pending(std::function<void()> c) : call(std::move(c)) { ++g_pending; }
    ~Pending() { --g_pending; }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    std::function<void()> call;
};

}  // namespace

bool isScriptRunning() {
    scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine();
    return engine && engine->callDepth() > 0;
}

bool deferDuringScriptRun(std::function<void()> call) {
    if (!isScriptRunning()) return false;
    // The engine queue runs what was posted before a frame's drain in posting order, at the start
    // of the next frame; what is posted while draining waits for the frame after.
    auto pending = std::make_shared<Pending>(std::move(call));
    scene2d::EngineQueue::post([pending] {
        std::function<void()> call = std::move(pending->call);
        pending->call = nullptr;
        if (call) call();
    });
    return true;
}

int pendingDeferredCalls() { return g_pending.load(); }
