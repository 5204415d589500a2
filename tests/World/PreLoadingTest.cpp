// The preload between the update step and the login scene, with real Lua: the two halves, the
// animation-group job and its copy of the ids, the start-up scripts of lua/luacfg.ini.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AppDelegate.h"
#include "World/PreLoadDat.h"
#include "World/PreLoading.h"
#include "WorldTestSupport.h"
#include "WyAnimationFactory.h"
#include "WyPreLoadImage.h"
#include "lua.hpp"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/TextureCache.h"

namespace {

// One entry per call of the hook. The tests compare the whole list with a single true, so a second
// report of the end fails them just as a missing one does.
std::vector<bool> s_preLoadingOk;  // the arguments the update processor's hook received

void recordPreLoadingOk(bool over) { s_preLoadingOk.push_back(over); }

// The groups the job pinned and the threads it pinned them on. A gate, when closed, holds the job
// at its first group until the test opens it.
struct PinLog {
    // Taken by recordPin on the job thread and by the tests when they move the gate. The one
    // condition variable serves both directions: the job announces that it has arrived, and the
    // test announces that the gate is open.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> groups;
    std::vector<std::thread::id> threads;
    bool gateClosed = false;
    // Can be seen as true only while the gate is closed. With an open gate recordPin sets and
    // clears it without giving up the lock in between.
    bool waiting = false;

    // Opens the gate but wakes nobody. A job that is still held must be let go with drainJob
    // first, or it would go on sleeping.
    void reset() {
        std::lock_guard<std::mutex> lock(mutex);
        groups.clear();
        threads.clear();
        gateClosed = waiting = false;
    }
};
PinLog s_pins;

// Takes the place of the real group loading. The group is logged before the gate, so a held job
// has already recorded its first id. Waiting on the condition variable gives up the lock, which
// lets the test look at the log in the meantime.
void recordPin(int group) {
    std::unique_lock<std::mutex> lock(s_pins.mutex);
    s_pins.groups.push_back(group);
    s_pins.threads.push_back(std::this_thread::get_id());
    s_pins.waiting = true;
    s_pins.changed.notify_all();
    s_pins.changed.wait(lock, [] { return !s_pins.gateClosed; });
    s_pins.waiting = false;
}

// Searches for part of a line in the recent log. Tests clear the log just before the step they
// examine, so that a line from an earlier step cannot satisfy the search.
bool logHas(const std::string& needle) {
    for (const std::string& line : scene2d::recentLogLines())
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

// A native completion target recording where and in which order it was called.
class DatTarget : public scene2d::Ref {
public:
    void onEnd(scene2d::Ref* sender) {
        thread = std::this_thread::get_id();
        // The sender is compared with the singleton at the time of the call, since the list may be
        // purged or replaced later.
        senderWasList = sender == PreLoadDat::_singleton;
        order.push_back("native");
    }
    std::thread::id thread;
    bool senderWasList = false;
    // Gets one entry per call, so its size also tells how many loads have been completed.
    std::vector<std::string> order;
};

class PreLoadingTest : public ::testing::Test {
protected:
    // The singletons outlive a single test, so leftovers are cleared before anything is set up.
    // The hook has to be set after resetPreload, which removes it.
    void SetUp() override {
        resetPreload();
        useRoots(m_world.resources());
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
        PreLoading::setPreLoadingOkHook(&recordPreLoadingOk);
        scene2d::clearLog();
    }
    // The job is let go and given frames to deliver its completion before the lists and logs it
    // uses are reset.
    void TearDown() override {
        drainJob();
        resetPreload();
    }

    // Also called in the middle of tests that go through several rounds. It takes out the hook and
    // the group pinner, so such a test has to set both again. With no pinner set, the job loads
    // real animation groups.
    static void resetPreload() {
        PreLoading::setPreLoadingOkHook(nullptr);
        PreLoadDat::setGroupPinnerForTest(nullptr);
        WyPreLoadImage::getInstance()->resetForTest();
        PreLoading::purgeSingleton();
        PreLoadDat::purgeSingleton();
        WyAnimationFactory::getInstance()->resetForTest();
        scene2d::TextureCache::getInstance()->removeAll();
        s_preLoadingOk.clear();
        s_pins.reset();
    }

    // Resources under `root`, downloads in the fixture's update directory.
    void useRoots(const std::string& root) {
        WyPath::getInstance()->setRoots(root.c_str(), update().c_str(), m_world.writable().c_str());
    }
    std::string update() { return m_world.harness().tempRoot() + "upd/"; }

    // The name is relative to lua/ under the root and may contain a subdirectory, which is created
    // as needed. The text may contain zero bytes, as the script with a binary header needs.
    void writeScript(const std::string& root, const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + "lua/" + name).parent_path());
        WorldFixture::writeFile(root + "lua/" + name, text);
    }

