// A fixture for tests that call the published interface from Lua: a base scene running and a Lua
// state holding every binding, made anew for each test.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/WyBaseScene.h"
#include "lua.hpp"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

// The published interface as interface.golden lists it.
namespace golden {

struct Function {
    std::string cls;  // "" for a global function
    std::string name;
    std::vector<std::string> args;  // type words, defaults cut off
    std::vector<bool> optional;     // has a default
    bool isStatic = false;
};

struct Variable {
    std::string cls, name;
    bool isStatic = false, readOnly = false;
};

struct Interface {
    std::vector<Function> functions;                // in file order; globals have no class
    std::vector<Variable> variables;                // in file order
    std::map<std::string, std::string> classTypes;  // class name to the type word after "type="
};

inline std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    std::size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// "name(a, b = 1) -> r static" read into its parts.
inline Function function(const std::string& cls, const std::string& text) {
    Function f;
    f.cls = cls;
    std::size_t open = text.find('('), close = text.find(')', open);
    f.name = text.substr(0, open);
    std::stringstream args(text.substr(open + 1, close - open - 1));
    for (std::string a; std::getline(args, a, ',');) {
        f.args.push_back(trim(a.substr(0, a.find('='))));
        f.optional.push_back(a.find('=') != std::string::npos);
    }
    f.isStatic = text.size() > 7 && text.compare(text.size() - 7, 7, " static") == 0;
    return f;
}

inline Interface read() {
    Interface out;
    std::ifstream in(std::string(ZERITHOL_SOURCE_DIR) + "/tests/ScriptExport/interface.golden");
    std::string cls;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("class ", 0) == 0) {
            cls = line.substr(6, line.find(' ', 6) - 6);
            std::stringstream words(line.substr(6));
            std::string name, type;
            words >> name >> type;
            out.classTypes[name] = type.substr(5);
        } else if (line.rfind("  function ", 0) == 0) {
            out.functions.push_back(function(cls, line.substr(11)));
        } else if (line.rfind("global ", 0) == 0) {
            out.functions.push_back(function("", line.substr(7)));
        } else if (line.rfind("  variable ", 0) == 0) {
            Variable v;
            v.cls = cls;
            std::stringstream words(line.substr(11));
            words >> v.name;
            v.isStatic = line.find(" static") != std::string::npos;
            v.readOnly = line.find(" read-only") != std::string::npos;
            out.variables.push_back(v);
        }
    }
    return out;
}

// The expression a script calls the function by, read raw so no metamethod answers for it.
inline std::string classTable(const std::string& cls) { return cls == "WyScrollTip" ? "WyEngine.WyScrollTip" : cls; }
inline std::string callee(const Function& f) {
    if (f.cls.empty()) return "rawget(_G, '" + f.name + "')";
    return "rawget(" + classTable(f.cls) + ", '" + f.name + "')";
}
inline bool isConstructor(const Function& f) { return f.name == "new" || f.name == "new_local" || f.name == ".call"; }

}  // namespace golden

class ScriptStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene2d::setLogToStderr(false);
        widgets_test::useResourceTree(m_harness.tempRoot());
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    void TearDown() override {
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        widgets_test::resetGame();
        scene2d::setLogToStderr(true);
    }

    // Runs a chunk in protected mode and gives the text it returns ("" for anything else); a chunk
    // that does not load or fails gives its error, marked as such.
    std::string runChunk(const std::string& chunk) {
        lua_State* L = m_lua->getLuaState();
        if (luaL_loadstring(L, chunk.c_str()) != 0) {
            std::string text = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "(chunk does not load) " + text;
        }
        if (lua_pcall(L, 0, 1, 0) != 0) {
            std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error)";
            lua_pop(L, 1);
            return "(chunk failed) " + text;
        }
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    scene2d::test::Harness m_harness;
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
};
