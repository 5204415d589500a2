/*
 * Routes calls from the engine to one current ScriptEngine, and supplies a stand-alone engine that
 * logs calls instead of running scripts. The manager's static functions look up engine_ on each
 * call, so with no engine set they do nothing or return 0. In the recording engine the run
 * functions build a Call and pass it to record(), which stores it, tells an optional callback and
 * returns a preset result. callsOf() and released() then filter that one log.
 */
#include "scene2d/ScriptEngine.h"

namespace scene2d {

ScriptEngineManager* ScriptEngineManager::getInstance() {
    static auto* instance = new ScriptEngineManager();
    return instance;
}

// The hook is a static function that goes through getInstance(), so it reaches whichever engine is
// current when an object dies, not the one set at registration.
ScriptEngineManager::ScriptEngineManager() : mark_(addRefDestroyHook(&ScriptEngineManager::onObjectDestroyed, true)) {}

void ScriptEngineManager::onObjectDestroyed(Ref* object) {
    if (ScriptEngine* e = getInstance()->engine_) e->onObjectDestroyed(object);
}

void ScriptEngineManager::setScriptEngine(ScriptEngine* engine) {
    ScriptEngine* old = engine_;
    // Without this check, setting the current engine again would delete the engine that stays in
    // use.
    if (old == engine) return;
    // The old engine is no longer current while it closes (objects it frees must not call back).
    engine_ = engine;
    // The manager owns its engine: callers pass one made with new and must not delete it
    // themselves. Passing null just drops the old one.
    delete old;
}

void ScriptEngineManager::releaseHandler(int handler) {
    if (ScriptEngine* e = getInstance()->engine_) e->releaseHandler(handler);
}

int ScriptEngineManager::runHandler(int handler) {
    ScriptEngine* e = getInstance()->engine_;
    return e ? e->runHandler(handler) : 0;
}

int ScriptEngineManager::runHandler(int handler, int a) {
    ScriptEngine* e = getInstance()->engine_;
    return e ? e->runHandler(handler, a) : 0;
}

int ScriptEngineManager::runHandler(int handler, int a, int b) {
    ScriptEngine* e = getInstance()->engine_;
    return e ? e->runHandler(handler, a, b) : 0;
}

int ScriptEngineManager::runHandler(int handler, int a, const char* s) {
    ScriptEngine* e = getInstance()->engine_;
    return e ? e->runHandler(handler, a, s) : 0;
}

int ScriptEngineManager::runHandler(int handler, int a, int b, int c) {
    ScriptEngine* e = getInstance()->engine_;
    return e ? e->runHandler(handler, a, b, c) : 0;
}

int ScriptEngineManager::runHandler(int handler, int a, int b, const char* s) {
    ScriptEngine* e = getInstance()->engine_;
    return e ? e->runHandler(handler, a, b, s) : 0;
}

// The call is stored before the callback runs, so the callback finds it already in calls_. result_
// is read afterwards, so the callback can still choose what this call returns. Nested run calls
// from the callback raise depth_ further.
int RecordingScriptEngine::record(Call call) {
    calls_.push_back(call);
    if (onCall_) {
        ++depth_;
        // A copy is called, so the callback may replace or clear onCall_ while it is running.
        auto fn = onCall_;
        fn(call);
        --depth_;
    }
    return result_;
}

int RecordingScriptEngine::runFile(const std::string& path) { return record({Call::File, 0, {}, path, true}); }

int RecordingScriptEngine::runString(const std::string& chunk) { return record({Call::String, 0, {}, chunk, true}); }

int RecordingScriptEngine::runGlobal(const std::string& name) { return record({Call::Global, 0, {}, name, true}); }

int RecordingScriptEngine::runHandler(int handler) { return record({Call::Handler, handler, {}, "", false}); }

int RecordingScriptEngine::runHandler(int handler, int a) { return record({Call::Handler, handler, {a}, "", false}); }

int RecordingScriptEngine::runHandler(int handler, int a, int b) {
    return record({Call::Handler, handler, {a, b}, "", false});
}

int RecordingScriptEngine::runHandler(int handler, int a, const char* s) {
    // A null string is logged as "", but the last field stays true, which tells this call from the
    // overload without a string.
    return record({Call::Handler, handler, {a}, s ? s : "", true});
}

int RecordingScriptEngine::runHandler(int handler, int a, int b, int c) {
    return record({Call::Handler, handler, {a, b, c}, "", false});
}

int RecordingScriptEngine::runHandler(int handler, int a, int b, const char* s) {
    return record({Call::Handler, handler, {a, b}, s ? s : "", true});
}

// Releases go straight into the log, without the callback or a result.
void RecordingScriptEngine::releaseHandler(int handler) { calls_.push_back({Call::Release, handler, {}, "", false}); }

// The pointer is not touched, because the object behind it is being destroyed.
void RecordingScriptEngine::onObjectDestroyed(void*) { ++destroyed_; }

// Returns copies in call order; a Release entry with the same handler number is left out.
std::vector<RecordingScriptEngine::Call> RecordingScriptEngine::callsOf(int handler) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.kind == Call::Handler && c.handler == handler) out.push_back(c);
    return out;
}

// A handler released twice appears twice, so a double release shows up in the result.
std::vector<int> RecordingScriptEngine::released() const {
    std::vector<int> out;
    for (const Call& c : calls_)
        if (c.kind == Call::Release) out.push_back(c.handler);
    return out;
}

}  // namespace scene2d