    ::testing::AssertionResult script(const std::string& chunk) {
        // Clearing first makes the last log line belong to this chunk, so it can serve as the
        // failure message. It also means that a logHas after script() sees only what this chunk
        // logged.
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    // The value of a Lua expression as text ("nil" for nil).
    std::string eval(const std::string& expression) {
        lua_State* L = m_lua->getLuaState();
        // Remembering the stack height lets one settop below remove whatever is left, be it the
        // result or an error message.
        const int top = lua_gettop(L);
        std::string text = "(error)";
        // The Lua tostring turns numbers and nil into text, so the tests compare with strings such
        // as "1". A chunk that does not load or run leaves "(error)", which matches no expected
        // value.
        if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
            text = lua_tostring(L, -1);
        lua_settop(L, top);
        return text;
    }

    // Frames until the job has delivered its completion (no game time passes).
    bool jobDone(const std::function<bool()>& done) { return scene2d::test::pumpUntil(done); }
    void drainJob() {
        {
            std::lock_guard<std::mutex> lock(s_pins.mutex);
            // Changed under the lock, so that a job about to wait cannot miss the change between
            // its check and its sleep.
            s_pins.gateClosed = false;
        }
        s_pins.changed.notify_all();
        // Frames of zero length let a finished job deliver its completion on the engine thread
        // without any timers moving on.
        for (int i = 0; i < 3; ++i) scene2d::test::tick(0);
    }

    WorldFixture m_world;
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the script engine manager
};

// Halves that start when the test says so, each counting how often it was asked.
const char* const kImgScript = R"(
function preLoadingImg() imgCalls = (imgCalls or 0) + 1 end
)";
// Adds an id but does not start the load, so the data half stays open until the test calls
// startLoad.
const char* const kDatScript = R"(
function preLoadingDat()
    datCalls = (datCalls or 0) + 1
    PreLoadDat:getSingleton():addDat("7")
end
)";

TEST_F(PreLoadingTest, PreLoading_HalvesInEitherOrderReportTheEndOnce) {
    for (bool imagesFirst : {true, false}) {
        SCOPED_TRACE(imagesFirst ? "images first" : "data first");
        // Each order needs fresh singletons, because a preload that has ended keeps its halves
        // marked as done.
        resetPreload();
        PreLoading::setPreLoadingOkHook(&recordPreLoadingOk);
        PreLoadDat::setGroupPinnerForTest(&recordPin);
        writeScript(m_world.resources(), "preLoadingImg.lua", kImgScript);
        writeScript(m_world.resources(), "preLoadingDat.lua", kDatScript);
        // The Lua state is the same for both rounds, so the counters have to go back to 0 or the
        // second round would count to 2.
        ASSERT_TRUE(script("imgCalls, datCalls = 0, 0"));

        PreLoading* preload = PreLoading::getSingleton();
        preload->preLoading();
        EXPECT_EQ(eval("imgCalls"), "1");
        EXPECT_EQ(eval("datCalls"), "1");
        // Gives a report made too early the chance to arrive before the list is checked.
        for (int i = 0; i < 3; ++i) scene2d::test::tick(0);
        EXPECT_TRUE(s_preLoadingOk.empty()) << "neither half has ended";

        // A failed ASSERT inside a lambda leaves only the lambda. The test itself goes on, and its
        // later checks fail as well.
        auto startImages = [&] {
            ASSERT_TRUE(script("WyPreLoadImage:getInstance():start()"));
            ASSERT_TRUE(jobDone([&] { return preload->isImgDone(); }));
        };
        auto startData = [&] {
            ASSERT_TRUE(script("PreLoadDat:getSingleton():startLoad()"));
            ASSERT_TRUE(jobDone([&] { return preload->isDatDone(); }));
        };
        if (imagesFirst) {
            startImages();
            EXPECT_TRUE(s_preLoadingOk.empty()) << "one half is still running";
            startData();
        } else {
            startData();
            EXPECT_TRUE(s_preLoadingOk.empty()) << "one half is still running";
            startImages();
        }
        // More frames after both halves have ended, so that a second report would show up in the
        // list.
        for (int i = 0; i < 3; ++i) scene2d::test::tick(0);
        EXPECT_EQ(s_preLoadingOk, std::vector<bool>{true});
        // The id was added once and pinned once, whichever half came first.
        EXPECT_EQ(s_pins.groups, std::vector<int>{7});
    }
}

