// The Lua script host with real scripts: the engine binding, handlers, errors, refused chunks,
// the limited libraries and stale object references.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "lua.hpp"
#include "scene2d/Array.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Layer.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/Node.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "scene2d/ToluaHost.h"
#include "scene2d/Types.h"

using namespace scene2d;

namespace {

// Runs real Lua scripts through a LuaEngine and checks both sides: the results and logged errors
// in C++, and the globals the scripts leave behind. SetUp makes an engine with the test bindings
// and hands it to the ScriptEngineManager; TearDown takes it out again, so a test starts with a
// fresh Lua state. A typical test pushes a native object into a global, runs chunks that use it,
// then reads globals, the log and the stack height. Objects pushed this way are not retained, so a
// test must keep them alive and clear the global before reusing their address. The later openers
// tests stand apart: they make their own engines with chosen lists of bindings.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        // The log is emptied before the engine is made, so lines from an earlier test cannot
        // satisfy this one's log checks.
        clearLog();
        engine_ = LuaEngine::create(script_test::platformBindings());
        // A fatal failure here skips the test body, so tests may use engine_ and L_ without
        // checking them. TearDown still runs.
        ASSERT_NE(engine_, nullptr);
        ScriptEngineManager::getInstance()->setScriptEngine(engine_);
        // A borrowed pointer: it is good only until the engine is closed or removed.
        L_ = engine_->getLuaState();
        restingTop_ = lua_gettop(L_);
    }
    void TearDown() override {
        ScriptEngineManager::getInstance()->removeScriptEngine();
        setLogToStderr(true);
    }

    // As a binding hands an object to a script.
    template <class T>
    void pushGlobal(const char* name, T* object, const char* type) {
        // The push adds one stack slot and lua_setglobal takes it off, so the height does not
        // change. The type name selects the methods and base classes the script sees; nothing here
        // checks it against T.
        host_pushusertype(L_, object, type);
        lua_setglobal(L_, name);
    }
    // A missing or non-numeric global reads as 0, so an expected 0 does not prove that the script
    // set it. Numeric strings are converted.
    double globalNumber(const char* name) {
        lua_getglobal(L_, name);
        double v = lua_tonumber(L_, -1);
        lua_pop(L_, 1);
        return v;
    }
    std::string globalString(const char* name) {
        lua_getglobal(L_, name);
        // The text is copied before the pop, since Lua may free the string once it leaves the
        // stack. Numbers count as strings here; nil, tables and booleans give the placeholder.
        std::string v = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "<not a string>";
        lua_pop(L_, 1);
        return v;
    }
    // Runs a chunk that must succeed, checking that the stack is left as it was.
    void run(const std::string& chunk) {
        // Failures are recorded with EXPECT, so the test goes on after a bad chunk and later
        // checks may fail as a consequence.
        int top = lua_gettop(L_);
        EXPECT_EQ(engine_->runString(chunk), 1) << chunk << "\n" << lastLog();
        EXPECT_EQ(lua_gettop(L_), top);
    }
    static std::string lastLog() {
        auto lines = recentLogLines();
        return lines.empty() ? std::string() : lines.back();
    }
    // Publishes a C function `name` that runs `handler` through the engine, with `arg` when given,
    // and returns runHandler's result: a handler run from inside a script.
    void publishHandlerCall(const char* name, int handler, std::optional<int> arg = std::nullopt) {
        // The three pushes become upvalues 1, 2 and 3 of the closure, in this order. A missing
        // argument is pushed as nil to keep the count at three, and the nil later selects the
        // overload without an argument.
        lua_pushlightuserdata(L_, engine_);
        lua_pushinteger(L_, handler);
        if (arg) {
            lua_pushinteger(L_, *arg);
        } else {
            lua_pushnil(L_);
        }
        // A lambda converts to a lua_CFunction only if it captures nothing, so the engine, handler
        // and argument travel as upvalues. The engine is a bare pointer: the published function
        // must not be called after the engine is gone.
        lua_pushcclosure(
            L_,
            [](lua_State* L) -> int {
                auto* e = static_cast<LuaEngine*>(lua_touserdata(L, lua_upvalueindex(1)));
                const int h = int(lua_tointeger(L, lua_upvalueindex(2)));
                if (lua_isnil(L, lua_upvalueindex(3))) {
                    lua_pushinteger(L, e->runHandler(h));
                } else {
                    lua_pushinteger(L, e->runHandler(h, int(lua_tointeger(L, lua_upvalueindex(3)))));
                }
                return 1;
            },
            3);
        lua_setglobal(L_, name);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it is in place for the
    // engine's setup and removal.
    test::Harness harness_;
    LuaEngine* engine_ = nullptr;
    lua_State* L_ = nullptr;
    int restingTop_ = 0;  // what the engine keeps on the stack between calls
};

