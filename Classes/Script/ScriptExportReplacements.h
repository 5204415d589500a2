// What the scriptexport binding needs besides the native headers: the functions that exist only
// for scripts, the values computed at registration, and hand-written bodies for functions the
// generator gets wrong (each defines the generator's TOLUA_DISABLE_ name, so the generated body is
// left out). Included only by the generated binding.
#pragma once
#include <algorithm>
#include <memory>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyRadioButton.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyText.h"
#include "Game/src/stringObj.h"
#include "Items/ItemCtrl.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Pets/PetSystem.h"
#include "Pets/RankSystem.h"
#include "Quests/TaskEventSystem.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "Script/ScriptConstants.h"
#include "ScriptSupport/UIEditorParser.h"
#include "ScriptSupport/UIParser.h"
#include "Social/ChatController.h"
#include "Social/FriendSystem.h"
#include "Social/TeamSystem.h"
#include "World/AroundPlayerList.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Player.h"
#include "World/PreLoadDat.h"
#include "World/ScriptDeferral.h"
#include "WyString.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ToluaHost.h"
#include "scene2d/Types.h"

// The engine library's string is also published under its namespaced script name.
namespace WyEngine {
using ::WyString;
}  // namespace WyEngine

namespace scriptexport {

// 15 on device type 6, else 15 x the design width factor x the content scale, truncated.
inline int defaultFontSize() {
    if (currentDeviceType() == 6) return 15;
    float size = 15.0f * getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor();
    return static_cast<int>(size);
}

inline double halfWindowWidth() {
    return static_cast<double>(scene2d::Director::getInstance()->getWindowSize().width * 0.5f);
}

inline double halfWindowHeight() {
    return static_cast<double>(scene2d::Director::getInstance()->getWindowSize().height * 0.5f);
}

inline const char* getDefaultFontName() { return "Arial"; }

// The text of the key (the key itself when missing); makes the text tables when absent.
inline const char* ltParser(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

inline float getFontSize(float size) {
    if (currentDeviceType() == 6) return size;
    return size * getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor();
}

inline scene2d::Color4B colorWhite() { return {255, 255, 255, 255}; }
inline scene2d::Color4B colorBlack() { return {30, 43, 55, 255}; }
inline scene2d::Color4B colorRed() { return {254, 95, 106, 255}; }
inline scene2d::Color4B colorGreen() { return {145, 221, 12, 255}; }
inline scene2d::Color4B colorYellow() { return {247, 213, 76, 255}; }
inline scene2d::Color4B colorOrange() { return colorYellow(); }
inline scene2d::Color4B colorPurple() { return {249, 104, 227, 255}; }
inline scene2d::Color4B colorBlue() { return {165, 177, 191, 255}; }
inline scene2d::Color4B colorGray() { return {134, 134, 134, 255}; }
inline scene2d::Color4B colorTransparent() { return {0, 0, 0, 0}; }
inline scene2d::Color4B colorWndBg() { return {0, 0, 0, 160}; }

// What a collector does with an object the script owns: an engine object (a digit node, a string
// list, a scroll tip, a string) may be held by a parent or a native holder as well, so the script
// gives up its one reference; a parser and a plain value are deleted.
template <class T>
inline void scriptDelete(T* object) {
    scene2d::tolua_host::destroy(object);
}
inline void scriptDelete(UIParser* parser) { delete parser; }

}  // namespace scriptexport

#undef Mtolua_delete
#define Mtolua_delete(EXP) scriptexport::scriptDelete(EXP)

using namespace scriptexport;

namespace scriptexport {

inline void registerConstants(lua_State* L) {
    registerScriptConstants(L, defaultFontSize(), halfWindowWidth(), halfWindowHeight());
}

// An NPC from a map layer look-up is passed where an engine object or a map object is expected; a
// node (of any node class) where the namespaced node name is expected (UIEditorParser:getIDList).
inline void registerTypeBases(lua_State* L) {
    host_add_super(L, "Npc", "MapObject");
    host_add_super(L, "WyNode", "WyEngine::WyNode");
}

}  // namespace scriptexport

// scene:processMapInfo(object): only a message stream is read.
#define TOLUA_DISABLE_tolua_scriptexport_GameScene_processMapInfo00
static int tolua_scriptexport_GameScene_processMapInfo00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "GameScene", 0, &err) || !tolua_isusertype(L, 2, "Ref", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'processMapInfo'.", &err);
        return 0;
    }
    auto* self = static_cast<GameScene*>(tolua_tousertype(L, 1, 0));
    auto* object = static_cast<scene2d::Ref*>(tolua_tousertype(L, 2, 0));
    if (!self) tolua_error(L, "invalid 'self' in function 'processMapInfo'", nullptr);
    self->processMapInfo(dynamic_cast<WyDataTransStream*>(object));
    return 0;
}

