// Hand-written bodies for functions of the scriptexport binding that the generator gets wrong;
// included only by the generated binding, which then leaves its own versions out.
#pragma once
#include <cstdlib>
#include <new>
#include <type_traits>

#include "Game/src/WyNode.h"
#include "scene2d/ToluaHost.h"

namespace scriptexport {

// Pushes a copy of a by-value result, owned by the script. Its class's collector frees it: the
// engine binding registers some value types (Size, Color4B) without a collector of their own, and
// tolua++ then releases them with free(), so those copies are made with malloc.
template <class T>
int pushOwnedValue(lua_State* L, const T& value, const char* type) {
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "only plain values are copied this way");
    bool hasCollector = false;
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, ".collector");
        lua_rawget(L, -2);
        hasCollector = lua_isfunction(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    void* object = nullptr;
    if (hasCollector) {
        object = new T(value);
    } else if ((object = std::malloc(sizeof(T))) != nullptr) {
        new (object) T(value);
    } else {
        return luaL_error(L, "out of memory for a '%s'", type);
    }
    tolua_pushusertype(L, object, type);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// self:getter() on a WyNode returning a plain value.
template <class T>
int nodeValueGetter(lua_State* L, T (*get)(const WyEngine::WyNode*), const char* type, const char* name) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "WyNode", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        lua_pushfstring(L, "#ferror in function '%s'.", name);
        tolua_error(L, lua_tostring(L, -1), &err);
        return 0;
    }
    auto* self = static_cast<WyEngine::WyNode*>(tolua_tousertype(L, 1, 0));
    if (!self) return luaL_error(L, "invalid 'self' in function '%s'", name);
    return pushOwnedValue(L, get(self), type);
}

}  // namespace scriptexport

#define TOLUA_DISABLE_tolua_scriptexport_WyNode_getBackgroundColor00
static int tolua_scriptexport_WyNode_getBackgroundColor00(lua_State* L) {
    return scriptexport::nodeValueGetter<scene2d::Color4B>(
        L, [](const WyEngine::WyNode* n) { return n->getBackgroundColor(); }, "Color4B", "getBackgroundColor");
}

#define TOLUA_DISABLE_tolua_scriptexport_WyNode_getContentSize00
static int tolua_scriptexport_WyNode_getContentSize00(lua_State* L) {
    return scriptexport::nodeValueGetter<scene2d::Size>(
        L, [](const WyEngine::WyNode* n) { return n->getContentSize(); }, "Size", "getContentSize");
}
