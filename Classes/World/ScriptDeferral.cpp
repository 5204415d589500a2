#include "World/ScriptDeferral.h"

#include <utility>
#include <vector>

#include "scene2d/EngineQueue.h"
#include "scene2d/ScriptEngine.h"

namespace {

std::vector<std::function<void()>>& queued() {
    static std::vector<std::function<void()>> calls;
    return calls;
}

// The engine queue runs this at the start of the next frame.
void runQueued() {
    std::vector<std::function<void()>> calls;
    calls.swap(queued());
    for (std::function<void()>& call : calls) call();
}

}  // namespace

bool isScriptRunning() {
    scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine();
    return engine && engine->callDepth() > 0;
}

bool deferDuringScriptRun(std::function<void()> call) {
    if (!isScriptRunning()) return false;
    std::vector<std::function<void()>>& calls = queued();
    calls.push_back(std::move(call));
    // The first drain of the frame runs every call queued so far, in order; later ones find none.
    scene2d::EngineQueue::post(runQueued);
    return true;
}

int pendingDeferredCalls() { return static_cast<int>(queued().size()); }