// The list-delegate base of a map layer or a nearby-player list, for passing where a
// StringListDelegate is expected.
template <class T>
int pushListDelegateBase(lua_State* L, const char* type) {
    auto* self = static_cast<T*>(tolua_tousertype(L, 1, 0));
    if (!self) tolua_error(L, "invalid 'self' in accessing variable '__StringListDelegate__'", nullptr);
    (void)type;
    host_pushusertype(L, static_cast<StringListDelegate*>(self), "StringListDelegate");
    return 1;
}

#define TOLUA_DISABLE_tolua_get_MapLayer___StringListDelegate__
static int tolua_get_MapLayer___StringListDelegate__(lua_State* L) {
    return pushListDelegateBase<MapLayer>(L, "MapLayer");
}

#define TOLUA_DISABLE_tolua_get_AroundPlayerList___StringListDelegate__
static int tolua_get_AroundPlayerList___StringListDelegate__(lua_State* L) {
    return pushListDelegateBase<AroundPlayerList>(L, "AroundPlayerList");
}

// layer.m_curClickPlayer: the pointer is not retained, so it is given only while the player is
// still on the layer.
#define TOLUA_DISABLE_tolua_get_MapLayer_m_curClickPlayer_ptr
static int tolua_get_MapLayer_m_curClickPlayer_ptr(lua_State* L) {
    auto* self = static_cast<MapLayer*>(tolua_tousertype(L, 1, 0));
    if (!self) tolua_error(L, "invalid 'self' in accessing variable 'm_curClickPlayer'", nullptr);
    Player* player = self->m_curClickPlayer;
    scene2d::Array* players = self->getArrayOfPlayer();
    if (!player || !players || !players->contains(player)) player = nullptr;
    host_pushusertype(L, player, "Player");
    return 1;
}

// self:deepCopy(src [, out [, len]]): the copied characters and their length; the native copy is
// freed once the script has its own.
#define TOLUA_DISABLE_tolua_scriptexport_WyString_deepCopy00
static int tolua_scriptexport_WyString_deepCopy00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "WyString", 0, &err) ||
        (tolua_isvaluenil(L, 2, &err) || !tolua_isusertype(L, 2, "const WyString", 0, &err)) ||
        !tolua_isstring(L, 3, 1, &err) || !tolua_isnumber(L, 4, 1, &err) || !tolua_isnoobj(L, 5, &err)) {
        tolua_error(L, "#ferror in function 'deepCopy'.", &err);
        return 0;
    }
    auto* self = static_cast<WyString*>(tolua_tousertype(L, 1, 0));
    const auto* src = static_cast<const WyString*>(tolua_tousertype(L, 2, 0));
    if (!self) tolua_error(L, "invalid 'self' in function 'deepCopy'", nullptr);
    char* out = nullptr;
    int len = 0;
    WyString::deepCopy(*src, out, len);
    std::unique_ptr<char[]> copy(out);
    lua_pushlstring(L, copy.get(), static_cast<size_t>(len));
    lua_pushnumber(L, static_cast<lua_Number>(len));
    return 2;
}

// chat:getEditText(): the edit box's text as a script string.
#define TOLUA_DISABLE_tolua_scriptexport_ChatController_getEditText00
static int tolua_scriptexport_ChatController_getEditText00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ChatController", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'getEditText'.", &err);
        return 0;
    }
    auto* self = static_cast<ChatController*>(tolua_tousertype(L, 1, 0));
    if (!self) tolua_error(L, "invalid 'self' in function 'getEditText'", nullptr);
    const WyString text = self->getEditText();
    lua_pushlstring(L, text.getData(), static_cast<size_t>(text.length()));
    return 1;
}

