// Every function of interface.golden called from real Lua on live objects with nil, NaN, +-1e300
// and 2^32 in each argument position (the others well typed), and each overload with its own
// argument list. Run under the sanitizers, a finding fails the run; the exit hook is replaced.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/WyBaseScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "ScriptStateTest.h"
#include "World/Pet.h"
#include "host/Testing.h"
#include "lua.hpp"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "scene2d/ToluaHost.h"
#include "tolua++.h"

namespace {

using golden::Function;

using golden::callee;
using golden::classTable;
using golden::isConstructor;

// Script expressions that make a live object of each class (made afresh for every call, since a
// call may free what it was given). Classes missing here have no instance a script can reach.
const std::map<std::string, std::string>& makers() {
    // The keys serve two lookups: selfOf asks for the class of a method's receiver, value asks for
    // an argument word, which is why 'point' or 'node' stand beside the class names. The text on
    // the right is Lua source pasted into a chunk and run there. Player, MapObject and WyRole
    // share the Hero singleton, and the sweep_ names are globals that exist only after
    // pushNativeObjects has run.
    static const std::map<std::string, std::string> m = {
        {"WyCheckBox", "WyCheckBox:box()"},
        {"WyMessageBox", "WyMessageBox:boxWithContent('hi')"},
        {"WyProgressBar", "WyProgressBar:barWithType(0)"},
        {"TextParser", "TextParser:getSingleton()"},
        {"WyRadioButton", "WyRadioButton:button()"},
        {"WyRadioGroup", "WyRadioGroup:group()"},
        {"UIEditorParser", "UIEditorParser:new_local()"},
        {"Hero", "Hero:getSingleton()"},
        {"Player", "Hero:getSingleton()"},
        {"MapObject", "Hero:getSingleton()"},
        {"WyRole", "Hero:getSingleton()"},
        {"LuaData", "LuaData:getSingleton()"},
        {"LuaReCall", "LuaReCall:getSingleton()"},
        {"TitleAttribute", "Hero:getSingleton():getTitleAttribute()"},
        {"GameScene", "sweep_gameScene"},
        {"MapLayer", "sweep_mapLayer"},
        {"Pet", "sweep_pet"},
        {"TaskEventSystem", "TaskEventSystem:getSingleton()"},
        {"ItemCtrl", "ItemCtrl:getSingleton()"},
        {"ProgressBarEx", "ProgressBarEx:getProgressBarEx(0)"},
        {"SetEquipmentCtrl", "SetEquipmentCtrl:getSingleton()"},
        {"FriendSystem", "FriendSystem:getSingleton()"},
        {"TeamSystem", "TeamSystem:getSingleton()"},
        {"WyDigitNode", "WyDigitNode:getDigitNode('12', colorRed())"},
        {"StoreCtrl", "StoreCtrl:getSingleton()"},
        {"RankSystem", "RankSystem:getSingleton()"},
        {"StringList", "StringList:new_local()"},
        {"StringListDelegate", "sweep_mapLayer.__StringListDelegate__"},
        {"ConfirmationWindow", "ConfirmationWindow:getConfirmationWindow()"},
        {"PreLoadDat", "PreLoadDat:getSingleton()"},
        {"AroundPlayerList",
         "tolua.cast(ControllerFactory:getSingleton():generateControllerByTag(3695), 'AroundPlayerList')"},
        {"WyNavigationController", "getCurentSceneNavigationController()"},
        {"WyBaseScene", "WyBaseScene:getRunningScene()"},
        {"WyActivityIndicator", "WyActivityIndicator:getSingleton()"},
        {"WyAnimationNode", "WyAnimationNode:node()"},
        {"WyListBox", "WyListBox:boxWithWidthHeight(40, 40)"},
        {"WyDragNode", "WyDragNode:node()"},
        {"WyEdit", "WyEdit:edit()"},
        {"WyRoleNode", "WyRoleNode:node()"},
        {"WyScrollTip", "WyEngine.WyScrollTip:new_local()"},
        {"WyTable", "WyTable:table()"},
        {"WyTableCell", "WyTableCell:cell()"},
        {"WyTableBox", "WyTableBox:boxWithWidthHeight(40, 40)"},
        {"WyTextBox", "WyTextBox:boxWithWidthHeight(40, 40)"},
        {"WyText", "WyText:text()"},
        {"WyWindow", "WyWindow:window()"},
        {"WyWindowController", "WyWindowController:controllerWithWindow(WyWindow:window())"},
        {"WyMultiPage", "WyMultiPage:pageWithType(0)"},
        {"WyScrollBox", "WyScrollBox:boxWithWidthHeight(40, 40)"},
        {"WyButton", "WyButton:button()"},
        {"WyLabel", "WyLabel:labelWithStringFont('a', 'Arial', 12)"},
        {"WyImage", "WyImage:imageWithFile(RES .. 'img/btn_normal.png')"},
        {"WyNode", "WyNode:node()"},
        {"WyEngine::WyNode", "WyNode:node()"},
        {"node", "WyNode:node()"},
        {"object", "WyNode:node()"},
        {"WyPageScrollBox", "WyPageScrollBox:boxWithWidthHeight(40, 40)"},
        {"WyString", "WyString:stringWithString('a')"},
        {"WyEngine::WyString", "WyString:stringWithString('a')"},
        {"ControllerFactory", "ControllerFactory:getSingleton()"},
        {"ChatController",
         "tolua.cast(ControllerFactory:getSingleton():generateControllerByTag(9000), 'ChatController')"},
        {"ChatView", "tolua.cast(ControllerFactory:getSingleton():generateControllerByTag(4750), 'ChatView')"},
        {"ChatProcessor", "ChatProcessor:getSingleton()"},
        {"PetSystem", "PetSystem:getSingleton()"},
        {"WyTextParserDelegate", "TextParser:getSingleton()"},
        {"point", "Point:new_local(1, 2)"},
        {"rect", "Rect:new_local(0, 0, 1, 1)"},
        {"colour", "colorRed()"},
        {"size", "getNodeContentSize(WyNode:node())"},
    };
    return m;
}

// A script value that passes the check of the word, or "" when a script cannot make one.
std::string value(const std::string& word) {
    // The rfind(..., 0) test is a prefix match, so a word that begins with Enum counts as a number
    // too. The list has to agree with isNumberWord below: a word known here alone would be made as
    // 1 but checked by accepts as a class type.
    if (word == "int" || word == "uint" || word == "short" || word == "ushort" || word == "char" || word == "ubyte" ||
        word == "float" || word == "time" || word.rfind("Enum", 0) == 0 || word == "NavigateStyle" ||
        word == "WyKeyboardType" || word == "WyReturnKeyType")
        return "1";
    if (word == "bool") return "true";
    if (word == "string") return "'a'";
    if (word == "function") return "function() end";
    // newproxy(false) makes a bare userdata without a metatable, so the value is a userdata but
    // carries no class.
    if (word == "userdata") return "newproxy(false)";
    auto it = makers().find(word);
    if (it != makers().end()) return it->second;
    // The two callers treat "" differently: the sweep puts nil in that position and stops
    // demanding that the typed call succeeds, while the overload test passes over the whole
    // overload.
    return "";
}

// The native objects are held here by RefPtr because the Lua globals are set from raw pointers;
// these members keep the objects referenced while a chunk works on them.
class EdgeValueSweep : public ScriptStateTest {
protected:
    void SetUp() override {
        ScriptStateTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so control comes
        // back here; without this check the lines below would use an m_lua that may not be ready.
        if (HasFatalFailure()) return;
        // The WyImage maker appends 'img/btn_normal.png' straight to RES, so the root has to end
        // in a slash. It also sits between single quotes in Lua source and so must not contain
        // one.
        ASSERT_EQ(m_lua->runString("RES = '" + widgets_test::resourceRoot() + "'"), 1);
        m_functions = golden::read().functions;
        // The golden count test expects the same 863, global functions included. A function added
        // to the interface changes both numbers.
        ASSERT_EQ(m_functions.size(), 863u);
    }

