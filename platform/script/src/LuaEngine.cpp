#include "scene2d/LuaEngine.h"

#include <string>

#include "lualib.h"
#include "scene2d/FileUtils.h"
#include "scene2d/Log.h"
#include "scene2d/ToluaHost.h"
#include "tolua++.h"

namespace scene2d {

namespace {

constexpr unsigned char kPrecompiledMark = 27;  // first byte of a precompiled chunk
constexpr int kMaxTracebackFrames = 12;
char uboxCacheKey;  // registry key of the cached list of tolua++ object tables
char tracebackKey;  // registry key of the message handler

bool isPrecompiled(const char* data, size_t size) {
    return size > 0 && static_cast<unsigned char>(data[0]) == kPrecompiledMark;
}

// Text of the error value at `index`, whatever its type.
std::string describeError(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        return std::string(s, len);
    }
    if (luaL_callmeta(L, index, "__tostring")) {
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object with a broken __tostring)";
        lua_pop(L, 1);
        return text;
    }
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Message handler of every protected call: the error text followed by a one-line traceback.
int traceback(lua_State* L) {
    std::string text = describeError(L, 1);
    text += " (traceback:";
    lua_Debug ar;
    int frames = 0;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (frames == kMaxTracebackFrames) {
            text += " ...";
            break;
        }
        lua_getinfo(L, "Snl", &ar);
        text += frames == 0 ? " " : "; ";
        text += ar.short_src;
        if (ar.currentline > 0) text += ":" + std::to_string(ar.currentline);
        if (*ar.what == 'm') {
            text += " in main chunk";
        } else if (ar.name) {
            text += std::string(" in function '") + ar.name + "'";
        } else if (*ar.what != 'C') {
            text += " in function <" + std::string(ar.short_src) + ":" + std::to_string(ar.linedefined) + ">";
        }
        ++frames;
    }
    text += ")";
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// loadstring(s [, chunkname]) for text chunks only.
int loadStringText(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* name = luaL_optstring(L, 2, s);
    if (isPrecompiled(s, len)) {
        lua_pushnil(L);
        lua_pushstring(L, "precompiled chunks are not accepted");
        return 2;
    }
    if (luaL_loadbuffer(L, s, len, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// load(reader [, chunkname]) for text chunks only: the pieces are gathered, then checked.
int loadReaderText(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 2);
    lua_pushstring(L, name);
    lua_replace(L, 2);
    std::string code;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            lua_pushstring(L, "reader function must return a string");
            return 2;
        }
        size_t n = 0;
        const char* piece = lua_tolstring(L, -1, &n);
        if (n == 0) {
            lua_pop(L, 1);
            break;
        }
        code.append(piece, n);
        lua_pop(L, 1);
    }
    lua_pushlstring(L, code.data(), code.size());
    lua_replace(L, 1);
    return loadStringText(L);
}

void openLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// The libraries scripts get: base without file access, table, string without dump, math and a
// clock-only os; then tolua++ and the bindings of the list passed as the light userdata.
int openLibraries(lua_State* L) {
    const auto& openers = *static_cast<const std::vector<LuaEngine::BindingOpener>*>(lua_touserdata(L, 1));
    openLibrary(L, luaopen_base, "");
    openLibrary(L, luaopen_table, LUA_TABLIBNAME);
    openLibrary(L, luaopen_string, LUA_STRLIBNAME);
    openLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(L, luaopen_os, LUA_OSLIBNAME);

    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, loadReaderText);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, loadStringText);
    lua_setglobal(L, "loadstring");

    lua_getglobal(L, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);

    lua_getglobal(L, LUA_OSLIBNAME);
    lua_newtable(L);
    for (const char* keep : {"time", "clock", "date", "difftime"}) {
        lua_getfield(L, -2, keep);
        lua_setfield(L, -2, keep);
    }
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_pop(L, 1);
    // The opened modules were also recorded for `require`, which scripts do not have.
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "_LOADED");

    lua_pushlightuserdata(L, &tracebackKey);
    lua_pushcfunction(L, traceback);
    lua_rawset(L, LUA_REGISTRYINDEX);

    tolua_open(L);
    for (LuaEngine::BindingOpener opener : openers) opener(L);
    return 0;
}