// MapLayer.serverLine = n: the generator casts the number to a signed char; the line keeps the
// number's low 8 bits.
#define TOLUA_DISABLE_tolua_set_MapLayer_unsigned_serverLine
static int tolua_set_MapLayer_unsigned_serverLine(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnumber(L, 2, 0, &err)) tolua_error(L, "#vinvalid type in variable assignment.", &err);
    MapLayer::serverLine = static_cast<unsigned char>(static_cast<unsigned long long>(host_tointeger(L, 2, 0)) & 0xFF);
    return 0;
}

// UIEditorParser:purgeSingleton(): the scripts' purge leaves the parser alive (a script may still
// hold it); only the shared pointer goes.
#define TOLUA_DISABLE_tolua_scriptexport_UIEditorParser_purgeSingleton00
static int tolua_scriptexport_UIEditorParser_purgeSingleton00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "UIEditorParser", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'purgeSingleton'.", &err);
        return 0;
    }
    UIEditorParser::forgetSingleton();
    return 0;
}

namespace scriptexport {

// A handler given as a number is a registry reference the script keeps using. The widget gets a
// reference of its own to the same function, so releasing one never frees the other holder's; a
// number that refers to no function is refused and the widget keeps what it had.
template <class Widget, void (Widget::*Set)(int)>
int setNumberHandler(lua_State* L, const char* type, const char* refusedCheck, const char* nullSelf) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, refusedCheck, &err);
        return 0;
    }
    auto* self = static_cast<Widget*>(tolua_tousertype(L, 1, 0));
    if (!self) tolua_error(L, nullSelf, nullptr);
    const int reference = static_cast<int>(host_tointeger(L, 2, 0));
    if (reference <= 0) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    (self->*Set)(luaL_ref(L, LUA_REGISTRYINDEX));
    return 0;
}

// The link record a script hands to a link button: at most one stringObj, and never more bytes
// than the user data holds. A value of the stringObj type gives its record; other typed values
// hold pointers and give nothing. Returns the bytes to copy from `record`.
inline unsigned scriptLinkRecord(lua_State* L, int index, unsigned size, const void*& record) {
    unsigned n = std::min<unsigned>(size, sizeof(WyEngine::stringObj));
    record = nullptr;
    // light user data has no length to read within
    if (lua_type(L, index) != LUA_TUSERDATA) return 0;
    record = lua_touserdata(L, index);
    tolua_Error err;
    if (tolua_isusertype(L, index, "stringObj", 0, &err)) {
        record = tolua_tousertype(L, index, nullptr);
        return record ? n : 0;
    }
    if (lua_getmetatable(L, index)) {
        lua_pop(L, 1);
        record = nullptr;
        return 0;
    }
    return std::min<unsigned>(n, static_cast<unsigned>(lua_objlen(L, index)));
}

}  // namespace scriptexport

#define TOLUA_DISABLE_tolua_scriptexport_WyRadioButton_luaSetSelectorOnClicked00
static int tolua_scriptexport_WyRadioButton_luaSetSelectorOnClicked00(lua_State* L) {
    return scriptexport::setNumberHandler<WyEngine::WyRadioButton, &WyEngine::WyRadioButton::luaSetSelectorOnClicked>(
        L, "WyRadioButton", "#ferror in function 'luaSetSelectorOnClicked'.",
        "invalid 'self' in function 'luaSetSelectorOnClicked'");
}

#define TOLUA_DISABLE_tolua_scriptexport_WyRadioGroup_luaSetSelectorOnEvent00
static int tolua_scriptexport_WyRadioGroup_luaSetSelectorOnEvent00(lua_State* L) {
    return scriptexport::setNumberHandler<WyEngine::WyRadioGroup, &WyEngine::WyRadioGroup::luaSetSelectorOnEvent>(
        L, "WyRadioGroup", "#ferror in function 'luaSetSelectorOnEvent'.",
        "invalid 'self' in function 'luaSetSelectorOnEvent'");
}

