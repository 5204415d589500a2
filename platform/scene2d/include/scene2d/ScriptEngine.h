// The script host as the engine sees it: runs chunks and handler references, releases references,
// and hears about destroyed objects. LuaEngine implements it; tests may install the recorder.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "scene2d/Ref.h"

namespace scene2d {

class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    // Every run is protected: an error becomes one log line. They return 1 on success, 0 on error.
    virtual int runFile(const std::string& path) = 0;
    virtual int runString(const std::string& chunk) = 0;
    // The global function with no arguments; a missing one logs and returns 0.
    virtual int runGlobal(const std::string& name) = 0;
    // Calls the function behind the handler reference; not a function: log, 0. A null string is "".
    virtual int runHandler(int handler) = 0;
    virtual int runHandler(int handler, int a) = 0;
    virtual int runHandler(int handler, int a, int b) = 0;
    virtual int runHandler(int handler, int a, const char* s) = 0;
    virtual int runHandler(int handler, int a, int b, int c) = 0;
    virtual int runHandler(int handler, int a, int b, const char* s) = 0;
    // Drops the reference (h > 0); harmless while closing.
    virtual void releaseHandler(int handler) = 0;
    virtual bool isFunctionHandler(int handler) = 0;
    // From the Ref destructor of an object that reached a script (ScriptEngineManager::
    // objectReachedScript): forget every script value bound to the pointer.
    virtual void onObjectDestroyed(void* object) = 0;
    // Nesting of native-to-script calls in progress.
    virtual int callDepth() const = 0;
};

class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();

    // Takes ownership; the previous engine is deleted (after it stopped being the current one).
    // Null removes the engine.
    void setScriptEngine(ScriptEngine* engine);
    ScriptEngine* getScriptEngine() const { return engine_; }
    void removeScriptEngine() { setScriptEngine(nullptr); }

    // Shortcuts that do nothing (and return 0) without an engine.
    static void releaseHandler(int handler);
    static int runHandler(int handler);
    static int runHandler(int handler, int a);
    static int runHandler(int handler, int a, int b);
    static int runHandler(int handler, int a, const char* s);
    static int runHandler(int handler, int a, int b, int c);
    static int runHandler(int handler, int a, int b, const char* s);

    // Called when an engine object is handed to a script: its destruction then reaches the
    // current engine. Objects never handed over cost the engine nothing when they go.
    static void objectReachedScript(Ref* object) { object->addDestroyMarks(getInstance()->mark_); }

private:
    ScriptEngineManager();
    static void onObjectDestroyed(Ref* object);
    ScriptEngine* engine_ = nullptr;
    uint8_t mark_ = 0;
};

// Records every run and release with its arguments instead of running anything.
class RecordingScriptEngine : public ScriptEngine {
public:
    struct Call {
        enum Kind { File, String, Global, Handler, Release } kind;
        int handler = 0;        // Handler, Release
        std::vector<int> ints;  // Handler arguments
        std::string text;       // path, chunk, global name or the string argument
        bool hasText = false;   // a Handler call with a string argument
    };

    int runFile(const std::string& path) override;
    int runString(const std::string& chunk) override;
    int runGlobal(const std::string& name) override;
    int runHandler(int handler) override;
    int runHandler(int handler, int a) override;
    int runHandler(int handler, int a, int b) override;
    int runHandler(int handler, int a, const char* s) override;
    int runHandler(int handler, int a, int b, int c) override;
    int runHandler(int handler, int a, int b, const char* s) override;
    void releaseHandler(int handler) override;
    bool isFunctionHandler(int handler) override { return handler > 0; }
    void onObjectDestroyed(void* object) override;
    int callDepth() const override { return depth_; }

    const std::vector<Call>& calls() const { return calls_; }
    // Handler calls of one reference, in order.
    std::vector<Call> callsOf(int handler) const;
    std::vector<int> released() const;
    size_t destroyedCount() const { return destroyed_; }
    void clear() { calls_.clear(), destroyed_ = 0; }
    // What runs return (default 1).
    void setResult(int result) { result_ = result; }
    // Runs after a call is recorded (inside callDepth() + 1), to play a script's side effects.
    void setOnCall(std::function<void(const Call&)> fn) { onCall_ = std::move(fn); }

private:
    int record(Call call);
    std::vector<Call> calls_;
    size_t destroyed_ = 0;
    int result_ = 1;
    int depth_ = 0;
    std::function<void(const Call&)> onCall_;
};

}  // namespace scene2d
