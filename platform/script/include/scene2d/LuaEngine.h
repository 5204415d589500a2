// The Lua script host: owns the Lua state with a limited set of libraries and the bindings it is made with,
// runs text chunks, global functions and registry-referenced handlers in protected calls, and keeps
// tolua++'s object tables free of destroyed engine objects.
#pragma once

#include <vector>

#include "scene2d/ScriptEngine.h"

struct lua_State;

// The binding of the engine's own classes (Ref, Node, Layer, Scene, the value types).
int tolua_engine_open(lua_State* state);

namespace scene2d {

class LuaEngine : public ScriptEngine {
public:
    // Registers one script binding (a tolua++ package) on the engine's state.
    using BindingOpener = int (*)(lua_State*);

    // A ready engine with exactly the given bindings, opened in order after tolua++ itself; null
    // (one log line) when an opener is null or the state or a binding cannot be opened.
    static LuaEngine* create(const std::vector<BindingOpener>& openers);
    ~LuaEngine() override;
    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    lua_State* getLuaState() const { return state_; }

    // Runs return 1 when the chunk or function ran to its end, 0 after a logged failure.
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
    bool isFunctionHandler(int handler) override;
    void onObjectDestroyed(void* object) override;
    int callDepth() const override { return depth_; }

    // Clears the state pointer first, so collectors running during the close reach a closed engine.
    void close();

private:
    LuaEngine() = default;
    bool open(const std::vector<BindingOpener>& openers);
    // Loads `size` bytes as a text chunk; false (logged) for a precompiled or broken chunk.
    bool loadChunk(const char* data, unsigned long size, const char* chunkName);
    // Calls the function below `nargs` arguments on the top of the stack, protected, with a traceback.
    int call(int nargs);
    int pushHandler(int handler);
    void rebuildUboxCache();

    lua_State* state_ = nullptr;
    int depth_ = 0;
    // The list of tolua++ object tables is looked up again at each destruction until the first
    // script runs (bindings may still be opening), then once more and kept.
    bool uboxCacheFinal_ = false;
};

}  // namespace scene2d
