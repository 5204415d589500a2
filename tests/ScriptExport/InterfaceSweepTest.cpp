// Every function and variable of interface.golden called from real Lua the ways a script gets
// them wrong: tables in every position, a nil self with well-typed arguments, variables on a nil
// self and values of the wrong kind. Each must raise its error text and run nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/WyBaseScene.h"
#include "ScriptStateTest.h"
#include "WyNetProbe.h"
#include "lua.hpp"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

namespace {

using golden::Function;
using golden::Variable;

using golden::callee;
using golden::classTable;
using golden::isConstructor;

// The name in the function's error text: the constructors share new's body.
std::string reported(const Function& f) { return f.name == "new_local" || f.name == ".call" ? "new" : f.name; }

// A script value that passes the check of the word, or "" when the sweep has none to give.
std::string value(const std::string& word) {
    // The rfind call with position 0 is a prefix test, so a word that merely contains Enum further
    // on does not match. The number 1 serves all of these words, which means an enum argument gets
    // 1 whether or not it names a member.
    if (word == "int" || word == "uint" || word == "short" || word == "ushort" || word == "char" || word == "ubyte" ||
        word == "float" || word == "time" || word.rfind("Enum", 0) == 0 || word == "NavigateStyle" ||
        word == "WyKeyboardType" || word == "WyReturnKeyType")
        return "1";
    if (word == "bool") return "true";
    if (word == "string") return "'a'";
    if (word == "function") return "function() end";
    if (word == "userdata") return "newproxy(false)";
    if (word == "point") return "Point:new_local(1, 2)";
    if (word == "rect") return "Rect:new_local(0, 0, 1, 1)";
    if (word == "colour") return "colorRed()";
    if (word == "size") return "getNodeContentSize(WyNode:node())";
    if (word == "WyString" || word == "WyEngine::WyString") return "WyString:stringWithString('a')";
    // An empty result is a marker, not an argument: the nil self sweep drops the whole function
    // when one of its words yields it.
    if (word.rfind("vector of", 0) == 0 || word.rfind("map of", 0) == 0) return "";
    if (word == "SvMSG" || word == "stringObj" || word == "equipPhoto" || word == "ChatType" ||
        word == "__SRV_PLAYER_INFO__" || word == "node callback")
        return "";  // values taken by value that scripts cannot make
    // Unmatched words land here, so a new type word that nil does not satisfy needs its own line
    // above. Otherwise the call fails on that argument and never reaches the self check.
    return "nil";   // an object pointer: nil passes its check
}

class InterfaceSweep : public ScriptStateTest {
protected:
    void SetUp() override {
        ScriptStateTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // test the code would go on with a fixture that was never completed.
        if (HasFatalFailure()) return;
        golden::Interface listed = golden::read();
        m_functions = std::move(listed.functions);
        m_variables = std::move(listed.variables);
        // The exact counts stop a shortened or partly read listing from passing as a smaller
        // sweep. They have to change together with the listing.
        ASSERT_EQ(m_functions.size(), 863u);
        ASSERT_EQ(m_variables.size(), 23u);
    }

    // Counts the registry entries under numeric keys, the kind luaL_ref makes for a kept function.
    // Only the difference between two counts means anything, since the registry can hold such
    // entries before a sweep starts.
    int registryReferences() {
        lua_State* L = m_lua->getLuaState();
        int n = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX)) {
            // lua_type looks at the key without converting it, which matters because changing a
            // key in place would confuse lua_next. Popping one slot removes the value and leaves
            // the key for the next step; the last lua_next removes the key, so the stack ends as
            // it began.
            n += lua_type(L, -2) == LUA_TNUMBER;
            lua_pop(L, 1);
        }
        return n;
    }

    std::vector<Function> m_functions;
    std::vector<Variable> m_variables;
};

