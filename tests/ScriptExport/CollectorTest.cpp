// What the garbage collector does with what a script owns: every type the interface hands out as a
// copy is freed the way the copy was made (the heap is back, the strings' destructors ran), and the
// six classes with a collector give back the script's one reference (engine objects) or delete
// the object (parsers).
#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "Script/LuaReCall.h"
#include "ScriptStateTest.h"
#include "ScriptSupport/UIParser.h"
#include "scene2d/Ref.h"
#include "tolua++.h"

#if defined(__SANITIZE_ADDRESS__)
#define COLLECTOR_HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define COLLECTOR_HEAP_COUNTED 0
#endif
#endif
#ifndef COLLECTOR_HEAP_COUNTED
#define COLLECTOR_HEAP_COUNTED 1
#endif

namespace {

size_t s_destroyed = 0;
scene2d::Ref* s_watched = nullptr;
size_t s_watchedDestroyed = 0;
void countDestroyed(scene2d::Ref* object) {
    ++s_destroyed;
    s_watchedDestroyed += object == s_watched;
}

// The result words of interface.golden that a copy is pushed under, as tolua++ names the type.
const std::map<std::string, std::string> kCopyWords = {
    {"colour copy", "Color4B"},
    {"point copy", "Point"},
    {"rect copy", "Rect"},
    {"size copy", "Size"},
    {"WyString copy", "WyString"},
    {"const WyString copy", "const WyString"},
    {"WyEngine::WyString copy", "WyEngine::WyString"},
    {"map of int to WyString copy", "std::map<int,WyString>"},
};

// Every result word ending in "copy" that interface.golden lists (out-parameters and the static
// mark aside).
std::set<std::string> goldenCopyWords() {
    std::set<std::string> words;
    std::ifstream in(std::string(ZERITHOL_SOURCE_DIR) + "/tests/ScriptExport/interface.golden");
    for (std::string line; std::getline(in, line);) {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        std::string result = line.substr(arrow + 4);
        if (const size_t comma = result.find(','); comma != std::string::npos) result.resize(comma);
        if (const size_t mark = result.find(" static"); mark != std::string::npos) result.resize(mark);
        if (result.size() > 5 && result.compare(result.size() - 5, 5, " copy") == 0) words.insert(result);
    }
    return words;
}

struct CopyCase {
    const char* type;        // as tolua.type gives it
    const char* expression;  // makes one copy from the fixture's values
    size_t strings;          // strings each copy's collection destroys
};

const CopyCase kCopies[] = {
    {"Color4B", "colorRed()", 0},
    {"Point", "getPoint(P)", 0},
    {"Rect", "getRealRect(R)", 0},
    {"Size", "getNodeContentSize(NODE)", 0},
    {"WyString", "TEXT:substr(1)", 1},
    {"const WyString", "CHECK:getDescribe()", 1},
    {"WyEngine::WyString", "LuaReCall:getSingleton():getText()", 1},
    {"std::map<int,WyString>", "TEXT:split(DASH)", 2},
};

class Collectors : public ScriptStateTest {
protected:
    void SetUp() override {
        ScriptStateTest::SetUp();
        scene2d::addRefDestroyHook(countDestroyed);
        ASSERT_EQ(runChunk(R"(
            P, R = Point(3, 4), Rect(1, 2, 3, 4)
            NODE = WyNode:node() NODE:retain()
            CHECK = WyCheckBox:boxWithDescribe("tick", "Arial", 12) CHECK:retain()
            TEXT, DASH = WyString:stringWithString("a-b"), WyString:stringWithString("-")
            TEXT:retain() DASH:retain()
            LuaReCall:getSingleton():setText("pet")
            function collect() collectgarbage("collect") collectgarbage("collect") end
        )"),
                  "");
        scene2d::test::tick(0);  // the factories' objects go with the frame's pool
    }
    void TearDown() override {
        runChunk("NODE:release() CHECK:release() TEXT:release() DASH:release() collect()");
        LuaReCall::purgeSingleton();
        scene2d::removeRefDestroyHook(countDestroyed);
        s_watched = nullptr;
        ScriptStateTest::TearDown();
    }

    // A native holder's reference to the engine object in the global, or null.
    scene2d::Ref* global(const char* name) {
        lua_State* L = m_lua->getLuaState();
        lua_getglobal(L, name);
        void* object = lua_isuserdata(L, -1) ? tolua_tousertype(L, -1, nullptr) : nullptr;
        lua_pop(L, 1);
        return static_cast<scene2d::Ref*>(object);
    }
};

}  // namespace