// self:addTextButton(text, colour, record, size) and the two addImageButton forms: the button
// copies what scriptLinkRecord allows of the record.
#define TOLUA_DISABLE_tolua_scriptexport_WyText_addTextButton00
static int tolua_scriptexport_WyText_addTextButton00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "WyText", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        (host_isvaluenil(L, 3, &err) || !tolua_isusertype(L, 3, "const Color4B", 0, &err)) ||
        !tolua_isuserdata(L, 4, 0, &err) || !tolua_isnumber(L, 5, 0, &err) || !tolua_isnoobj(L, 6, &err)) {
        tolua_error(L, "#ferror in function 'addTextButton'.", &err);
        return 0;
    }
    auto* self = static_cast<WyText*>(tolua_tousertype(L, 1, 0));
    const char* text = tolua_tostring(L, 2, 0);
    const auto* colour = static_cast<const Color4B*>(tolua_tousertype(L, 3, 0));
    const void* record = nullptr;
    const unsigned size = scriptLinkRecord(L, 4, static_cast<unsigned>(host_tointeger(L, 5, 0)), record);
    if (!self) tolua_error(L, "invalid 'self' in function 'addTextButton'", nullptr);
    self->addTextButton(text, *colour, record, size);
    return 0;
}

#define TOLUA_DISABLE_tolua_scriptexport_WyText_addImageButton00
static int tolua_scriptexport_WyText_addImageButton00(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "WyText", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isuserdata(L, 3, 0, &err) || !tolua_isnumber(L, 4, 0, &err) || !tolua_isnoobj(L, 5, &err)) {
        tolua_error(L, "#ferror in function 'addImageButton'.", &err);
        return 0;
    }
    auto* self = static_cast<WyText*>(tolua_tousertype(L, 1, 0));
    const char* image = tolua_tostring(L, 2, 0);
    const void* record = nullptr;
    const unsigned size = scriptLinkRecord(L, 3, static_cast<unsigned>(host_tointeger(L, 4, 0)), record);
    if (!self) tolua_error(L, "invalid 'self' in function 'addImageButton'", nullptr);
    self->addImageButton(image, record, size);
    return 0;
}

#define TOLUA_DISABLE_tolua_scriptexport_WyText_addImageButton01
static int tolua_scriptexport_WyText_addImageButton01(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "WyText", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        (host_isvaluenil(L, 3, &err) || !tolua_isusertype(L, 3, "const Rect", 0, &err)) ||
        !tolua_isuserdata(L, 4, 0, &err) || !tolua_isnumber(L, 5, 0, &err) || !tolua_isnoobj(L, 6, &err)) {
        return tolua_scriptexport_WyText_addImageButton00(L);
    }
    auto* self = static_cast<WyText*>(tolua_tousertype(L, 1, 0));
    const char* image = tolua_tostring(L, 2, 0);
    const auto* rect = static_cast<const Rect*>(tolua_tousertype(L, 3, 0));
    const void* record = nullptr;
    const unsigned size = scriptLinkRecord(L, 4, static_cast<unsigned>(host_tointeger(L, 5, 0)), record);
    if (!self) tolua_error(L, "invalid 'self' in function 'addImageButton'", nullptr);
    self->addImageButton(image, *rect, record, size);
    return 0;
}

// s[i] and s:getChar(i): the byte at i as a number 0-255 (0 outside the text).
namespace scriptexport {
inline int pushByteAt(lua_State* L, const char* refused, const char* nullSelf) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "WyString", 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, refused, &err);
        return 0;
    }
    auto* self = static_cast<WyString*>(tolua_tousertype(L, 1, 0));
    const long long index = host_tointeger(L, 2, 0);
    if (!self) tolua_error(L, nullSelf, nullptr);
    unsigned char byte = 0;
    if (index >= 0 && index < self->length()) byte = static_cast<unsigned char>(self->getChar(static_cast<int>(index)));
    lua_pushnumber(L, static_cast<lua_Number>(byte));
    return 1;
}
}  // namespace scriptexport

#define TOLUA_DISABLE_tolua_scriptexport_WyString_getChar00
static int tolua_scriptexport_WyString_getChar00(lua_State* L) {
    return scriptexport::pushByteAt(L, "#ferror in function 'getChar'.", "invalid 'self' in function 'getChar'");
}