TEST_F(ScriptTest, Script_CallsBoundValueTypes) {
    // Values are made both with new_local and by calling the class. r.size must refer to the part
    // inside r, not to a copy: the script writes 7 through s and reads it back through r, whose
    // height began as 40. For q, 1.5 * 2 gives the exact 3.
    run("local p = Point:new_local(3, 4)\n"
        "px, py = p.x, p.y\n"
        "local q = Point(1.5, -2); q.x = q.x * 2; qx = q.x\n"
        "local r = Rect(1, 2, 30, 40)\n"
        "rx, rw = r.origin.x, r.size.width\n"
        "local s = r.size; s.height = 7; rh = r.size.height\n");
    EXPECT_EQ(globalNumber("px"), 3);
    EXPECT_EQ(globalNumber("py"), 4);
    EXPECT_EQ(globalNumber("qx"), 3);
    EXPECT_EQ(globalNumber("rx"), 1);
    EXPECT_EQ(globalNumber("rw"), 30);
    EXPECT_EQ(globalNumber("rh"), 7);
}

// The expected bytes are what remains when a number is cut to a 64-bit integer, held at its
// limits, and the low 8 bits are kept: 300 - 256 = 44, -1 becomes 255, the largest 64-bit value
// ends in 255 and the smallest in 0. Not-a-number gives 0.
TEST_F(ScriptTest, Script_IntegerMembersConvertThroughSixtyFourBits) {
    struct Case {
        const char* value;
        int expected;
    };
    const std::vector<Case> cases = {
        {"7", 7},       {"300", 44},   {"-1", 255}, {"2.9", 2},
        {"1e300", 255}, {"-1e300", 0}, {"0/0", 0},  {"4294967296 + 5", 5},
    };
    for (const Case& c : cases) {
        // The channels start at 1, a value no case expects, so an expected 0 shows that the
        // assignment really happened.
        Color4B colour(1, 1, 1, 1);
        pushGlobal("c", &colour, "Color4B");
        run(std::string("c.r = ") + c.value + "\nr = c.r");
        EXPECT_EQ(colour.r, c.expected) << c.value;
        EXPECT_EQ(globalNumber("r"), c.expected) << c.value;
        run("c = nil");
        // The colour lives on the C++ stack and the next round may reuse its address. Without this
        // call the engine could take the new colour for the one it already knows.
        engine_->onObjectDestroyed(&colour);
    }
}

TEST_F(ScriptTest, Script_CallsBoundNodeAndArrays) {
    Node* parent = Node::create();
    // Objects from create() belong to the autorelease pool; the retain gives the test its own
    // reference, which the last line gives back.
    parent->retain();
    Node* a = Node::create();
    Layer* b = Layer::create();
    parent->addChild(a);
    parent->addChild(b);
    Array* list = Array::create();
    list->add(a);
    list->retain();
    pushGlobal("parent", parent, "Node");
    pushGlobal("children", parent->getChildren(), "NodeArray");
    pushGlobal("list", list, "Array");
    pushGlobal("layer", b, "Layer");
    pushGlobal("a", a, "Node");

    // Indices count from 0, so at(1) is the layer. An index is narrowed to an int after the 64-bit
    // step: 4294967296 is 2^32, whose low 32 bits are 0, so it finds a, as does 0/0. 1e30 is held
    // at the largest 64-bit value, whose low 32 bits read as -1, and gives nil.
    run("count = children:count()\n"
        "second = children:at(1)\n"
        "before = second:getRefCount(); second:retain(); after = second:getRefCount(); second:release()\n"
        "missing = children:at(5) == nil and list:at(-1) == nil and list:at(1e30) == nil and list:at(0/0) == a\n"
        "wrapped = list:at(4294967296) == a\n"
        "listCount = list:count()\n"
        "layerIsNode = layer:getScriptHandler() == 0\n");
    EXPECT_EQ(globalNumber("count"), 2);
    EXPECT_EQ(globalNumber("after"), globalNumber("before") + 1);
    EXPECT_EQ(globalNumber("listCount"), 1);
    run("assert(missing) assert(wrapped) assert(layerIsNode)");
    // The script's globals for the layer add nothing to the count, and its own retain was paired
    // with a release.
    EXPECT_EQ(b->getRefCount(), 2u);  // the parent and the autorelease pool

    // Wrong arguments are a script error, never a crash.
    struct Bad {
        const char* chunk;
        const char* message;
    };
    // The cases cover nil and a number where a function is needed, one argument too many for a
    // setter and a getter, a self of an unrelated class, and text where an index is needed.
    const std::vector<Bad> bad = {
        {"parent:setScriptHandler(nil)", "error in function 'setScriptHandler'"},
        {"parent:setScriptHandler(5)", "error in function 'setScriptHandler'"},
        {"parent:setScriptHandler(function() end, 1)", "error in function 'setScriptHandler'"},
        {"parent:getScriptHandler(1)", "error in function 'getScriptHandler'"},
        {"Node.getScriptHandler(list)", "error in function 'getScriptHandler'"},
        {"list:at('x')", "error in function 'at'"},
    };
    for (const Bad& c : bad) {
        int top = lua_gettop(L_);
        EXPECT_EQ(engine_->runString(c.chunk), 0) << c.chunk;
        EXPECT_NE(lastLog().find(c.message), std::string::npos) << lastLog();
        EXPECT_EQ(lua_gettop(L_), top);
    }
    // None of the refused setScriptHandler calls may leave a handler behind, not even the one
    // whose first argument was a proper function.
    EXPECT_EQ(parent->getScriptHandler(), 0);

    // The globals go before the native references, so no script name still refers to an object the
    // releases may destroy.
    run("parent, children, list, layer, second, a = nil");
    list->release();
    parent->release();
}

