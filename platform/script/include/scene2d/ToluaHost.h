// Helpers the generated bindings call: function arguments as registry references, integer
// conversion through 64 bits, reference-aware deletion, and pushes that mark engine objects as
// reached by a script.
#pragma once

#include <cmath>
#include <type_traits>

#include "scene2d/Ref.h"
#include "scene2d/ScriptEngine.h"

namespace scene2d::tolua_host {

// Every object a script can hold passes here: engine objects are marked, so their destruction
// makes the script's values stale.
template <class T>
T* reached(T* object) {
    if constexpr (std::is_base_of<Ref, T>::value) {
        if (object) ScriptEngineManager::objectReachedScript(const_cast<std::remove_const_t<T>*>(object));
    }
    return object;
}

// What a binding's `delete` and collectors do: reference-counted engine objects give up the
// script's reference (others may still hold the object), everything else is deleted.
template <class T>
void destroy(T* object) {
    if constexpr (std::is_base_of<Ref, T>::value) {
        if (object) object->release();
    } else {
        delete object;
    }
}

}  // namespace scene2d::tolua_host

// (defined before tolua++.h, which keeps a definition made earlier)
#define Mtolua_delete(EXP) scene2d::tolua_host::destroy(EXP)
#define Mtolua_new(EXP) scene2d::tolua_host::reached(new EXP)

#include "tolua++.h"

// tolua_pushusertype for a typed pointer; the generated bindings push every pointer through it.
template <class T>
void host_pushusertype(lua_State* L, T* value, const char* type) {
    tolua_pushusertype(L, const_cast<void*>(static_cast<const void*>(scene2d::tolua_host::reached(value))), type);
}

#ifdef TOLUA_RELEASE
#error "The bindings rely on their argument checks; TOLUA_RELEASE must not be defined."
#endif

// Passes when position `lo` holds a function (nil refused), or is absent and `def` allows it.
inline int host_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (def && lua_gettop(L) < (lo < 0 ? -lo : lo)) return 1;
    if (lua_isfunction(L, lo)) return 1;
    err->index = lo;
    err->array = 0;
    err->type = type;
    return 0;
}

// A registry reference to the function at `lo` (the receiver owns it), or `def` when absent.
inline int host_ref_function(lua_State* L, int lo, int def) {
    if (!lua_isfunction(L, lo)) return def;
    lua_pushvalue(L, lo);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The number at `lo` truncated toward zero into 64 bits; NaN becomes 0, out-of-range values clamp.
inline long long host_tointeger(lua_State* L, int lo, long long def) {
    if (lua_gettop(L) < (lo < 0 ? -lo : lo)) return def;
    lua_Number n = lua_tonumber(L, lo);
    if (std::isnan(n)) return 0;
    if (n >= 9223372036854775807.0) return 9223372036854775807LL;
    if (n <= -9223372036854775808.0) return -9223372036854775807LL - 1;
    return static_cast<long long>(n);
}