#define TOLUA_DISABLE_tolua_scriptexport_WyString__geti00
static int tolua_scriptexport_WyString__geti00(lua_State* L) {
    return scriptexport::pushByteAt(L, "#ferror in function '.geti'.", "invalid 'self' in function '.geti'");
}

namespace scriptexport {

// Class:purgeSingleton() from a script: the purge itself happens at once (the shared pointer is
// null, so a later getSingleton makes a new instance), but during a script run the instance is
// freed only at the next frame, so a native caller below the script never resumes on freed memory.
template <class T>
int purgeAfterTheRun(lua_State* L, const char* type) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'purgeSingleton'.", &err);
        return 0;
    }
    T* old = T::_singleton;
    if (!old) return 0;
    scene2d::RefPtr<T> held(old);
    T::purgeSingleton();
    // The queued call holds the last reference; it goes when the call has run (or is dropped).
    deferDuringScriptRun([held] {});
    return 0;
}

}  // namespace scriptexport

#define TOLUA_DISABLE_tolua_scriptexport_LuaData_purgeSingleton00
static int tolua_scriptexport_LuaData_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<LuaData>(L, "LuaData");
}

#define TOLUA_DISABLE_tolua_scriptexport_LuaReCall_purgeSingleton00
static int tolua_scriptexport_LuaReCall_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<LuaReCall>(L, "LuaReCall");
}

#define TOLUA_DISABLE_tolua_scriptexport_Hero_purgeSingleton00
static int tolua_scriptexport_Hero_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<Hero>(L, "Hero");
}

#define TOLUA_DISABLE_tolua_scriptexport_PetSystem_purgeSingleton00
static int tolua_scriptexport_PetSystem_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<PetSystem>(L, "PetSystem");
}

#define TOLUA_DISABLE_tolua_scriptexport_PreLoadDat_purgeSingleton00
static int tolua_scriptexport_PreLoadDat_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<PreLoadDat>(L, "PreLoadDat");
}

#define TOLUA_DISABLE_tolua_scriptexport_WyActivityIndicator_purgeSingleton00
static int tolua_scriptexport_WyActivityIndicator_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<WyEngine::WyActivityIndicator>(L, "WyActivityIndicator");
}

#define TOLUA_DISABLE_tolua_scriptexport_SetEquipmentCtrl_purgeSingleton00
static int tolua_scriptexport_SetEquipmentCtrl_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<SetEquipmentCtrl>(L, "SetEquipmentCtrl");
}

#define TOLUA_DISABLE_tolua_scriptexport_ControllerFactory_purgeSingleton00
static int tolua_scriptexport_ControllerFactory_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<ControllerFactory>(L, "ControllerFactory");
}

#define TOLUA_DISABLE_tolua_scriptexport_TaskEventSystem_purgeSingleton00
static int tolua_scriptexport_TaskEventSystem_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<TaskEventSystem>(L, "TaskEventSystem");
}

#define TOLUA_DISABLE_tolua_scriptexport_ItemCtrl_purgeSingleton00
static int tolua_scriptexport_ItemCtrl_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<ItemCtrl>(L, "ItemCtrl");
}

#define TOLUA_DISABLE_tolua_scriptexport_FriendSystem_purgeSingleton00
static int tolua_scriptexport_FriendSystem_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<FriendSystem>(L, "FriendSystem");
}

#define TOLUA_DISABLE_tolua_scriptexport_TeamSystem_purgeSingleton00
static int tolua_scriptexport_TeamSystem_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<TeamSystem>(L, "TeamSystem");
}

#define TOLUA_DISABLE_tolua_scriptexport_StoreCtrl_purgeSingleton00
static int tolua_scriptexport_StoreCtrl_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<StoreCtrl>(L, "StoreCtrl");
}

#define TOLUA_DISABLE_tolua_scriptexport_RankSystem_purgeSingleton00
static int tolua_scriptexport_RankSystem_purgeSingleton00(lua_State* L) {
    return scriptexport::purgeAfterTheRun<RankSystem>(L, "RankSystem");
}