TEST_F(PreLoadingTest, PreLoading_AMissingScriptOrFunctionCountsItsHalfAsDone) {
    struct Case {
        const char* name;
        const char* img;  // null: no file
        const char* dat;
        bool imgRuns, datRuns;  // whether the half has a function and must be ended by the test
        // Parts of log lines that must appear. A missing file logs two lines, one for the script
        // and one for the function it would have defined. A script that is there but lacks the
        // function, or fails before defining it, logs the second.
        std::vector<const char*> logs;
    };
    const std::vector<Case> cases = {
        {"no image script",
         nullptr,
         kDatScript,
         false,
         true,
         {"no lua/preLoadingImg.lua", "no global function preLoadingImg"}},
        {"no data script",
         kImgScript,
         nullptr,
         true,
         false,
         {"no lua/preLoadingDat.lua", "no global function preLoadingDat"}},
        {"an image script without its function",
         "x = 1",
         kDatScript,
         false,
         true,
         {"no global function preLoadingImg"}},
        {"a data script that fails", kImgScript, "error('broken')", true, false, {"no global function preLoadingDat"}},
        {"neither script",
         nullptr,
         nullptr,
         false,
         false,
         {"no global function preLoadingImg", "no global function preLoadingDat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPreload();
        // Functions defined by the previous case live on in the shared Lua state. Without this
        // line a case with no script would still find one to call.
        m_lua->runString("preLoadingImg, preLoadingDat = nil, nil");
        PreLoading::setPreLoadingOkHook(&recordPreLoadingOk);
        PreLoadDat::setGroupPinnerForTest(&recordPin);
        // Removes the scripts of the previous case, so that a null entry really means there is no
        // file.
        std::filesystem::remove_all(m_world.resources() + "lua");
        if (c.img) writeScript(m_world.resources(), "preLoadingImg.lua", c.img);
        if (c.dat) writeScript(m_world.resources(), "preLoadingDat.lua", c.dat);

        scene2d::clearLog();
        PreLoading* preload = PreLoading::getSingleton();
        preload->preLoading();
        for (const char* needle : c.logs) EXPECT_TRUE(logHas(needle)) << needle;
        // A half without a function is already done when preLoading() returns. A half with one
        // stays open until the test starts it.
        EXPECT_EQ(preload->isImgDone(), !c.imgRuns);
        EXPECT_EQ(preload->isDatDone(), !c.datRuns);
        if (c.imgRuns || c.datRuns) {
            // As long as one half is open nothing may be reported. When neither half runs, the
            // report is checked only after the frames at the end of the case.
            EXPECT_TRUE(s_preLoadingOk.empty());
        }
        if (c.imgRuns) {
            ASSERT_TRUE(script("WyPreLoadImage:getInstance():start()"));
            ASSERT_TRUE(jobDone([&] { return preload->isImgDone(); }));
        }
        if (c.datRuns) {
            ASSERT_TRUE(script("PreLoadDat:getSingleton():startLoad()"));
            ASSERT_TRUE(jobDone([&] { return preload->isDatDone(); }));
        }
        for (int i = 0; i < 3; ++i) scene2d::test::tick(0);
        EXPECT_EQ(s_preLoadingOk, std::vector<bool>{true});
    }
}

TEST_F(PreLoadingTest, PreLoading_WithoutAScriptEngineDoesNothing) {
    writeScript(m_world.resources(), "preLoadingImg.lua", kImgScript);
    writeScript(m_world.resources(), "luacfg.ini", "startup.lua\n");
    writeScript(m_world.resources(), "startup.lua", "ran = true");
    // The manager owns the engine, so m_lua must not be used after this and is set to null. All
    // scripts are in place on disk, which leaves the missing engine as the only reason for nothing
    // to happen.
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    m_lua = nullptr;
    PreLoading* preload = PreLoading::getSingleton();
    preload->preLoading();
    preload->loadLua();
    for (int i = 0; i < 3; ++i) scene2d::test::tick(0);
    // Differs from a missing script, which counts its half as done. Without an engine both halves
    // stay open and the end is not reported.
    EXPECT_FALSE(preload->isImgDone());
    EXPECT_FALSE(preload->isDatDone());
    EXPECT_TRUE(s_preLoadingOk.empty());
}

TEST_F(PreLoadingTest, PreLoading_ShippedScriptsPinTheirGroupsWarmTheIconsAndStartTheGame) {
    const std::string shipped = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    ASSERT_TRUE(std::filesystem::exists(shipped + "lua/luacfg.ini")) << "resource tree not built";
    useRoots(shipped);
    // Makes sure that finding the group loaded further down is the work of this preload and not a
    // leftover. No pinner is installed here, so the real factory does the loading.
    ASSERT_FALSE(WyAnimationFactory::getInstance()->isGroupLoaded(100));

    PreLoading* preload = PreLoading::getSingleton();
    preload->preLoading();
    // Both halves start by themselves with the shipped scripts, so the test only waits for the
    // hook.
    ASSERT_TRUE(jobDone([] { return !s_preLoadingOk.empty(); }));
    EXPECT_EQ(s_preLoadingOk, std::vector<bool>{true});
    EXPECT_TRUE(WyAnimationFactory::getInstance()->isGroupLoaded(100));
    EXPECT_TRUE(WyAnimationFactory::getInstance()->isGroupLoaded(6730));
    EXPECT_EQ(WyPreLoadImage::getInstance()->getLoadedCount(), 3);
    EXPECT_NE(scene2d::TextureCache::getInstance()->find(shipped + "icon/5861616.png"), nullptr);

    // Pinned: the groups stay when unused ones are dropped.
    WyAnimationFactory::getInstance()->forceRemoveUnusedAnimation();
    // The clean-up drops loaded groups that nobody uses. This group has survived it because the
    // preload holds on to it.
    EXPECT_TRUE(WyAnimationFactory::getInstance()->isGroupLoaded(6730));

    // The preload must not run the start-up scripts. They wait for loadLua, which runs them once.
    EXPECT_EQ(eval("startupScriptRuns"), "nil");
    preload->loadLua();
    EXPECT_EQ(eval("startupScriptRuns"), "1");
}

TEST_F(PreLoadingTest, PreLoadDat_PinsEveryIdOnTheJobThreadAndReportsOnTheEngineThread) {
    PreLoadDat::setGroupPinnerForTest(&recordPin);
    auto* target = new DatTarget();
    // The native target and the script function below are both registered, to show that one load
    // serves both.
    PreLoadDat::getSingleton()->setReturnSelector(target, S2D_OBJFN(DatTarget::onEnd));
    ASSERT_TRUE(script(R"(
        local dat = PreLoadDat:getSingleton()
        dat:addDat("100")
        dat:addDat("abc")
        dat:addDat("-7")
        dat:addDat("12x")
        dat:addDat("")
        dat:addDat(" 42")
        dat:luaSetReturnSelector(function(v) scriptArg = v end)
        dat:startLoad()
    )"));
    // The completion reaches the target during these frames, so an entry in order means that the
    // job is over and its log is complete.
    ASSERT_TRUE(jobDone([&] { return !target->order.empty(); }));
    EXPECT_EQ(eval("scriptArg"), "0");
    // Ids arrive as text and are read up to the first character that is not part of a number:
    // "12x" gives 12, " 42" gives 42 and "abc" gives 0. Nothing is dropped, so six added ids make
    // six pins.
    EXPECT_EQ(s_pins.groups, (std::vector<int>{100, 0, -7, 12, 0, 42}));
    for (std::thread::id id : s_pins.threads)
        EXPECT_NE(id, std::this_thread::get_id()) << "pinned on the engine thread";
    // The pins happen on the job's thread, but the completion has to come back to the thread that
    // runs the engine, where scripts and nodes may be touched.
    EXPECT_EQ(target->thread, std::this_thread::get_id());
    EXPECT_TRUE(target->senderWasList);
    EXPECT_EQ(target->order, std::vector<std::string>{"native"});

    // Cleared, the list loads nothing; the completions still come.
    s_pins.reset();
    // Both completions stay registered across loads. scriptArg is set to nil first, so the 0
    // checked below can only come from this second load.
    ASSERT_TRUE(
        script("scriptArg = nil; PreLoadDat:getSingleton():clearDatList(); PreLoadDat:getSingleton():startLoad()"));
    ASSERT_TRUE(jobDone([&] { return target->order.size() == 2; }));
    EXPECT_TRUE(s_pins.groups.empty());
    EXPECT_EQ(eval("scriptArg"), "0");
    // The list must no longer point at the target when the test gives up its reference.
    PreLoadDat::getSingleton()->setReturnSelector(nullptr, nullptr);
    target->release();
}

TEST_F(PreLoadingTest, PreLoadDat_TheJobWorksOnACopyOfTheIds) {
    PreLoadDat::setGroupPinnerForTest(&recordPin);
    {
        std::lock_guard<std::mutex> lock(s_pins.mutex);
        // Closed before the load starts, so the job cannot get past its first id.
        s_pins.gateClosed = true;
    }
    ASSERT_TRUE(script(R"(
        ends = 0
        local dat = PreLoadDat:getSingleton()
        dat:luaSetReturnSelector(function() ends = ends + 1 end)
        for _, id in ipairs({"1", "2", "3"}) do dat:addDat(id) end
        dat:startLoad()
    )"));
    {
        std::unique_lock<std::mutex> lock(s_pins.mutex);
        // Waits until the job has really taken its ids and stands at the gate. Rewriting the list
        // any earlier would not prove that it works on a copy. The limit of 5 seconds turns a job
        // that never starts into a failure instead of a hang.
        ASSERT_TRUE(s_pins.changed.wait_for(lock, std::chrono::seconds(5), [] { return s_pins.waiting; }));
    }
    // The job holds at its first group while a script rewrites the list and asks again.
    ASSERT_TRUE(script(R"(
        local dat = PreLoadDat:getSingleton()
        dat:clearDatList()
        for i = 1, 200 do dat:addDat(tostring(1000 + i)) end
        dat:startLoad()
    )"));
    // The second startLoad comes while the first is held. It is turned down with a log line and is
    // not queued, so ends reaches 1 and not 2 when the gate opens.
    EXPECT_TRUE(logHas("a load is running"));
    {
        std::lock_guard<std::mutex> lock(s_pins.mutex);
        s_pins.gateClosed = false;
    }
    s_pins.changed.notify_all();
    ASSERT_TRUE(jobDone([&] { return eval("ends") == "1"; }));
    // The job pins the three ids it was started with, although the list has held 200 others since
    // before it went on.
    EXPECT_EQ(s_pins.groups, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PreLoadDat::getSingleton()->getDatCount(), 200);

    // The next load takes the list as it is now.
    s_pins.reset();
    // The log was emptied first, so the 200 groups counted below belong to this load alone.
    ASSERT_TRUE(script("PreLoadDat:getSingleton():startLoad()"));
    ASSERT_TRUE(jobDone([&] { return eval("ends") == "2"; }));
    ASSERT_EQ(s_pins.groups.size(), 200u);
    // The script added 1000 + i for i from 1 to 200, so the first id is 1001 and the last 1200.
    EXPECT_EQ(s_pins.groups.front(), 1001);
    EXPECT_EQ(s_pins.groups.back(), 1200);
}

TEST_F(PreLoadingTest, PreLoadDat_ScriptHandlerIsReleasedWhenReplacedAndWhenPurged) {
    lua_State* L = m_lua->getLuaState();
    ASSERT_TRUE(script("PreLoadDat:getSingleton():luaSetReturnSelector(function() end)"));
    // The handler number is used below as an index into the Lua registry. A function found under
    // it means that the handler is still held.
    const int first = PreLoadDat::getSingleton()->getScriptHandler();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(script("PreLoadDat:getSingleton():luaSetReturnSelector(function() end)"));
    const int second = PreLoadDat::getSingleton()->getScriptHandler();
    lua_rawgeti(L, LUA_REGISTRYINDEX, first);
    EXPECT_FALSE(lua_isfunction(L, -1)) << "the replaced handler is still referenced";
    // Each lua_rawgeti pushes one value, whatever it finds, so each one needs its own pop.
    lua_pop(L, 1);
    ASSERT_TRUE(script("PreLoadDat:purgeSingleton()"));
    // The singleton pointer is cleared at once, even though the instance itself may live until the
    // next frame.
    EXPECT_EQ(PreLoadDat::_singleton, nullptr);
    scene2d::test::tick(0);  // a purge made during a script run frees the instance at the next frame
    lua_rawgeti(L, LUA_REGISTRYINDEX, second);
    EXPECT_FALSE(lua_isfunction(L, -1)) << "the handler outlived its list";
    lua_pop(L, 1);
}

TEST_F(PreLoadingTest, LoadLua_RunsTheIniLinesFromLuaInOrder) {
    const std::string res = m_world.resources();
    const std::string upd = update();
    // Makes a script that appends its own name to the Lua table ran. The joined table then shows
    // which scripts ran and in which order.
    auto mark = [](const std::string& name) { return "ran[#ran + 1] = '" + name + "'\n"; };
    for (const char* name : {"abc", "abcd", "one.lua", "two.lua", "sub/deep.lua", "shadowed.lua", "after.lua"})
        writeScript(res, name, mark(name));
    writeScript(res, "x.l", mark("x.l"));
    writeScript(upd, "shadowed.lua", mark("update copy"));
    // The length 5 is given so that exactly the header bytes are taken before the source text is
    // added.
    writeScript(upd, "bin.lua", std::string("\x1bLua\x51", 5) + "ran[#ran + 1] = 'bytecode'\n");
    writeScript(res, "luac.lua", std::string("\x1b") + mark("bytecode"));
    std::filesystem::create_directories(m_world.harness().tempRoot() + "outside");
    // This file and root.lua below exist outside the lua directory. If a refused path were
    // followed after all, "escaped" would appear in the marks, so the test does not pass merely
    // because a file is missing.
    WorldFixture::writeFile(m_world.harness().tempRoot() + "outside/evil.lua", mark("escaped"));
    WorldFixture::writeFile(res + "root.lua", mark("escaped"));

    struct Case {
        std::string ini;
        std::string ran;  // the marks, in order
        std::vector<const char*> logs;
    };
    // Files abc and x.l exist with 3 characters in their names, so it is the length and not a
    // missing file that keeps them from running, while abcd with 4 runs. A missing, precompiled or
    // refused entry is logged and skipped, and the lines after it still run. Paths that climb out
    // with .., start with a slash, contain a backslash or hold a zero byte are refused. The
    // explicit length of 10 keeps the zero byte in that string.
    const std::vector<Case> cases = {
        {"one.lua\ntwo.lua\n", "one.lua,two.lua", {}},
        {"two.lua\r\none.lua", "two.lua,one.lua", {}},  // CRLF and a last line without LF
        {"abc\nabc\r\n\r\n\nab\n", "", {}},             // under 4 characters once CR and LF are gone
        {"abcd\n", "abcd", {}},                         // exactly 4 runs
        {"x.l\n", "", {}},
        {"sub/deep.lua\n", "sub/deep.lua", {}},
        {"shadowed.lua\n", "update copy", {}},  // the update directory comes first
        {"missing.lua\none.lua\n", "one.lua", {"no script lua/missing.lua"}},
        {"bin.lua\nafter.lua\n", "after.lua", {"precompiled"}},
        {"luac.lua\nafter.lua\n", "after.lua", {"precompiled"}},
        {"../outside/evil.lua\none.lua\n", "one.lua", {"refused"}},
        {"../../outside/evil.lua\n", "", {"refused"}},
        {"/" + res + "root.lua\n", "", {"refused"}},
        {"sub\\deep.lua\n", "", {"refused"}},
        {"sub/../../root.lua\n", "", {"refused"}},
        {std::string("four\0.lua\n", 10), "", {"refused"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        writeScript(res, "luacfg.ini", c.ini);
        // The Lua state is kept from case to case, so the table must start empty each time.
        ASSERT_TRUE(script("ran = {}"));
        scene2d::clearLog();
        // The same PreLoading instance is used throughout, so the ini file has to be read anew on
        // every call.
        PreLoading::getSingleton()->loadLua();
        EXPECT_EQ(eval("table.concat(ran, ',')"), c.ran);
        for (const char* needle : c.logs) EXPECT_TRUE(logHas(needle)) << needle;
    }

    // No ini file: nothing runs.
    std::filesystem::remove(res + "lua/luacfg.ini");
    // Emptied again, so that the marks of the last case cannot hide a script that runs without an
    // ini file.
    ASSERT_TRUE(script("ran = {}"));
    PreLoading::getSingleton()->loadLua();
    EXPECT_EQ(eval("table.concat(ran, ',')"), "");
}

}  // namespace
