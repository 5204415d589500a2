// Script calls: the bytes pick published functions (the list of interface.golden) and their
// arguments from a pool of nil, edge numbers, strings, a function, a table, live objects of the
// widget classes and earlier results; every call is protected and frames pass between them. Each
// input runs on a fresh state between initialization and finalization, offline, with the exit
// hook replaced and a writable directory of its own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyBaseScene.h"
#include "World/GameSingletons.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "host/Testing.h"
#include "lua.hpp"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

namespace {

// "Class.name" or "name" of every listed function, as a Lua expression giving it.
const std::vector<std::string>& callees() {
    // Built on the first call and kept for the whole process. If the file cannot be opened the
    // list stays empty, and the call loop below then does nothing.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        std::ifstream in(SCRIPT_INTERFACE_GOLDEN);
        std::string cls;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("class ", 0) == 0) {
                // Takes the word after "class ": in "class WyNode : X" the next space is at 12, so
                // 12 - 6 = 6 characters give WyNode. The name then applies to each function line
                // up to the next class line.
                cls = line.substr(6, line.find(' ', 6) - 6);
                if (cls == "WyScrollTip") cls = "WyEngine.WyScrollTip";
            } else if (line.rfind("  function ", 0) == 0) {
                // rawget looks only in the table itself and bypasses metatables, so a name that is
                // absent gives nil, which the generated chunk skips.
                out.push_back("rawget(" + cls + ", '" + line.substr(11, line.find('(') - 11) + "')");
            } else if (line.rfind("global ", 0) == 0) {
                out.push_back("rawget(_G, '" + line.substr(7, line.find('(') - 7) + "')");
            }
        }
        return out;
    }();
    return list;
}

// The pool counts its entries in n, as later calls append to it. Objects that offer retain get an
// extra reference and are noted in kept, so that a call which releases one does not leave the pool
// holding a dead object.
const char* const kPool = R"(
    pool = {n = 0}
    local function add(v) pool.n = pool.n + 1 pool[pool.n] = v end
    for _, v in ipairs({0, -1, 1, 1e300, -1e300, 2^32, -2^31, 0.5}) do add(v) end
    add(0/0) add("") add("a-b") add("lua/../x") add(function() end) add({}) add(true)
    add(WyNode:node()) add(WyButton:button()) add(WyLabel:labelWithStringFont("a", "Arial", 12))
    add(WyListBox:boxWithWidthHeight(40, 40)) add(WyTableBox:boxWithWidthHeight(40, 40)) add(WyTable:table())
    add(WyText:textWithWidth(100)) add(WyTextBox:boxWithWidthHeight(40, 40)) add(WyEdit:edit())
    add(WyWindow:window()) add(WyCheckBox:box()) add(WyRadioGroup:group()) add(WyMultiPage:pageWithType(0))
    add(WyString:stringWithString("text")) add(colorRed()) add(Point:new_local(1, 2))
    add(Rect:new_local(0, 0, 4, 4)) add(LuaData:getSingleton()) add(LuaReCall:getSingleton())
    kept = {}
    for i = 1, pool.n do
        local v = pool[i]
        if type(v) == "userdata" and v.retain then v:retain() kept[#kept + 1] = v end
    end
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One directory serves every input of the process. The array is static because mkdtemp writes
    // the final name into it and the exit handler reads it again.
    static const std::string root = [] {
        static char made[] = "/tmp/script-calls-XXXXXX";
        if (!mkdtemp(made)) std::abort();
        std::atexit([] { std::filesystem::remove_all(made); });
        return std::string(made) + "/";
    }();
    scene2d::test::Harness harness;
    host::test::ExitRecorder exits;
    WyNetProbe::setOffline(true);
    WyPath::getInstance()->setRoots("", "", root.c_str());
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);
    scene2d::LuaEngine* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    if (!lua) return 0;
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    initialization();
    lua->runString(kPool);
    lua_State* L = lua->getLuaState();
    const std::vector<std::string>& list = callees();
    size_t at = 0;
    int calls = 0;
    // A call needs three bytes: two for the function index, high byte first, and one for the
    // argument count. Bytes 1, 2, 8 give index 258 modulo the list size and 8 % 6 = 2 arguments.
    while (at + 3 <= size && !list.empty() && calls < 64) {
        const size_t pick = ((size_t(data[at]) << 8) | data[at + 1]) % list.size();
        const int argc = data[at + 2] % 6;
        at += 3;
        std::string args;
        // Each argument byte becomes a pool index from 1 to 64, so 70 gives pool[7]; an index
        // beyond the filled part passes nil. The leading comma follows f inside pcall.
        for (int i = 0; i < argc && at < size; ++i, ++at) args += ", pool[" + std::to_string(data[at] % 64 + 1) + "]";
        // The first result joins the pool unless it is nil, up to the 64 entries an argument byte
        // can reach.
        const std::string chunk = "local f = " + list[pick] + " if f then local ok, r = pcall(f" + args +
                                  ") if ok and r ~= nil and pool.n < 64 then pool.n = pool.n + 1 "
                                  "pool[pool.n] = r end end";
        lua->runString(chunk);
        if (++calls % 8 == 0) scene2d::test::tick(0.1f);
        // Empties the Lua stack so that leftovers cannot pile up over the calls.
        lua_settop(L, 0);
    }
    // Gives back the references taken when the pool was made, then drops both tables and collects
    // while the engine is still installed. Each release is protected so that one error does not
    // stop the rest.
    lua->runString(
        "for _, v in ipairs(kept) do pcall(v.release, v) end kept, pool = nil, nil collectgarbage('collect')");
    finalization();
    scene2d::test::tick(0);
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    scene2d::AutoreleasePool::drain();
    WyNetProbe::setOffline(false);
    return 0;
}