    // Objects no script can make on its own, given to the sweep as globals; made again before each
    // function, since a call may take them down.
    void pushNativeObjects() {
        lua_State* L = m_lua->getLuaState();
        m_scene = scene2d::RefPtr<GameScene>(GameScene::node());  // both autoreleased
        m_layer = scene2d::RefPtr<MapLayer>(MapLayer::create());
        // A fresh Pet already comes with the reference of its creator, which adoptRef takes over,
        // unlike the two autoreleased objects above. Assigning to the members also lets go of the
        // previous round's objects.
        m_pet = scene2d::adoptRef(new Pet());
        m_pet->init();
        // Each push leaves one value on the stack and the lua_setglobal after it pops that value,
        // so the stack is level again at the end.
        host_pushusertype(L, m_scene.get(), "GameScene");
        lua_setglobal(L, "sweep_gameScene");
        host_pushusertype(L, m_layer.get(), "MapLayer");
        lua_setglobal(L, "sweep_mapLayer");
        host_pushusertype(L, m_pet.get(), "Pet");
        lua_setglobal(L, "sweep_pet");
    }

    // The self expression of a call: the class table for statics, "" for globals, a live object
    // for methods, or "-" when the class has none.
    std::string selfOf(const Function& f) {
        if (f.cls.empty()) return "";
        // A constructor has no object yet, so like a static it is called on the class table. This
        // has to be asked before the makers lookup, which would hand it an instance.
        if (f.isStatic || isConstructor(f)) return classTable(f.cls);
        auto it = makers().find(f.cls);
        // "-" cannot be confused with "", which means a global function without self and is
        // perfectly callable.
        return it == makers().end() ? "-" : it->second;
    }