// One handler records how many arguments it got and the type and text of each, so a single joined
// string checks all the runHandler overloads used below.
TEST_F(ScriptTest, Script_HandlerRunsWithEveryShapeAndIsReleased) {
    Node* node = Node::create();
    node->retain();
    pushGlobal("node", node, "Node");
    // select('#', ...) counts nil arguments too, so a dropped or extra one would show. The extra
    // parentheses around select(i, ...) keep just its first value. The two return values must be
    // discarded by the engine, which the stack check after the calls confirms.
    run("calls = {}\n"
        "node:setScriptHandler(function(...)\n"
        "  local parts = {tostring(select('#', ...))}\n"
        "  for i = 1, select('#', ...) do parts[#parts + 1] = type((select(i, ...))) .. ':' .. tostring((select(i, "
        "...))) end\n"
        "  calls[#calls + 1] = table.concat(parts, ' ')\n"
        "  return 'ignored', 42\n"
        "end)");
    int h = node->getScriptHandler();
    // Handler ids are positive; 0 stands for no handler.
    ASSERT_GT(h, 0);
    EXPECT_TRUE(engine_->isFunctionHandler(h));

    int top = lua_gettop(L_);
    EXPECT_EQ(engine_->runHandler(h), 1);
    EXPECT_EQ(engine_->runHandler(h, 7), 1);
    EXPECT_EQ(engine_->runHandler(h, 1, -2), 1);
    EXPECT_EQ(engine_->runHandler(h, 3, "text"), 1);
    EXPECT_EQ(engine_->runHandler(h, 3, nullptr), 1);
    EXPECT_EQ(engine_->runHandler(h, 4, 5, 6), 1);
    EXPECT_EQ(engine_->runHandler(h, 8, 9, "\xe4\xbd\xa0\xe5\xa5\xbd"), 1);
    EXPECT_EQ(engine_->runHandler(h, 8, 9, nullptr), 1);
    EXPECT_EQ(lua_gettop(L_), top);

    run("result = table.concat(calls, '|')");
    // Calls are parted by '|'. For example runHandler(h, 1, -2) gives "2 number:1 number:-2". A
    // null text arrives as an empty string, not as nil: the count stays 2 and the entry ends in
    // "string:". Bytes outside ASCII pass through unchanged.
    EXPECT_EQ(globalString("result"),
              "0|1 number:7|2 number:1 number:-2|2 number:3 string:text|2 number:3 string:|"
              "3 number:4 number:5 number:6|3 number:8 number:9 string:\xe4\xbd\xa0\xe5\xa5\xbd|"
              "3 number:8 number:9 string:");

    // Replacing the handler releases the old reference.
    node->setScriptHandler(0);
    EXPECT_FALSE(engine_->isFunctionHandler(h));
    clearLog();
    // An id that was valid once is refused with 0 and a log line rather than calling whatever now
    // sits in its slot.
    EXPECT_EQ(engine_->runHandler(h, 1), 0);
    EXPECT_TRUE(logContains("[lua] handler"));
    EXPECT_EQ(engine_->runHandler(0), 0);
    EXPECT_EQ(engine_->runHandler(-3, 1, 2), 0);
    EXPECT_EQ(lua_gettop(L_), top);
    // Releasing 0 or a negative id must be harmless; the handler set next still has to register
    // normally.
    engine_->releaseHandler(0);
    engine_->releaseHandler(-1);

    // A destroyed node releases its handler too.
    run("node:setScriptHandler(function() end)");
    int h2 = node->getScriptHandler();
    EXPECT_TRUE(engine_->isFunctionHandler(h2));
    run("node = nil");
    // This gives up the test's reference; the pool from create() still holds one until the drain.
    // The node, and with it the handler, goes away only there.
    node->release();
    AutoreleasePool::drain();
    EXPECT_FALSE(engine_->isFunctionHandler(h2));
}