// Collects every tolua++ object table ("tolua_ubox" of the registry and of each class metatable)
// into registry[&uboxCacheKey], with tolua++'s ownership table at index 0.
int collectUboxTables(lua_State* L) {
    lua_newtable(L);  // set of tables seen
    int seen = lua_gettop(L);
    lua_newtable(L);  // the list
    int list = lua_gettop(L);
    int n = 0;
    auto add = [&](int index) {
        lua_pushvalue(L, index);
        lua_rawget(L, seen);
        bool known = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (known) return;
        lua_pushvalue(L, index);
        lua_pushboolean(L, 1);
        lua_rawset(L, seen);
        lua_pushvalue(L, index);
        lua_rawseti(L, list, ++n);
    };
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_ubox");
    if (lua_istable(L, -1)) add(lua_gettop(L));
    lua_pop(L, 1);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, -2);
            if (lua_istable(L, -1)) add(lua_gettop(L));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    lua_rawseti(L, list, 0);
    lua_pushlightuserdata(L, &uboxCacheKey);
    lua_pushvalue(L, list);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

int panic(lua_State* L) {
    log("[lua] unprotected error: %s", lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no message)");
    return 0;
}

}  // namespace

LuaEngine* LuaEngine::create(const std::vector<BindingOpener>& openers) {
    for (BindingOpener opener : openers) {
        if (!opener) {
            log("[lua] a binding opener is null; no engine is made");
            return nullptr;
        }
    }
    LuaEngine* engine = new LuaEngine();
    if (!engine->open(openers)) {
        delete engine;
        return nullptr;
    }
    return engine;
}

LuaEngine::~LuaEngine() { close(); }

bool LuaEngine::open(const std::vector<BindingOpener>& openers) {
    state_ = luaL_newstate();
    if (!state_) {
        log("[lua] cannot create a Lua state");
        return false;
    }
    lua_atpanic(state_, panic);
    // lua_cpcall passes a pointer to non-const data; openLibraries only reads the list.
    if (lua_cpcall(state_, openLibraries, const_cast<std::vector<BindingOpener>*>(&openers)) != 0) {
        log("[lua] cannot open the libraries and bindings: %s", describeError(state_, -1).c_str());
        close();
        return false;
    }
    rebuildUboxCache();
    // The message handler stays at the bottom of the stack, where every call finds it.
    lua_pushcfunction(state_, traceback);
    return true;
}

void LuaEngine::close() {
    lua_State* L = state_;
    state_ = nullptr;
    if (L) lua_close(L);
}

void LuaEngine::rebuildUboxCache() {
    if (state_ && lua_cpcall(state_, collectUboxTables, nullptr) != 0) {
        log("[lua] cannot list the object tables: %s", describeError(state_, -1).c_str());
        lua_pop(state_, 1);
    }
}

bool LuaEngine::loadChunk(const char* data, unsigned long size, const char* chunkName) {
    if (isPrecompiled(data, size)) {
        log("[lua] %s: precompiled chunks are not accepted", chunkName);
        return false;
    }
    if (luaL_loadbuffer(state_, data, size, chunkName) != 0) {
        log("[lua] %s", describeError(state_, -1).c_str());
        lua_pop(state_, 1);
        return false;
    }
    return true;
}

int LuaEngine::call(int nargs) {
    lua_State* L = state_;
    if (depth_ == 0 && !uboxCacheFinal_) {
        // Every binding is open by the time the first script runs.
        uboxCacheFinal_ = true;
        rebuildUboxCache();
    }
    int base = lua_gettop(L) - nargs;  // the function's index
    // Inside a C function called by a script, or after someone emptied the stack, the handler
    // at the bottom is out of reach: put one below the function for this call.
    const bool atBottom = base > 1 && lua_tocfunction(L, 1) == traceback;
    if (!atBottom) {
        lua_pushlightuserdata(L, &tracebackKey);
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_insert(L, base);
    }
    ++depth_;
    int status = lua_pcall(L, nargs, 0, atBottom ? 1 : base);
    --depth_;
    if (status != 0) {
        log("[lua] %s", describeError(L, -1).c_str());
        lua_pop(L, 1);
    }
    if (!atBottom) lua_remove(L, base);
    return status == 0 ? 1 : 0;
}

int LuaEngine::runFile(const std::string& path) {
    if (!state_) return 0;
    unsigned long size = 0;
    unsigned char* data = FileUtils::getInstance()->readFile(path, "rb", &size);
    if (!data) {
        log("[lua] cannot read %s", path.c_str());
        return 0;
    }
    std::string chunkName = "@" + path;
    int top = lua_gettop(state_);
    int result = 0;
    if (loadChunk(reinterpret_cast<const char*>(data), size, chunkName.c_str())) result = call(0);
    delete[] data;
    lua_settop(state_, top);
    return result;
}