TEST_F(Collectors, Collector_EveryCopiedTypeOfTheInterfaceIsFreedAsItsCopyWasMade) {
    std::set<std::string> covered;
    for (const CopyCase& c : kCopies) covered.insert(c.type);
    for (const std::string& word : goldenCopyWords()) {
        auto it = kCopyWords.find(word);
        ASSERT_NE(it, kCopyWords.end()) << "a copied type without a case: " << word;
        EXPECT_EQ(covered.count(it->second), 1u) << word;
    }
    EXPECT_EQ(goldenCopyWords().size(), kCopyWords.size());

    constexpr int kCopiesMade = 2000;
    for (const CopyCase& c : kCopies) {
        SCOPED_TRACE(c.type);
        const std::string make = std::string("copies = {} for i = 1, ") + std::to_string(kCopiesMade) +
                                 " do copies[i] = " + c.expression + " end ";
        const std::string typed =
            std::string("assert(tolua.type(copies[1]) == '") + c.type + "', tolua.type(copies[1])) ";
        // A first round of the same size settles the caches and the tables' sizes.
        ASSERT_EQ(runChunk(make + typed + "copies = nil collect()"), "");
        scene2d::test::tick(0);
        const size_t heapBefore = mallinfo2().uordblks;
        ASSERT_EQ(runChunk(make), "");
        scene2d::test::tick(0);
        const size_t made = s_destroyed;  // what the natives let go of while making the copies
        ASSERT_EQ(runChunk("copies = nil collect()"), "");
        scene2d::test::tick(0);
        EXPECT_EQ(s_destroyed - made, c.strings * kCopiesMade) << "strings destroyed by the collection";
        const size_t heapAfter = mallinfo2().uordblks;
#if COLLECTOR_HEAP_COUNTED
        // The state's own tables may grow by a few kilobytes; an uncollected copy costs at least a
        // 32-byte heap block, 64 KB for the round.
        EXPECT_LE(heapAfter, heapBefore + 8 * kCopiesMade) << "before " << heapBefore << ", after " << heapAfter;
#else
        (void)heapBefore, (void)heapAfter;
#endif
    }
}

TEST_F(Collectors, Collector_EngineObjectsGiveBackTheScriptsReference) {
    struct Owned {
        const char* made;  // what the script owns, in the global OWNED
    };
    const Owned owned[] = {
        {"WyDigitNode:new_local()"},
        {"StringList:new_local()"},
        {"WyEngine.WyScrollTip:new_local()"},
        {"TEXT:substr(1)"},  // a string copy
    };
    for (const Owned& o : owned) {
        SCOPED_TRACE(o.made);
        ASSERT_EQ(runChunk(std::string("OWNED = ") + o.made), "");
        scene2d::Ref* object = global("OWNED");
        ASSERT_NE(object, nullptr);
        // A native holder (a parent, a list) keeps its own reference.
        object->retain();
        s_watched = object;
        s_watchedDestroyed = 0;
        ASSERT_EQ(runChunk("OWNED = nil collect()"), "");
        EXPECT_EQ(s_watchedDestroyed, 0u) << "the collector destroyed an object a native still holds";
        if (s_watchedDestroyed != 0) continue;
        EXPECT_EQ(object->getRefCount(), 1u);
        object->release();
        EXPECT_EQ(s_watchedDestroyed, 1u);
    }
    // A node the script made and put under a parent lives on with the parent once the script's
    // value is collected.
    ASSERT_EQ(runChunk("LIST = StringList:new_local() NODE:addChild(LIST)"), "");
    scene2d::Ref* list = global("LIST");
    s_watched = list;
    s_watchedDestroyed = 0;
    ASSERT_EQ(runChunk("LIST = nil collect()"), "");
    EXPECT_EQ(s_watchedDestroyed, 0u);
    ASSERT_EQ(runChunk("assert(NODE:getChildren():count() == 1) NODE:removeAllChildrenWithCleanup(true)"), "");
    EXPECT_EQ(s_watchedDestroyed, 1u) << "the parent's reference was the last";
}

TEST_F(Collectors, Collector_ParsersAreDeleted) {
    // An editor parser the script made: each one collected is deleted, so the heap is back.
    ASSERT_EQ(runChunk("for i = 1, 200 do local p = UIEditorParser:new_local() end collect()"), "");
    const size_t heapBefore = mallinfo2().uordblks;
    ASSERT_EQ(runChunk("parsers = {} for i = 1, 200 do parsers[i] = UIEditorParser:new_local() end"), "");
#if COLLECTOR_HEAP_COUNTED
    EXPECT_GT(mallinfo2().uordblks, heapBefore);
#endif
    ASSERT_EQ(runChunk("parsers = nil collect()"), "");
    const size_t heapAfter = mallinfo2().uordblks;
#if COLLECTOR_HEAP_COUNTED
    EXPECT_LE(heapAfter, heapBefore + 4096) << "before " << heapBefore << ", after " << heapAfter;
#else
    (void)heapBefore, (void)heapAfter;
#endif

    // A window parser handed to the script as its own is deleted by the collector.
    lua_State* L = m_lua->getLuaState();
    auto* parser = new UIParser();
    tolua_pushusertype(L, parser, "UIParser");
    tolua_register_gc(L, lua_gettop(L));
    lua_setglobal(L, "PARSER");
    s_watched = parser;
    s_watchedDestroyed = 0;
    ASSERT_EQ(runChunk("assert(tolua.type(PARSER) == 'UIParser') PARSER = nil collect()"), "");
    EXPECT_EQ(s_watchedDestroyed, 1u);
}
