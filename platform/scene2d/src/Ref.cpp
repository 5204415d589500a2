#include "scene2d/Ref.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "scene2d/Action.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/TouchDispatcher.h"

namespace scene2d {

namespace {

// The thread that loads the library runs the engine. Objects made and dropped by workers were
// never registered anywhere, so their destruction skips the registries (which are not locked).
const std::thread::id engineThread = std::this_thread::get_id();

std::vector<RefDestroyHook>& hooks() {
    static auto* list = new std::vector<RefDestroyHook>();
    return *list;
}

}  // namespace

void addRefDestroyHook(RefDestroyHook hook) {
    if (!hook) return;
    auto& list = hooks();
    if (std::find(list.begin(), list.end(), hook) == list.end()) list.push_back(hook);
}

void removeRefDestroyHook(RefDestroyHook hook) {
    auto& list = hooks();
    list.erase(std::remove(list.begin(), list.end(), hook), list.end());
}

Ref::Ref() = default;

Ref::~Ref() {
    if (std::this_thread::get_id() != engineThread) return;
    Scheduler::getInstance()->unscheduleAllForTarget(this);
    ActionManager::getInstance()->objectDestroyed(this);
    TouchDispatcher::getInstance()->objectDestroyed(this);
    if (ScriptEngine* engine = ScriptEngineManager::getInstance()->getScriptEngine()) engine->onObjectDestroyed(this);
    // A copy: a hook may add or remove hooks.
    const std::vector<RefDestroyHook> list = hooks();
    for (RefDestroyHook hook : list) hook(this);
}

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (dying_ || refCount_ == 0) return;
    if (--refCount_ == 0) {
        dying_ = true;
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

Ref* Ref::copyWithZone(Zone*) { return nullptr; }

void Ref::update(float) {}

}  // namespace scene2d
