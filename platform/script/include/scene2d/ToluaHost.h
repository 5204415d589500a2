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

// Registry field: owner (light user data) -> set of member addresses given to scripts.
constexpr const char* kHostMembersKey = "host_members";

// A reference into `owner` (a member one of its operations returned): when the owner is an engine
// object, the script's value is forgotten with the owner, as the owner's own values are.
template <class O, class T>
void host_pushmember(lua_State* L, O* owner, T* member, const char* type) {
    void* address = const_cast<void*>(static_cast<const void*>(member));
    tolua_pushusertype(L, address, type);
    if constexpr (std::is_base_of<scene2d::Ref, O>::value) {
        if (!owner || !member) return;
        scene2d::tolua_host::reached(owner);
        // keyed as the destruction reports it: the engine object's own address
        const void* key = static_cast<const scene2d::Ref*>(owner);
        lua_getfield(L, LUA_REGISTRYINDEX, kHostMembersKey);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, LUA_REGISTRYINDEX, kHostMembersKey);
        }
        lua_pushlightuserdata(L, const_cast<void*>(key));
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlightuserdata(L, const_cast<void*>(key));
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_pushlightuserdata(L, address);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 2);
    }
}

// Registry field: a weak-keyed set of the script values made by a binding's new or new_local.
constexpr const char* kHostMadeKey = "host_made";

// Marks the value on the top of the stack as made by the script (new, new_local).
inline void host_mark_made(lua_State* L) {
    if (!lua_isuserdata(L, -1)) return;
    lua_getfield(L, LUA_REGISTRYINDEX, kHostMadeKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kHostMadeKey);
    }
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Every script value bound to the pointer now holds null and is no longer found for it.
inline void host_forget_values(lua_State* L, void* object) {
    auto forgetIn = [&](int table) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, table);
        if (lua_isuserdata(L, -1)) {
            *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, table);
        }
        lua_pop(L, 1);
    };
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_ubox");
    if (lua_istable(L, -1)) forgetIn(lua_gettop(L));
    lua_pop(L, 1);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, -2);
            if (lua_istable(L, -1)) forgetIn(lua_gettop(L));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

// A binding's delete (self at position 1): gives back the reference the script got from new or
// new_local, once; a value the script does not own (a factory's or a native holder's object) is
// left alone.
template <class T>
void host_delete(lua_State* L, T* self) {
    bool made = false, owned = false;
    lua_getfield(L, LUA_REGISTRYINDEX, kHostMadeKey);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 1);
        lua_rawget(L, -2);
        made = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (made) {
            lua_pushvalue(L, 1);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, static_cast<void*>(self));
        lua_rawget(L, -2);
        owned = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (owned) {  // the collector must not give it back a second time
            lua_pushlightuserdata(L, static_cast<void*>(self));
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    if (!made && !owned) return;
    host_forget_values(L, static_cast<void*>(self));
    scene2d::tolua_host::destroy(self);
}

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

// tolua_isvaluenil that also finds a script value whose object is gone (it holds a null pointer).
inline int host_isvaluenil(lua_State* L, int lo, tolua_Error* err) {
    if (lua_gettop(L) < (lo < 0 ? -lo : lo)) return 0;  // an absent optional argument
    bool empty = lua_isnil(L, lo);
    if (!empty && lua_type(L, lo) == LUA_TUSERDATA && lua_objlen(L, lo) >= sizeof(void*))
        empty = *static_cast<void**>(lua_touserdata(L, lo)) == nullptr;
    if (!empty) return 0;
    err->index = lo;
    err->array = 0;
    err->type = "value";
    return 1;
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

// Gives the type's plain and const metatables `collector` where they have none of their own, so a
// copy made with new is not freed by tolua++'s default collector (free()).
inline void host_ensure_collector(lua_State* L, const char* type, lua_CFunction collector) {
    for (int form = 0; form < 2; ++form) {
        if (form == 0) {
            luaL_getmetatable(L, type);
        } else {
            lua_pushstring(L, "const ");
            lua_pushstring(L, type);
            lua_concat(L, 2);
            lua_rawget(L, LUA_REGISTRYINDEX);
        }
        if (lua_istable(L, -1)) {
            lua_pushstring(L, ".collector");
            lua_rawget(L, -2);
            bool has = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!has) {
                lua_pushstring(L, ".collector");
                lua_pushcfunction(L, collector);
                lua_rawset(L, -3);
            }
        }
        lua_pop(L, 1);
    }
}

// Lets values of a type name that has no class pass the argument checks of `base` (and, once the
// lists are completed, of its bases), in the plain and the const forms.
inline void host_add_super(lua_State* L, const char* type, const char* base) {
    for (int form = 0; form < 2; ++form) {
        lua_pushstring(L, "tolua_super");
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushstring(L, form ? "const " : "");
        lua_pushstring(L, type);
        lua_concat(L, 2);
        lua_rawget(L, LUA_REGISTRYINDEX);  // the type's metatable
        if (!lua_istable(L, -1) || !lua_istable(L, -2)) {
            lua_pop(L, 2);
            continue;
        }
        lua_pushvalue(L, -1);
        lua_rawget(L, -3);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_rawset(L, -5);
        }
        lua_pushstring(L, form ? "const " : "");
        lua_pushstring(L, base);
        lua_concat(L, 2);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 3);
    }
}

// tolua++ copies a base's list of bases into a class when the class is registered, so a class
// registered before its base misses the base's own bases. Completes every list (to a fixed point).
inline void host_complete_supers(lua_State* L) {
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    int supers = lua_gettop(L);
    for (bool changed = true; changed;) {
        changed = false;
        lua_pushnil(L);
        while (lua_next(L, supers)) {  // key: a metatable, value: its set of base names
            int own = lua_gettop(L);
            lua_newtable(L);  // the names to add, merged after the walk of `own`
            int add = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, own)) {
                lua_pop(L, 1);
                if (lua_type(L, -1) != LUA_TSTRING) continue;
                lua_pushvalue(L, -1);
                lua_rawget(L, LUA_REGISTRYINDEX);  // the base's metatable
                lua_rawget(L, supers);             // the base's own set
                if (lua_istable(L, -1)) {
                    int theirs = lua_gettop(L);
                    lua_pushnil(L);
                    while (lua_next(L, theirs)) {
                        lua_pop(L, 1);
                        lua_pushvalue(L, -1);
                        lua_rawget(L, own);
                        bool known = !lua_isnil(L, -1);
                        lua_pop(L, 1);
                        if (!known) {
                            lua_pushvalue(L, -1);
                            lua_pushboolean(L, 1);
                            lua_rawset(L, add);
                        }
                    }
                }
                lua_pop(L, 1);
            }
            lua_pushnil(L);
            while (lua_next(L, add)) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, own);
                changed = true;
            }
            lua_pop(L, 2);  // add, own
        }
    }
    lua_pop(L, 1);
}