TEST_F(InterfaceSweep, TablesInEveryPositionRaiseTheFirstOverloadsErrorAndRunNothing) {
    WyNetProbe::clear();
    for (const Function& f : m_functions) {
        SCOPED_TRACE(f.cls + "." + f.name);
        // One table more than the listed arguments: a function with two gets three, the first in
        // the self position. A function with no arguments therefore still receives a wrong value.
        std::string args = "{}";
        for (std::size_t i = 0; i < f.args.size(); ++i) args += ", {}";
        // The chunk turns each outcome into text. A missing function gives 'not published' and a
        // call that succeeds gives 'no error', and neither matches the expectations below.
        std::string chunk = "local f = " + callee(f) +
                            "\n"
                            "if not f then return 'not published' end\n"
                            "local ok, err = pcall(f, " +
                            args +
                            ")\n"
                            "if ok then return 'no error' end\n"
                            "return tostring(err)";
        std::string err = runChunk(chunk);
        EXPECT_NE(err.find("error in function '" + reported(f) + "'."), std::string::npos) << err;
        EXPECT_NE(err.find("argument #1 is 'table'"), std::string::npos) << err;
    }
    // The probe was cleared before the loop, so anything recorded here was sent by a call that
    // should have been refused.
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(InterfaceSweep, ANilSelfWithWellTypedArgumentsIsRefusedAndKeepsNoHandler) {
    const int before = registryReferences();
    int swept = 0;
    for (const Function& f : m_functions) {
        // Free functions, statics and constructors take no instance, so a nil self means nothing
        // for them.
        if (f.cls.empty() || f.isStatic || isConstructor(f)) continue;
        std::string args = "nil";
        bool typed = true;
        for (const std::string& word : f.args) {
            std::string v = value(word);
            // The argument text is malformed once a value is empty, but the check after the loop
            // skips the function before that text is used.
            if (v.empty()) typed = false;
            args += ", " + v;
        }
        if (!typed) continue;
        ++swept;
        SCOPED_TRACE(f.cls + "." + f.name);
        std::string chunk = "local f = " + callee(f) + "\nlocal ok, err = pcall(f, " + args +
                            ")\n"
                            "if ok then return 'no error' end\n"
                            "return tostring(err)";
        std::string err = runChunk(chunk);
        EXPECT_NE(err.find("invalid 'self' in function '" + f.name + "'"), std::string::npos) << err;
    }
    // A floor on the number of functions called, so that the sweep cannot pass by skipping nearly
    // everything, for example after value() stops recognising a common word.
    EXPECT_GT(swept, 600);
    // A full collection first, so the recount is not inflated by leftovers of the refused calls
    // that Lua would drop anyway.
    runChunk("collectgarbage('collect')");
    EXPECT_EQ(registryReferences(), before) << "a refused call kept a handler";
}

TEST_F(InterfaceSweep, VariablesRefuseANilSelfAndValuesOfTheWrongKind) {
    for (const Variable& v : m_variables) {
        SCOPED_TRACE(v.cls + "." + v.name);
        const std::string cls = classTable(v.cls);
        if (v.isStatic) {
            // Assignment is a statement in Lua, so it is wrapped in a function for pcall to catch
            // its error. A static has no self, which leaves the wrong kind of value as the only
            // case to try.
            std::string err = runChunk("local ok, err = pcall(function() " + cls + "." + v.name +
                                       " = {} end) return ok and 'no error' or tostring(err)");
            EXPECT_NE(err.find("invalid type in variable assignment."), std::string::npos) << err;
            continue;
        }
        // The getter is taken straight from the class's '.get' table because ordinary field syntax
        // offers no way to run it with a nil self.
        std::string err = runChunk("local get = rawget(" + cls + ", '.get')['" + v.name +
                                   "'] local ok, err = pcall(get, nil) return ok and 'no error' or tostring(err)");
        EXPECT_NE(err.find("invalid 'self' in accessing variable '" + v.name + "'"), std::string::npos) << err;
        if (v.readOnly) {
            // Both a class with no '.set' table and a table without this name count as read-only;
            // the guard on set keeps the first case from raising an index error.
            err = runChunk("local set = rawget(" + cls + ", '.set') return set and set['" + v.name +
                           "'] and 'writable' or nil");
            EXPECT_EQ(err, "") << "a read-only variable takes writes";
            continue;
        }
        // The value is 1 whatever the variable holds, so for a variable of another kind the
        // expected text also requires the self to be refused before the value is.
        err = runChunk("local set = rawget(" + cls + ", '.set')['" + v.name +
                       "'] local ok, err = pcall(set, nil, 1) return ok and 'no error' or tostring(err)");
        EXPECT_NE(err.find("invalid 'self' in accessing variable '" + v.name + "'"), std::string::npos) << err;
    }
}

}  // namespace