// Asks the manager for the engine instead of using an upvalue, so it needs the engine that SetUp
// installed there.
int reportDepth(lua_State* L) {
    lua_pushinteger(L, ScriptEngineManager::getInstance()->getScriptEngine()->callDepth());
    return 1;
}

// The depth is 0 outside Lua, 1 inside a chunk, and 2 inside a handler that the chunk starts
// through the published C function. It must return to 0 once both have ended.
TEST_F(ScriptTest, Script_CallDepthCountsNestedRuns) {
    EXPECT_EQ(engine_->callDepth(), 0);
    lua_register(L_, "depth", reportDepth);
    Node* node = Node::create();
    node->retain();
    pushGlobal("node", node, "Node");
    run("node:setScriptHandler(function() inner = depth() end)");
    publishHandlerCall("nested", node->getScriptHandler());
    run("outer = depth(); ok = nested()");
    EXPECT_EQ(globalNumber("outer"), 1);
    EXPECT_EQ(globalNumber("inner"), 2);
    EXPECT_EQ(globalNumber("ok"), 1);
    EXPECT_EQ(engine_->callDepth(), 0);
    run("node = nil");
    node->release();
}

TEST_F(ScriptTest, Script_ErrorsAreLoggedAndLeaveTheStackBalanced) {
    struct Case {
        const char* chunk;
        const char* logged;
    };
    // The cases cover plain text, an error from a nested function whose name must appear, error
    // values that are not strings, a table with __tostring, a syntax error, and faults raised by
    // Lua itself.
    const std::vector<Case> cases = {
        {"error('boom')", "boom"},
        {"local function inner() error('deep') end\nlocal function outer() inner() end\nouter()",
         "in function 'inner'"},
        {"error({})", "(error object is a table value)"},
        {"error(setmetatable({}, {__tostring = function() return 'custom text' end}))", "custom text"},
        {"error(12)", "12"},
        {"error()", "(error object is a nil value)"},
        {"x = = 1", "unexpected symbol"},
        {"local t = nil; t.x = 1", "attempt to index"},
        {"undefinedFunction()", "attempt to call global 'undefinedFunction'"},
    };
    for (const Case& c : cases) {
        clearLog();
        int top = lua_gettop(L_);
        EXPECT_EQ(engine_->runString(c.chunk), 0) << c.chunk;
        EXPECT_EQ(lua_gettop(L_), top) << c.chunk;
        auto lines = recentLogLines();
        // One failure makes exactly one log line. This must be an ASSERT, because the checks below
        // read lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.chunk;
        EXPECT_EQ(lines[0].rfind("[lua] ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        // The traceback is naturally several lines long, so it has to be folded into the single
        // entry.
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
    }
    // Runtime errors carry a traceback.
    clearLog();
    engine_->runString("local function f() error('x') end f()");
    EXPECT_TRUE(logContains("traceback:"));

    // A failing handler and a missing global are logged the same way; the engine keeps working.
    Node* node = Node::create();
    node->retain();
    pushGlobal("node", node, "Node");
    run("node:setScriptHandler(function(a) error('handler ' .. a) end)");
    clearLog();
    int top = lua_gettop(L_);
    // The argument reaches the script before it fails: 'handler ' .. 5 gives the text looked for
    // next.
    EXPECT_EQ(engine_->runHandler(node->getScriptHandler(), 5), 0);
    EXPECT_TRUE(logContains("handler 5"));
    EXPECT_EQ(engine_->runGlobal("noSuchFunction"), 0);
    EXPECT_TRUE(logContains("[lua] global function 'noSuchFunction' is missing"));
    run("function present() presentRan = true end");
    // Shows that the engine still runs functions after a failed handler and a missing global.
    EXPECT_EQ(engine_->runGlobal("present"), 1);
    EXPECT_EQ(lua_gettop(L_), top);
    run("assert(presentRan)");
    run("node = nil");
    node->release();
}

TEST_F(ScriptTest, Script_RunFileReadsTextChunks) {
    const std::string dir = harness_.tempRoot();
    {
        std::ofstream(dir + "good.lua") << "fileValue = 41 + 1\n";
        std::ofstream(dir + "bad.lua") << "\nerror('in file')\n";
    }
    EXPECT_EQ(engine_->runFile(dir + "good.lua"), 1);
    EXPECT_EQ(globalNumber("fileValue"), 42);
    clearLog();
    EXPECT_EQ(engine_->runFile(dir + "bad.lua"), 0);
    EXPECT_TRUE(logContains("bad.lua:2: in file"));  // chunk name "@" + path
    EXPECT_EQ(engine_->runFile(dir + "missing.lua"), 0);
    EXPECT_TRUE(logContains("[lua] cannot read"));
}

// A failing handler is logged with its traceback wherever it runs: from the host, from a C
// function that a script called, and after the host emptied the stack.
TEST_F(ScriptTest, Script_FailingHandlerCarriesATracebackFromEveryCaller) {
    run("function broken(n) error('broken ' .. n) end");
    // A handler id is a registry reference, so one made directly with luaL_ref works like one set
    // through a node. luaL_ref also pops the function. No node owns this id, so the test must
    // release it at the end.
    lua_getglobal(L_, "broken");
    const int h = luaL_ref(L_, LUA_REGISTRYINDEX);
    publishHandlerCall("callBroken", h, 2);
    struct Case {
        const char* caller;
        std::function<int()> call;
        const char* logged;
    } cases[] = {
        {"host", [&] { return engine_->runHandler(h, 1); }, "broken 1"},
        {"script", [&] { return engine_->runString("assert(callBroken() == 0)"); }, "broken 2"},
        {"emptied stack",
         [&] {
             // This also removes what the engine keeps on the stack between calls, so the handler
             // must get its traceback without relying on that slot. The case stands last because
             // the stack stays empty afterwards.
             lua_settop(L_, 0);
             return engine_->runHandler(h, 3);
         },
         "broken 3"},
    };
    for (const Case& c : cases) {
        clearLog();
        // Taken before the call, so in the "emptied stack" case it is the old height; that is why
        // 0 is expected there instead.
        const int top = lua_gettop(L_);
        EXPECT_EQ(c.call(), std::string(c.caller) == "script" ? 1 : 0) << c.caller;
        EXPECT_EQ(lua_gettop(L_), std::string(c.caller) == "emptied stack" ? 0 : top) << c.caller;
        EXPECT_TRUE(logContains(c.logged)) << c.caller << ": " << lastLog();
        EXPECT_TRUE(logContains("traceback:")) << c.caller << ": " << lastLog();
    }
    luaL_unref(L_, LUA_REGISTRYINDEX, h);
}

TEST_F(ScriptTest, Script_PrecompiledChunksAreRefused) {
    // A chunk compiled in a separate, test-only state with the full libraries.
    lua_State* full = luaL_newstate();
    luaL_openlibs(full);
    ASSERT_EQ(luaL_dostring(full, "return string.dump(function() compiledRan = true end)"), 0);
    size_t len = 0;
    const char* bytes = lua_tolstring(full, -1, &len);
    // Copied with its length, since bytecode contains zero bytes, and before lua_close frees the
    // string.
    const std::string compiled(bytes, len);
    lua_close(full);
    // Precompiled Lua chunks start with the escape byte. This confirms that the test really holds
    // one.
    ASSERT_EQ(compiled[0], '\x1b');

    const std::string dir = harness_.tempRoot();
    std::ofstream(dir + "compiled.lua", std::ios::binary) << compiled;
    // The escape byte followed by plain source: the first byte alone must be enough for a refusal.
    // The literal is split because the 'c' of compiledRan is a hex digit and would otherwise be
    // read as part of the escape.
    std::ofstream(dir + "mark.lua", std::ios::binary) << "\x1b"
                                                      << "compiledRan = true";

    clearLog();
    EXPECT_EQ(engine_->runString(compiled), 0);
    EXPECT_TRUE(logContains("precompiled chunks are not accepted"));
    EXPECT_EQ(engine_->runFile(dir + "compiled.lua"), 0);
    EXPECT_EQ(engine_->runFile(dir + "mark.lua"), 0);

    // Inside scripts, load and loadstring refuse them too.
    lua_pushlstring(L_, compiled.data(), compiled.size());
    lua_setglobal(L_, "compiled");
    // load receives the chunk in pieces, first 3 bytes and then the rest, and the nil after the
    // last piece ends it. The refusal must work with such a reader too. Ordinary source must still
    // load both ways: 'return ' and '6' join to give 6.
    run("local f, err = loadstring(compiled)\n"
        "assert(f == nil and err:find('precompiled'))\n"
        "local parts, i = {compiled:sub(1, 3), compiled:sub(4)}, 0\n"
        "f, err = load(function() i = i + 1 return parts[i] end)\n"
        "assert(f == nil and err:find('precompiled'))\n"
        "f = loadstring('return 5')\n"
        "assert(f() == 5)\n"
        "i = 0; parts = {'return ', '6'}\n"
        "assert(load(function() i = i + 1 return parts[i] end)() == 6)");
    // Neither the files nor the strings may have run: each would have set this global.
    run("assert(compiledRan == nil)");
}

TEST_F(ScriptTest, Script_OnlyTheSafeLibrariesAreOpen) {
    const std::vector<const char*> absent = {
        "io",         "package", "debug",     "require",   "dofile",    "loadfile",   "module",       "string.dump",
        "os.execute", "os.exit", "os.getenv", "os.remove", "os.rename", "os.tmpname", "os.setlocale",
    };
    // The names are pasted in as Lua expressions, so "os.exit" looks up a field of the os table.
    // That table must exist, as a nil os would raise an error instead of passing.
    for (const char* name : absent) run(std::string("assert(") + name + " == nil, '" + name + "')");
    const std::vector<const char*> present = {
        "os.time", "os.clock",   "os.date",  "os.difftime", "math.floor", "table.insert", "string.format", "pcall",
        "load",    "loadstring", "tostring", "Point",       "Node",       "Layer",        "Scene",         "Array",
    };
    for (const char* name : present) run(std::string("assert(") + name + " ~= nil, '" + name + "')");
    clearLog();
    // The missing functions are nil, so calling them, or indexing the missing io table, is an
    // ordinary script error and nothing is opened or started.
    EXPECT_EQ(engine_->runString("os.execute('true')"), 0);
    EXPECT_EQ(engine_->runString("io.open('/etc/passwd')"), 0);
    EXPECT_EQ(engine_->runString("dofile('/etc/passwd')"), 0);
}

// Fourteen plain names and eight with the scene2d:: prefix must each have a metatable in the
// registry. luaL_getmetatable pushes nil for an unknown name, which fails the table check.
TEST_F(ScriptTest, Script_EngineTypeNamesAreRegistered) {
    const std::vector<const char*> names = {
        "Point",
        "Size",
        "Rect",
        "Color4B",
        "Ref",
        "Node",
        "Layer",
        "Scene",
        "Array",
        "NodeArray",
        "ControllerArray",
        "FrameTime",
        "NodeCallback",
        "Zone",
        "scene2d::Point",
        "scene2d::Size",
        "scene2d::Rect",
        "scene2d::Color4B",
        "scene2d::Ref",
        "scene2d::Node",
        "scene2d::Layer",
        "scene2d::Scene",
    };
    EXPECT_EQ(names.size(), 22u);
    for (const char* name : names) {
        luaL_getmetatable(L_, name);
        EXPECT_TRUE(lua_istable(L_, -1)) << name;
        lua_pop(L_, 1);
    }
    // A layer passes the checks of its script bases.
    Layer* layer = Layer::create();
    host_pushusertype(L_, layer, "Layer");
    const int at = lua_gettop(L_);
    tolua_Error err;
    // The check follows the base classes upwards, so a layer is accepted as a Node and a Ref. It
    // must not accept a sibling class such as Scene.
    EXPECT_TRUE(tolua_isusertype(L_, at, "Node", 0, &err));
    EXPECT_TRUE(tolua_isusertype(L_, at, "Ref", 0, &err));
    EXPECT_FALSE(tolua_isusertype(L_, at, "Scene", 0, &err));
    lua_pop(L_, 1);
}

TEST_F(ScriptTest, Script_ObjectReachedThroughABindingGoesStaleWhenDestroyed) {
    // The child is handed over only by the binding's return value, never by the test.
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    // Drops the pool's references. The parent lives on through the retain above, and the child
    // through the parent alone, so removing it later destroys it at once.
    AutoreleasePool::drain();
    pushGlobal("children", parent->getChildren(), "NodeArray");
    // The script keeps its own name for the child, and the call proves that it works before the
    // child is destroyed.
    run("kept = children:at(0); assert(kept:getScriptHandler() == 0)");
    parent->removeChild(child, true);  // the last reference: destroyed now
    clearLog();
    EXPECT_EQ(engine_->runString("kept:getScriptHandler()"), 0);
    EXPECT_TRUE(logContains("invalid 'self' in function 'getScriptHandler'")) << lastLog();
    parent->release();
}

TEST_F(ScriptTest, Script_StaleReferenceRaisesAnError) {
    Node* node = Node::create();
    node->retain();
    pushGlobal("stale", node, "Node");
    // Both names hold the same script value, so the destruction must make both stale.
    run("keep = stale; assert(stale:getScriptHandler() == 0)");
    node->release();
    AutoreleasePool::drain();  // destroyed now

    struct Case {
        const char* chunk;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"stale:getScriptHandler()", "invalid 'self' in function 'getScriptHandler'"},
        {"keep:retain()", "invalid 'self' in function 'retain'"},
        {"keep:setScriptHandler(function() end)", "invalid 'self' in function 'setScriptHandler'"},
    };
    for (const Case& c : cases) {
        clearLog();
        int top = lua_gettop(L_);
        EXPECT_EQ(engine_->runString(c.chunk), 0);
        EXPECT_TRUE(logContains(c.message)) << lastLog();
        EXPECT_EQ(lua_gettop(L_), top);
    }

    // An address pushed again after it was forgotten gets a fresh value, never the old one.
    Point point(5, 6);
    pushGlobal("old", &point, "Point");
    // Tells the engine that the object is gone while its memory is in fact still valid. The same
    // address can then be pushed again and read without danger: fresh.x is 5, while old must stay
    // refused.
    engine_->onObjectDestroyed(&point);
    pushGlobal("fresh", &point, "Point");
    run("assert(not rawequal(old, fresh)) assert(fresh.x == 5)");
    clearLog();
    // Reading a field checks the object just as calling a method does.
    EXPECT_EQ(engine_->runString("return old.x"), 0);
    EXPECT_TRUE(logContains("invalid 'self' in accessing variable 'x'"));
    run("old, fresh, stale, keep = nil");
    lua_gc(L_, LUA_GCCOLLECT, 0);
}

TEST_F(ScriptTest, Script_ScriptOwnedValuesAreCollected) {
    // Values made by calling the class belong to the script, so the collector may free them when
    // their locals go out of use.
    run("for i = 1, 1000 do local p = Point(i, i) local r = Rect(0, 0, i, i) end");
    lua_gc(L_, LUA_GCCOLLECT, 0);
    // Made with new, it is owned by no one: the collector leaves it to the native side, which frees it once.
    run("made = Point:new(1, 2)");
    lua_getglobal(L_, "made");
    // The native pointer stays usable after the pop because the script value only refers to the
    // Point, which lives outside Lua's memory.
    auto* made = static_cast<Point*>(tolua_tousertype(L_, -1, nullptr));
    lua_pop(L_, 1);
    ASSERT_NE(made, nullptr);
    run("made = nil");
    lua_gc(L_, LUA_GCCOLLECT, 0);
    EXPECT_EQ(made->x, 1);
    EXPECT_EQ(made->y, 2);
    // The test now owns the object. If the collector had freed it, the reads above and this delete
    // would touch released memory.
    delete made;
    EXPECT_EQ(lua_gettop(L_), restingTop_);
}

// After close the engine object remains but has no Lua state. Running a chunk or a handler returns
// 0, and no id counts as a function, although the node still holds its old one.
TEST_F(ScriptTest, Script_CloseLeavesAHarmlessEngine) {
    Node* node = Node::create();
    node->retain();
    pushGlobal("node", node, "Node");
    run("node:setScriptHandler(function() end)");
    engine_->close();
    EXPECT_EQ(engine_->getLuaState(), nullptr);
    EXPECT_EQ(engine_->runString("x = 1"), 0);
    EXPECT_EQ(engine_->runHandler(node->getScriptHandler(), 1), 0);
    EXPECT_FALSE(engine_->isFunctionHandler(node->getScriptHandler()));
    node->release();  // releases its handler on a closed engine
    AutoreleasePool::drain();
    // The state it pointed to is closed, so the fixture's helpers that use L_ must not be called
    // from here on.
    L_ = nullptr;
}

// Openers made for the tests: each appends its letter to the global ORDER; the last one refuses.
void appendOrder(lua_State* L, const char* letter) {
    lua_getglobal(L, "ORDER");
    const char* before = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pushfstring(L, "%s%s", before, letter);
    lua_setglobal(L, "ORDER");
    lua_pop(L, 1);
}
int openA(lua_State* L) {
    appendOrder(L, "a");
    return 0;
}
int openB(lua_State* L) {
    appendOrder(L, "b");
    return 0;
}
// luaL_error does not return; the return only satisfies the signature.
int openRefusing(lua_State* L) { return luaL_error(L, "binding refused"); }

// A bound class has both a global table and a registry metatable under its name. Each lookup
// pushes exactly one value, nil if absent, so the global is at -2 and the metatable at -1.
bool hasClass(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    luaL_getmetatable(L, name);
    bool found = lua_istable(L, -2) && lua_istable(L, -1);
    lua_pop(L, 2);
    return found;
}

// Each case gets a new engine, so ORDER and the classes cannot leak from one to the next. These
// engines are never given to the manager; the unique_ptr deletes them at the end of each round.
TEST(LuaEngineOpenersTest, Script_EngineHasExactlyTheBindingsItIsMadeWith) {
    test::Harness harness;
    struct Case {
        const char* name;
        std::vector<LuaEngine::BindingOpener> openers;
        bool engineClasses;
        bool libraryClasses;
        const char* order;
    };
    // The last case puts the engine binding between the two test openers: the order must come out
    // as "ba" and the classes must still be there.
    const Case cases[] = {
        {"none", {}, false, false, ""},
        {"engine", {tolua_engine_open}, true, false, ""},
        {"engine and library", {tolua_engine_open, tolua_wyengine_open}, true, true, ""},
        {"in the given order", {openA, openB}, false, false, "ab"},
        {"in the other order", {openB, tolua_engine_open, openA}, true, false, "ba"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LuaEngine> engine(LuaEngine::create(c.openers));
        ASSERT_NE(engine, nullptr) << c.name;
        lua_State* L = engine->getLuaState();
        EXPECT_EQ(hasClass(L, "Node"), c.engineClasses) << c.name;
        EXPECT_EQ(hasClass(L, "Layer"), c.engineClasses) << c.name;
        EXPECT_EQ(hasClass(L, "WyRole"), c.libraryClasses) << c.name;
        EXPECT_EQ(hasClass(L, "WyDataTransStream"), c.libraryClasses) << c.name;
        lua_getglobal(L, "ORDER");
        EXPECT_EQ(std::string(lua_isstring(L, -1) ? lua_tostring(L, -1) : ""), c.order) << c.name;
        lua_pop(L, 1);
        // The basic libraries do not come from the openers: they must be there even with an empty
        // list.
        EXPECT_EQ(engine->runString("assert(string.len('x') == 1 and math.floor(1.5) == 1)"), 1) << c.name;
    }
}

// An opener that raises a Lua error or is null must make create return null and log the reason,
// even when a good opener stands before it in the list.
TEST(LuaEngineOpenersTest, Script_BadOpenerListMakesNoEngine) {
    test::Harness harness;
    setLogToStderr(false);
    struct Case {
        const char* name;
        std::vector<LuaEngine::BindingOpener> openers;
        const char* log;
    };
    const Case cases[] = {
        {"a binding raises an error", {tolua_engine_open, openRefusing}, "binding refused"},
        {"a null opener", {openA, nullptr}, "[lua] a binding opener is null"},
    };
    for (const Case& c : cases) {
        clearLog();
        EXPECT_EQ(LuaEngine::create(c.openers), nullptr) << c.name;
        EXPECT_TRUE(logContains(c.log)) << c.name;
    }
    setLogToStderr(true);
}

}  // namespace

// A handler may drop its own registration, or the node that owns it, while it is running. The
// running function must still finish, and its id must be free afterwards.
TEST_F(ScriptTest, Script_HandlerMayReplaceItselfOrDestroyItsNode) {
    struct Case {
        const char* name;
        const char* body;  // the handler's body; `node` holds the only reference
        int result;
        const char* log;
        bool nodeAlive;
    };
    const std::vector<Case> cases = {
        {"replaces itself", "node:setScriptHandler(function() seen = 'second' end) seen = 'first'", 1, nullptr, true},
        {"destroys its node", "node:release() seen = 'released'", 1, nullptr, false},
        {"destroys its node, then uses it", "node:release() seen = 'used' node:getScriptHandler()", 0, "invalid 'self'",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made with new rather than create(), so it is not left to the autorelease pool. A
        // node:release() in the script therefore destroys it at once, in the middle of the
        // handler.
        Node* node = new Node();
        pushGlobal("node", node, "Node");
        run(std::string("seen = nil node:setScriptHandler(function() ") + c.body + " end)");
        // Kept in a local because in two of the cases the node no longer exists after the run and
        // must not be asked for it.
        const int h = node->getScriptHandler();
        ASSERT_GT(h, 0);
        clearLog();
        // When the node goes away inside the run, its handler is released while it runs.
        EXPECT_EQ(engine_->runHandler(h, 1), c.result) << lastLog();
        if (c.log) {
            EXPECT_TRUE(logContains(c.log)) << lastLog();
        }
        // seen was reset to nil before the run, so any text shows that the handler went on past
        // the replacement or release.
        EXPECT_NE(globalString("seen"), "<not a string>");
        EXPECT_FALSE(engine_->isFunctionHandler(h));  // released in every case
        // In the other cases the pointer is dangling by now, so only a surviving node is touched
        // and given up.
        if (c.nodeAlive) {
            node->setScriptHandler(0);
            node->release();
        }
        // Collecting now clears the old script values before the next round, whose node may be
        // placed at the same address.
        run("node = nil collectgarbage()");
    }
}