    // As a member it is in place before SetUp runs and stays until the fixture is destroyed, which
    // covers the closing calls to finalization and exitGame.
    host::test::ExitRecorder m_exit;
    std::vector<Function> m_functions;
    scene2d::RefPtr<GameScene> m_scene;
    scene2d::RefPtr<MapLayer> m_layer;
    scene2d::RefPtr<Pet> m_pet;
};

// Functions whose body ends the state the sweep stands on: called once at the end.
bool endsTheState(const Function& f) { return f.name == "finalization" || f.name == "exitGame"; }

TEST_F(EdgeValueSweep, EdgeValuesInEveryPositionOnLiveObjectsFindNothing) {
    int calls = 0, skipped = 0;
    // Pointers into m_functions stay valid because the vector is not changed after SetUp.
    std::vector<const Function*> last;
    for (const Function& f : m_functions) {
        if (endsTheState(f)) {
            last.push_back(&f);
            continue;
        }
        const std::string self = selfOf(f);
        if (self == "-") {
            ++skipped;
            continue;
        }
        std::vector<std::string> list;
        // Self takes position 1 of the list, so it is put through the edge values like the
        // arguments after it.
        if (!self.empty()) list.push_back(self);
        bool complete = true;
        for (const std::string& word : f.args) {
            std::string v = value(word);
            // One word without a maker clears the flag for good. The chunk still runs all its
            // calls, but a failing typed call is then no error.
            complete = complete && !v.empty();
            list.push_back(v.empty() ? "nil" : v);
        }
        SCOPED_TRACE(f.cls + "." + f.name);
        // the list as a function, so each call gets fresh objects
        std::string maker = "local function make() return ";
        // For the list WyNode:node(), 1 this gives "local function make() return WyNode:node(), 1
        // end". The chunk unpacks the result with explicit bounds 1 to n, since a nil put in the
        // middle leaves a hole and the table's own length could then stop short.
        for (std::size_t i = 0; i < list.size(); ++i) maker += (i ? ", " : "") + list[i];
        maker += " end\n";
        // With method at 1, the test pos > method leaves a nil self out of the report. Elsewhere a
        // nil turned down with 'error in function' is the argument check at work and is accepted;
        // another message means the check passed and the operation itself refused, which is
        // collected in refused. The four numeric edges are not judged by their result.
        const bool method = !f.cls.empty() && !f.isStatic && !isConstructor(f);
        // getMapObject hands its caller the object's only reference
        std::string chunk =
            std::string("local is_new = ") + (f.name == "new" ? "true" : "false") +
            "\nlocal complete = " + (complete ? "true" : "false") +
            "\nlocal owned = " + (f.name == "getMapObject" ? "true" : "false") +
            "\nlocal method = " + (method ? "1" : "0") + "\nlocal f = " + callee(f) +
            "\nif not f then return 'not published' end\n" + maker + "local n = " + std::to_string(list.size()) +
            "\n"
            "local function call(...)\n"
            "  local r = {pcall(f, ...)}\n"
            "  if r[1] and is_new and type(r[2]) == 'userdata' then tolua.takeownership(r[2]) end\n"
            "  if r[1] and owned and r[2] then r[2]:release() end\n"
            "  return r[1], r[2]\n"
            "end\n"
            "local typed, terr = call(make())\n"
            "if complete and not typed then return 'the well-typed call fails: ' .. tostring(terr) end\n"
            "local edges = {nil, 0/0, 1e300, -1e300, 4294967296}\n"
            "local refused = ''\n"
            "for pos = 1, n do\n"
            "  for e = 1, 5 do\n"
            "    local args = {make()}\n"
            "    args[pos] = edges[e]\n"
            "    local ok, err = call(unpack(args, 1, n))\n"
            "    if typed and e == 1 and pos > method and not ok and not string.find(tostring(err), 'error in "
            "function', 1, true) then\n"
            "      refused = refused .. ' #' .. pos .. ': ' .. tostring(err)\n"
            "    end\n"
            "  end\n"
            "end\n"
            "return refused";
        if (chunk.find("sweep_") != std::string::npos) pushNativeObjects();
        // A successful new returns an object that Lua does not own, so the chunk calls
        // tolua.takeownership to let the collector free it. If the name is missing from the state,
        // the chunk returns 'not published', which fails the comparison below.
        std::string out = runChunk(chunk);
        EXPECT_EQ(out, "") << "nil refused by the operation itself:" << out;
        // One typed call plus five edges per position: a self with two arguments makes 1 + 5 * 3 =
        // 16 calls.
        calls += 1 + 5 * static_cast<int>(list.size());
        // The tick stays inside the scope of the trace, so a failure during that frame is reported
        // under the function that was just called.
        scene2d::test::tick(0.02f);
    }
    for (const Function* f : last) {
        SCOPED_TRACE(f->name);
        // The pcall result is dropped, so an error raised by the function does not count.
        EXPECT_EQ(runChunk("pcall(" + callee(*f) + ") return ''"), "");
        scene2d::test::tick(0.02f);
    }
    scene2d::test::tick(0.02f);
    // The lower bound keeps the test from passing when the list or the loop has shrunk to little
    // or nothing.
    EXPECT_GT(calls, 8000);
    EXPECT_LE(skipped, 2) << "methods of classes with no live object";
}

// The tolua type name a word is checked against.
std::string typeName(const std::string& word, const std::map<std::string, std::string>& classTypes) {
    static const std::map<std::string, std::string> engine = {{"point", "Point"},
                                                              {"size", "Size"},
                                                              {"rect", "Rect"},
                                                              {"colour", "Color4B"},
                                                              {"node", "Node"},
                                                              {"object", "Ref"},
                                                              {"WyEngine::WyString", "WyEngine::WyString"},
                                                              {"WyEngine::WyNode", "WyEngine::WyNode"}};
    // The engine words win over classTypes, and a word found in neither table is taken as the type
    // name itself.
    auto e = engine.find(word);
    if (e != engine.end()) return e->second;
    auto c = classTypes.find(word);
    return c != classTypes.end() ? c->second : word;
}

// Unlike the helper of the same name in PkgReader, this one leaves bool out, because accepts has a
// separate check for it.
bool isNumberWord(const std::string& w) {
    return w == "int" || w == "uint" || w == "short" || w == "ushort" || w == "char" || w == "ubyte" || w == "float" ||
           w == "time" || w.rfind("Enum", 0) == 0 || w == "NavigateStyle" || w == "WyKeyboardType" ||
           w == "WyReturnKeyType";
}

// Whether the argument checks of `f` accept the values at base + 1 + offset onwards (as tolua++
// checks them: each position by its word, an absent optional one passing, nothing after the last).
bool accepts(lua_State* L, int first, const Function& f, const std::map<std::string, std::string>& classTypes) {
    tolua_Error err;
    for (std::size_t i = 0; i < f.args.size(); ++i) {
        const int lo = first + static_cast<int>(i);
        // With def at 1 the tolua checks let a position beyond the top of the stack pass, which is
        // how an omitted optional argument is accepted.
        const int def = f.optional[i] ? 1 : 0;
        const std::string& w = f.args[i];
        bool ok;
        if (isNumberWord(w)) {
            ok = tolua_isnumber(L, lo, def, &err);
        } else if (w == "bool") {
            ok = tolua_isboolean(L, lo, def, &err);
        } else if (w == "string") {
            ok = tolua_isstring(L, lo, def, &err);
        } else if (w == "function") {
            ok = (def && lua_gettop(L) < lo) || lua_isfunction(L, lo);
        } else if (w == "userdata") {
            ok = tolua_isuserdata(L, lo, def, &err);
        } else {
            ok = tolua_isusertype(L, lo, typeName(w, classTypes).c_str(), def, &err);
        }
        if (!ok) return false;
    }
    // Without this last check a short overload would also accept a longer list, and (int) would
    // seem to answer for (int, int).
    return tolua_isnoobj(L, first + static_cast<int>(f.args.size()), &err);
}

// Overloads whose checks are the same (numbers of any width, a const and a plain form): the later
// one answers for both, as the tables register them.
bool sameChecks(const Function& a, const Function& b) {
    if (a.args.size() != b.args.size()) return false;
    for (std::size_t i = 0; i < a.args.size(); ++i) {
        // Optional positions must agree as well, since they decide whether a shorter list passes.
        if (a.optional[i] != b.optional[i]) return false;
        if (a.args[i] != b.args[i] && !(isNumberWord(a.args[i]) && isNumberWord(b.args[i]))) return false;
    }
    return true;
}

TEST_F(EdgeValueSweep, EachOverloadIsReachedByItsOwnArgumentList) {
    const std::map<std::string, std::string> classTypes = golden::read().classTypes;
    std::map<std::string, std::vector<const Function*>> groups;
    // The map sorts its keys, so this vector keeps the order in which the names first appear.
    std::vector<std::string> order;
    for (const Function& f : m_functions) {
        const std::string key = f.cls + "." + f.name;
        if (!groups.count(key)) order.push_back(key);
        groups[key].push_back(&f);
    }
    lua_State* L = m_lua->getLuaState();
    int reached = 0, overloads = 0, twins = 0;
    std::set<std::string> shadowed;  // overloads a later one's checks take first
    for (const std::string& key : order) {
        const auto& group = groups[key];
        if (group.size() < 2) continue;
        for (std::size_t k = 0; k < group.size(); ++k) {
            const Function& f = *group[k];
            ++overloads;
            SCOPED_TRACE(key + " overload " + std::to_string(k + 1));
            const std::string self = selfOf(f);
            std::vector<std::string> list;
            bool typed = self != "-";
            if (!self.empty()) list.push_back(self);
            for (const std::string& word : f.args) {
                std::string v = value(word);
                if (v.empty()) typed = false;
                list.push_back(v);
            }
            // Such an overload stays counted in overloads but not in reached, which is one reason
            // the final bound asks for three quarters and not for all.
            if (!typed) continue;
            std::string values;
            for (std::size_t i = 0; i < list.size(); ++i) values += (i ? ", " : "") + list[i];
            if (values.find("sweep_") != std::string::npos) pushNativeObjects();
            // the checks, on the very values the call gets
            const int top = lua_gettop(L);
            // The values are stored in sweep_args and also left on the stack. The checks read the
            // stack copies and the call further down unpacks the table, so both see the same
            // objects.
            ASSERT_EQ(luaL_loadstring(L, ("sweep_args = {" + values + "} return unpack(sweep_args, 1, " +
                                          std::to_string(list.size()) + ")")
                                             .c_str()),
                      0);
            ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0) << lua_tostring(L, -1);
            // a function's values start at 1; a method's and a static's after their self
            const int first = top + 1 + (self.empty() ? 0 : 1);
            EXPECT_TRUE(accepts(L, first, f, classTypes)) << "its own list is refused";
            bool twin = false;
            // tolua++ tries the overload registered last first and falls back to earlier ones, so
            // only those after k can take this list away.
            for (std::size_t j = k + 1; j < group.size(); ++j) twin = twin || sameChecks(f, *group[j]);
            if (twin) {
                ++twins;
                lua_settop(L, top);
                continue;
            }
            for (std::size_t j = k + 1; j < group.size(); ++j)
                if (accepts(L, first, *group[j], classTypes)) {
                    // Twins have left the loop before this point, so among overloads with equal
                    // checks only the last can be entered here.
                    shadowed.insert(key + "(" + f.args[0] + ")");
                    break;
                }
            lua_settop(L, top);
            std::string out = runChunk("local ok, err = pcall(" + callee(f) + ", unpack(sweep_args, 1, " +
                                       std::to_string(list.size()) + ")) return ok and '' or tostring(err)");
            // Only a refusal by the argument checks is a failure here; an error raised by the
            // operation itself shows that the overload was reached.
            EXPECT_EQ(out.find("error in function"), std::string::npos) << out;
            ++reached;
            scene2d::test::tick(0.02f);
        }
    }
    // a number passes the text check, so append(string) answers for append(uint) and its twin
    // append(int) (the text of the number is what they append)
    EXPECT_EQ(shadowed, (std::set<std::string>{"WyString.append(uint)"}));
    EXPECT_GT(overloads, 90);
    EXPECT_GT(reached, overloads * 3 / 4) << twins << " answered by a twin";
}

TEST_F(EdgeValueSweep, ANodeOfAnyClassPassesWhereTheNamespacedNodeIsExpected) {
    // The path joins the tags from the parent down, so tags 3 and 7 give '3-7', and nil gives an
    // empty path. The Point at the end has to be refused, which shows that the first call did not
    // pass merely because anything does.
    EXPECT_EQ(runChunk(R"(
        local parent = WyNode:node()
        parent:setTag(3)
        local button = WyButton:button()
        button:setTag(7)
        parent:addChild(button)
        local parser = UIEditorParser:new_local()
        local ok, path = pcall(parser.getIDList, parser, button)
        if not ok then return tostring(path) end
        if path:getData() ~= '3-7' then return 'path ' .. path:getData() end
        ok, path = pcall(parser.getIDList, parser, nil)
        if not ok or path:getData() ~= '' then return 'nil gives ' .. tostring(path) end
        if pcall(parser.getIDList, parser, Point:new_local(1, 2)) then return 'a point passes' end
        return ''
    )"),
              "");
}

}  // namespace