int LuaEngine::runString(const std::string& chunk) {
    if (!state_) return 0;
    int top = lua_gettop(state_);
    int result = 0;
    if (loadChunk(chunk.data(), chunk.size(), chunk.c_str())) result = call(0);
    lua_settop(state_, top);
    return result;
}

int LuaEngine::runGlobal(const std::string& name) {
    if (!state_) return 0;
    int top = lua_gettop(state_);
    lua_getglobal(state_, name.c_str());
    if (!lua_isfunction(state_, -1)) {
        log("[lua] global function '%s' is missing", name.c_str());
        lua_settop(state_, top);
        return 0;
    }
    int result = call(0);
    lua_settop(state_, top);
    return result;
}

int LuaEngine::pushHandler(int handler) {
    if (!state_) return 0;
    lua_rawgeti(state_, LUA_REGISTRYINDEX, handler);
    if (handler <= 0 || !lua_isfunction(state_, -1)) {
        log("[lua] handler %d is not a function", handler);
        lua_pop(state_, 1);
        return 0;
    }
    return 1;
}

int LuaEngine::runHandler(int handler) {
    if (!pushHandler(handler)) return 0;
    return call(0);
}

int LuaEngine::runHandler(int handler, int a) {
    if (!pushHandler(handler)) return 0;
    lua_pushinteger(state_, a);
    return call(1);
}

int LuaEngine::runHandler(int handler, int a, int b) {
    if (!pushHandler(handler)) return 0;
    lua_pushinteger(state_, a);
    lua_pushinteger(state_, b);
    return call(2);
}

int LuaEngine::runHandler(int handler, int a, const char* s) {
    if (!pushHandler(handler)) return 0;
    lua_pushinteger(state_, a);
    lua_pushstring(state_, s ? s : "");
    return call(2);
}

int LuaEngine::runHandler(int handler, int a, int b, int c) {
    if (!pushHandler(handler)) return 0;
    lua_pushinteger(state_, a);
    lua_pushinteger(state_, b);
    lua_pushinteger(state_, c);
    return call(3);
}

int LuaEngine::runHandler(int handler, int a, int b, const char* s) {
    if (!pushHandler(handler)) return 0;
    lua_pushinteger(state_, a);
    lua_pushinteger(state_, b);
    lua_pushstring(state_, s ? s : "");
    return call(3);
}

void LuaEngine::releaseHandler(int handler) {
    if (state_ && handler > 0) luaL_unref(state_, LUA_REGISTRYINDEX, handler);
}

bool LuaEngine::isFunctionHandler(int handler) {
    if (!state_ || handler <= 0) return false;
    lua_rawgeti(state_, LUA_REGISTRYINDEX, handler);
    bool isFunction = lua_isfunction(state_, -1);
    lua_pop(state_, 1);
    return isFunction;
}

void LuaEngine::onObjectDestroyed(void* object) {
    lua_State* L = state_;
    if (!L || !object) return;
    // Until the first script runs, bindings may still be opening: look at the registry again.
    if (!uboxCacheFinal_) rebuildUboxCache();
    int top = lua_gettop(L);
    lua_pushlightuserdata(L, &uboxCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        int list = lua_gettop(L);
        // References a script was given into the object's members go with it.
        lua_getfield(L, LUA_REGISTRYINDEX, kHostMembersKey);
        if (lua_istable(L, -1)) {
            int owners = lua_gettop(L);
            lua_pushlightuserdata(L, object);
            lua_rawget(L, owners);
            if (lua_istable(L, -1)) {
                int members = lua_gettop(L);
                lua_pushnil(L);
                // (walked afresh: a member's type may have made its object table after the cache)
                while (lua_next(L, members)) {
                    lua_pop(L, 1);
                    host_forget_values(L, lua_touserdata(L, -1));
                }
                lua_pushlightuserdata(L, object);
                lua_pushnil(L);
                lua_rawset(L, owners);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        for (int i = 1;; ++i) {
            lua_rawgeti(L, list, i);
            if (!lua_istable(L, -1)) break;
            lua_pushlightuserdata(L, object);
            lua_rawget(L, -2);
            if (lua_isuserdata(L, -1)) {
                // The script's value now holds null: using it raises "invalid 'self'".
                *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
                lua_pushlightuserdata(L, object);
                lua_pushnil(L);
                lua_rawset(L, -4);
            }
            lua_pop(L, 2);
        }
        // Nothing left for tolua++'s collector to delete a second time.
        lua_rawgeti(L, list, 0);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, object);
            lua_rawget(L, -2);
            bool owned = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (owned) {
                lua_pushlightuserdata(L, object);
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
        }
    }
    lua_settop(L, top);
}

}  // namespace scene2d
