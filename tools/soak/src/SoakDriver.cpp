/*
 * Plays the game against the in-process dev server frame by frame on a manual clock and watches
 * for counts that move. setUp() loads the scenario and input script, wires both sides to one Soak
 * object and starts them; frame() then advances the game, the server and a small state machine.
 * The first road is played as written and teaches where the replays begin; later loops restart the
 * server's script or cut the connection, and replay the input from the learnt command. Counts are
 * taken between loops and compared at the end. Server events come through a locked queue, which
 * frame() empties.
 */
#include "soak/SoakDriver.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "NativeEntry.h"
#include "World/ReturnMainMenu.h"
#include "WyMessageCenter.h"
#include "WyPath.h"
#include "devserver/DevServer.h"
#include "host/HostBridge.h"
#include "host/InputScript.h"
#include "host/KeyStore.h"
#include "host/WindowNotice.h"
#include "lua.hpp"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "scene2d/TextureCache.h"
#include "scene2d/TouchDispatcher.h"

namespace soak {

using json = nlohmann::json;

// compareCheckpoints() finds the heap at index 0 and the Lua memory at index 2, so a change of
// order here must be made there as well.
std::vector<std::pair<const char*, std::size_t>> namedCounts(const Counts& c) {
    return {{"heap in use", c.heapBytes},
            {"engine objects", c.engineObjects},
            {"Lua memory", c.luaBytes},
            {"registry references", c.registryRefs},
            {"message routes", c.routes},
            {"timers", c.timers},
            {"touch delegates", c.touchDelegates},
            {"cached textures", c.textures}};
}

namespace {

// Entries of the registry that hold a reference; the free slots of luaL_ref hold numbers.
std::size_t registryReferences(lua_State* L) {
    std::size_t n = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_type(L, -1) != LUA_TNUMBER) ++n;
        lua_pop(L, 1);
    }
    return n;
}

lua_State* gameLuaState() {
    auto* engine = dynamic_cast<scene2d::LuaEngine*>(scene2d::ScriptEngineManager::getInstance()->getScriptEngine());
    return engine ? engine->getLuaState() : nullptr;
}

}  // namespace

// Cleans up before measuring, so that garbage waiting to be freed is not taken for growth. The
// pool is drained before the collect and again after it, in case finalizers have put objects in
// it, and the heap is read only then.
Counts takeCounts() {
    Counts c;
    scene2d::AutoreleasePool::drain();
    if (lua_State* L = gameLuaState()) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        // Lua reports whole kilobytes and the remaining bytes separately: 300 and 12 make 307212.
        c.luaBytes = std::size_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + std::size_t(lua_gc(L, LUA_GCCOUNTB, 0));
        c.registryRefs = registryReferences(L);
    }
    scene2d::AutoreleasePool::drain();
    const struct mallinfo2 heap = mallinfo2();
    // uordblks covers blocks from malloc's arenas and hblkhd the large ones it maps one by one;
    // the heap in use is both.
    c.heapBytes = heap.uordblks + heap.hblkhd;
    c.engineObjects = scene2d::Ref::liveCount();
    c.routes = WyMessageCenter::getInstance()->routeCount();
    scene2d::Director* director = scene2d::Director::getInstance();
    c.timers = std::size_t(director->getScheduler()->timerCount() + director->getScheduler()->updateCount());
    c.touchDelegates =
        std::size_t(director->getTouchDispatcher()->standardCount() + director->getTouchDispatcher()->targetedCount());
    c.textures = scene2d::TextureCache::getInstance()->count();
    return c;
}

// The second checkpoint is the base, since a run takes the first right after the road, before any
// loop has been played. With fewer than three checkpoints there is nothing to compare and the
// result is empty.
std::string compareCheckpoints(const std::vector<Checkpoint>& checkpoints, std::size_t heapSlack) {
    constexpr std::size_t kLuaSlack = 16 * 1024;
    if (checkpoints.size() < 2) return "";
    const Checkpoint& base = checkpoints[1];
    const auto baseCounts = namedCounts(base.counts);
    for (std::size_t i = 2; i < checkpoints.size(); ++i) {
        const auto counts = namedCounts(checkpoints[i].counts);
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const std::size_t was = baseCounts[k].second, now = counts[k].second;
            // The two byte measures may move a little (the heap by its slack, Lua by its string
            // table and table sizes); every count stays as it was.
            const std::size_t slack = k == 0 ? heapSlack : k == 2 ? kLuaSlack : 0;
            // Tested in both directions by adding, because subtracting unsigned values could wrap.
            // With the Lua slack of 16384, going from 100000 to 116384 passes and 116385 fails;
            // with slack 0, a timer count going from 7 to 8 fails.
            const bool moved = now > was + slack || was > now + slack;
            if (!moved) continue;
            std::ostringstream out;
            out << counts[k].first << ": " << was << " at checkpoint 2 (" << base.gameTime << " s, loop " << base.loop
                << "), " << now << " at checkpoint " << i + 1 << " (" << checkpoints[i].gameTime << " s, loop "
                << checkpoints[i].loop << ")";
            if (slack) out << ", more than " << slack << " bytes apart";
            return out.str();
        }
    }
    return "";
}

namespace {

constexpr float kFrame = 1.0f / 24;
constexpr double kSettle = 2;        // game seconds between a loop's last step and its counts
constexpr double kPhaseLimit = 120;  // game seconds a loop end may wait for the server or the login

// Road leads to LoopEnd; from there each loop goes through AwaitLoopStart, or AwaitLogin after a
// network loss, into Loop and back to LoopEnd. Done is entered only from LoopEnd, once the time is
// up.
enum class Phase { Road, LoopEnd, AwaitLoopStart, AwaitLogin, Loop, Done };

// The step where a loop begins again: the hero put back on the first map after the road's first
// trip away, which is the placement (1010) sent just before that map (1110) comes a second time.
bool findLoopStep(const json& scenario, std::size_t& step) {
    const json& game = scenario.value("game", json::array());
    std::string firstMap;
    std::size_t placement = 0;
    bool seenPlacement = false;
    for (std::size_t i = 0; i < game.size(); ++i) {
        const json& s = game[i];
        if (!s.contains("send") || !s["fields"].is_array() || s["fields"].empty()) continue;
        const int id = s["send"].get<int>();
        if (id == 1010) {
            placement = i;
            seenPlacement = true;
        } else if (id == 1110) {
            const std::string map = s["fields"][0].get<std::string>();
            if (firstMap.empty()) {
                firstMap = map;
            } else if (map == firstMap && seenPlacement && placement + 4 > i) {
                // The placement counts only if it lies at most three steps before the map: a 1010
                // at step 10 goes with a 1110 at step 13, not at step 14.
                step = placement;
                return true;
            }
        }
    }
    return false;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The game, the server and the input of one run.
class Soak {
public:
    explicit Soak(const Options& o) : o_(o) {}

    // Frames run until the state machine is done or something calls fail(). The counts are
    // compared only when the play itself succeeded, so a failed step is not hidden behind a moved
    // count.
    Result run() {
        Result r;
        if (!setUp(r.failure)) return r;
        while (phase_ != Phase::Done && failure_.empty()) frame();
        tearDown();
        r.failure = failure_;
        r.ok = failure_.empty();
        r.checkpoints = checkpoints_;
        r.loops = loop_;
        r.losses = losses_;
        r.gameTime = now_;
        if (r.ok) r.failure = compareCheckpoints(checkpoints_);
        r.ok = r.failure.empty();
        return r;
    }

private:
    void log(const std::string& line) const {
        if (o_.log) o_.log(line);
    }

    bool setUp(std::string& error) {
        json scenario;
        std::string text;
        if (!readFile(o_.scenario, text) || (scenario = json::parse(text, nullptr, false)).is_discarded()) {
            error = "cannot read the scenario " + o_.scenario;
            return false;
        }
        if (!findLoopStep(scenario, loopStep_)) {
            error = "the scenario never puts the hero back on its first map";
            return false;
        }
        lastStep_ = scenario["game"].size() - 1;
        scenario["files"] = o_.files;
        if (!host::readInputScript(o_.input, commands_, error)) return false;
        // The run's own end would end the game; the soak ends where it likes.
        commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                       [](const host::InputCommand& c) { return c.verb == "quit"; }),
                        commands_.end());
        // The player reports its last step by script line, and frame() needs its index. Built
        // after the quit commands are gone, as erasing them moves the indexes.
        for (std::size_t i = 0; i < commands_.size(); ++i) byLine_[commands_[i].line] = i;

        namespace fs = std::filesystem;
        const std::string update = o_.work + "/update/", data = o_.work + "/data/";
        fs::create_directories(update);
        fs::create_directories(data);

        server_.useManualClock();  // the scenario's pauses follow the game's clock
        // After the last step the game part is replayed on the same connection, so it has to
        // outlast the script.
        server_.setHoldAtScriptEnd(true);
        server_.setKeptEvents(0);  // the sink hears them; kept ones would grow the heap for ten loops
        // The sink only queues the event under the lock; serverEvents() acts on it later, called
        // from frame() on the thread that runs the game.
        server_.setEventSink([this](const json& e) {
            std::lock_guard<std::mutex> lock(eventsMutex_);
            events_.push_back(e);
        });
        if (!server_.load(scenario, "", &error) || !server_.start(0, 0, &error)) return false;

        // The update folder's server table names the ports in use.
        std::string table;
        if (!readFile(o_.serverTable, table)) {
            error = "cannot read the server table " + o_.serverTable;
            return false;
        }
        std::istringstream lines(table);
        std::ofstream out(update + "srv.txt");
        for (std::string line; std::getline(lines, line);) {
            // Only the value after the equals sign is replaced. The port is known by now because
            // the server has already started.
            if (line.rfind("\"OrvUpdateIP\"", 0) == 0 || line.rfind("\"OrvanePort\"", 0) == 0)
                line = line.substr(0, line.find('=')) + "= \"" + std::to_string(server_.httpPort()) + "\"";
            out << line << "\n";
        }
        out.close();

        std::string resources = o_.resources;
        if (!resources.empty() && resources.back() != '/') resources += '/';
        WyPath::getInstance()->setRoots(resources.c_str(), update.c_str(), data.c_str());
        host::KeyStore::setWritableDirectory(data);
        host::HostBridge& bridge = host::HostBridge::instance();
        bridge.defineDefaultMethods("0 none 0");
        // An exit of the game becomes the run's failure, so run() can still tear everything down
        // and report it.
        bridge.setExitHandler([this](int code) { fail("the game exited with " + std::to_string(code)); });
        host::setWindowNoticeListener([this](const host::WindowNotice& n) {
            // There is no player between loops, as endLoop() removes it, and notices may still
            // come then.
            if (player_) player_->noticeWindow(n.tag);
            if (o_.verbose) log("window " + std::to_string(n.tag) + " " + n.className + " at " + std::to_string(now_));
        });

        scene2d::Director* director = scene2d::Director::getInstance();
        director->setClockMode(scene2d::Director::ClockMode::Manual);
        director->setHostInputHook([this] {
            if (player_) player_->step(scene2d::Director::getInstance()->getTotalTime());
        });
        scene2d::GLView* view = scene2d::GLView::shared();
        view->setFrameSize(640, 960);
        view->makeCurrent();
        // Passing the first command's own time as the start leaves all times as the script has
        // them. The player exists before the native entry points run, so a notice raised during
        // start-up reaches it.
        startPlayer(0, commands_.empty() ? 0 : commands_.front().at);  // the road as written
        static char vm[16];
        zeritholOnLoad(reinterpret_cast<JavaVM*>(vm));
        zeritholNativeInit(640, 960);
        log("road: scenario " + o_.scenario + ", input " + o_.input + ", loop from step " + std::to_string(loopStep_));
        return true;
    }

    // Detaches the hooks first, since their lambdas hold a pointer to this object, and only then
    // takes down the player, the server and the game. The pool is drained between the engine steps
    // so that objects released by one are gone before the next.
    void tearDown() {
        scene2d::Director* director = scene2d::Director::getInstance();
        director->setHostInputHook(nullptr);
        host::setWindowNoticeListener(nullptr);
        host::HostBridge::instance().setExitHandler(nullptr);
        player_.reset();
        server_.stop();
        server_.setEventSink(nullptr);
        scene2d::AutoreleasePool::drain();
        director->resetForTest();
        scene2d::AutoreleasePool::drain();
        scene2d::TextureCache::getInstance()->removeAll();
        scene2d::AutoreleasePool::drain();
    }

    // Keeps only the first reason, as later ones may merely follow from it. It does not stop the
    // current frame; run() sees the failure before the next one.
    void fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
    }

    // The commands from index `from` on, the first of them due at game time `start`.
    void startPlayer(std::size_t from, double start) {
        // A replay begins where the first road had its window up already: a wait for it would wait
        // for a notice that has come before.
        while (from < commands_.size() && commands_[from].verb == "wait" && from > 0) ++from;
        std::vector<host::InputCommand> part(commands_.begin() + long(from), commands_.end());
        // Times are shifted as a block, so the gaps stay: commands at 40 and 42 started at 100
        // come at 100 and 102.
        const double origin = part.empty() ? 0 : part.front().at;
        for (host::InputCommand& c : part) c.at = c.at - origin + start;
        player_ = std::make_unique<host::InputPlayer>(std::move(part), o_.input);
        dispatched_ = from;
    }

    // One step of the run. The game moves first, the server's clock follows it to the same time,
    // and the login scene, input progress and server events are noted before the phase is judged,
    // so that each phase decides on this frame's facts.
    void frame() {
        scene2d::Director::getInstance()->tick(kFrame);
        now_ = scene2d::Director::getInstance()->getTotalTime();
        server_.advanceClock(now_);
        scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
        const bool login = scene && scene->getTag() == kLoginSceneTag;
        // Only the moment the login appears is noted, not each frame it stays, so the time can be
        // compared with the start of a phase.
        if (login && !onLogin_) loginShownAt_ = now_;
        onLogin_ = login;
        // An index past the last command means that none was dispatched in this frame.
        std::size_t firstNew = commands_.size();
        if (player_ && player_->lastStep()) {
            const std::size_t last = byLine_[player_->lastStep()->line];
            // Several commands may go out in one frame: with dispatched_ at 3 and last at 5,
            // firstNew becomes 3 and dispatched_ 6.
            if (last + 1 > dispatched_) {
                firstNew = dispatched_;
                if (o_.verbose)
                    for (std::size_t i = dispatched_; i <= last; ++i)
                        log("input at " + std::to_string(now_) + ": " + commands_[i].source);
                dispatched_ = last + 1;
            }
        }
        serverEvents();
        if (player_ && player_->failed()) return fail(where() + player_->failure());
        switch (phase_) {
            case Phase::Road:
                learnFromTheRoad(firstNew);
                if (player_->finished()) endLoop();
                break;
            case Phase::Loop:
                if (player_->finished()) endLoop();
                break;
            case Phase::LoopEnd:
                // The window the road ends on (the ranking window) is closed by its close or back button, and
                // the game is given a moment to settle before it is counted.
                if (WyEngine::WyWindow* open = topWindow()) {
                    // A tapped window may stay open for some frames; closing_ keeps it from being
                    // tapped again meanwhile.
                    if (open != closing_) tapCloseButton(open);
                } else if (serverAtEnd_ && now_ - phaseStart_ >= kSettle) {
                    // The settling time runs from endLoop(), not from the closing of the window.
                    nextLoop();
                }
                break;
            case Phase::AwaitLoopStart:
                // A time left from an earlier loop lies before phaseStart_, so this waits for the
                // replay's own step.
                if (loopSentAt_ >= phaseStart_) {
                    // If the step went out at 200 s on the road and the first command at 203 s,
                    // the lead is 3 s; sent again at 400 s, the input begins at 403 s.
                    startPlayer(loopCommand_, loopSentAt_ + loopLead_);
                    phase_ = Phase::Loop;
                }
                break;
            case Phase::AwaitLogin:
                // The box saying the connection was lost goes by itself; the login comes after it.
                if (onLogin_ && loginShownAt_ >= phaseStart_ && !messageBoxShown()) {
                    // Counted from now, not from the login's appearance, because the message box
                    // may have covered it for a while.
                    startPlayer(loginCommand_, now_ + loginLead_);
                    phase_ = Phase::Loop;
                }
                break;
            case Phase::Done:
                break;
        }
        // Road and Loop are not limited here; in them the player's own end or failure moves the
        // run on.
        if ((phase_ == Phase::LoopEnd || phase_ == Phase::AwaitLoopStart || phase_ == Phase::AwaitLogin) &&
            now_ - phaseStart_ > kPhaseLimit)
            fail(where() + "waited " + std::to_string(int(kPhaseLimit)) + " s for " +
                 (phase_ == Phase::LoopEnd      ? "the server's script to end"
                  : phase_ == Phase::AwaitLogin ? "the login window after the loss"
                                                : "the server to begin the loop again"));
    }

    std::string where() const { return loop_ == 0 ? std::string("road: ") : "loop " + std::to_string(loop_) + ": "; }

    // The first road shows where the two loops begin in the input and how far after the login
    // window or the server's first loop step their first command comes.
    void learnFromTheRoad(std::size_t firstNew) {
        if (firstNew >= commands_.size()) return;
        if (!loginLearnt_ && loginShownAt_ >= 0) {
            loginLearnt_ = true;
            loginCommand_ = firstNew;
            loginLead_ = now_ - loginShownAt_;
        }
        if (!loopLearnt_ && loopSentAt_ >= 0) {
            loopLearnt_ = true;
            loopCommand_ = firstNew;
            loopLead_ = now_ - loopSentAt_;
        }
    }

    // The window of the game scene's top controller, if any (the game's windows stand on an empty
    // stack).
    static WyEngine::WyWindow* topWindow() {
        WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
        if (!scene || scene->getTag() != kGameSceneTag) return nullptr;
        WyEngine::WyNavigationController* stack = scene->getNavigationController();
        WyEngine::WyWindowController* top = stack ? stack->topWindowController() : nullptr;
        return top ? top->getWindow() : nullptr;
    }

    void tapCloseButton(WyEngine::WyWindow* window) {
        closing_ = window;
        WyEngine::WyButton* close = window->getCloseButton();
        if (!close || !close->getIsVisible()) close = window->getBackButton();
        if (!close || !close->getIsVisible())
            return fail(where() + "the road ends on window " + std::to_string(window->getTag()) +
                        ", which shows neither a close nor a back button");
        const scene2d::Size& size = close->getContentSize();
        // The middle of the button in its own coordinates, (30, 20) for a size of 60 by 40, turned
        // into world coordinates for the touch.
        const scene2d::Point at = close->toWorld(scene2d::Point(size.width / 2, size.height / 2));
        touches_.began(1, at);
        touches_.ended(1, at);
    }

    static bool messageBoxShown() {
        WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
        if (!scene || !scene->getUINode() || !scene->getUINode()->getChildren()) return false;
        for (scene2d::Node* n : *scene->getUINode()->getChildren())
            if (dynamic_cast<WyEngine::WyMessageBox*>(n)) return true;
        return false;
    }

    void serverEvents() {
        std::vector<json> events;
        {
            std::lock_guard<std::mutex> lock(eventsMutex_);
            events.swap(events_);
        }
        for (const json& e : events) {
            const std::string kind = e.value("event", "");
            if (o_.verbose) log("server at " + std::to_string(now_) + ": " + e.dump().substr(0, 200));
            if (kind == "mismatch") fail(where() + "the dev server saw a mismatch: " + e.dump());
            // A connection closed with the reason "dropped" is allowed, since nextLoop() cuts it
            // on purpose.
            if (kind == "closed" && e.value("channel", "") == "game" && e.value("reason", "") != "dropped")
                fail(where() + "the game connection closed: " + e.dump());
            if (e.value("channel", "") != "game" || !e.contains("step")) continue;
            const std::size_t step = e["step"].get<std::size_t>();
            if (kind == "sent" && step == loopStep_) loopSentAt_ = now_;
            if ((kind == "sent" || kind == "received") && step == lastStep_) serverAtEnd_ = true;
        }
    }

    void endLoop() {
        player_.reset();
        // A later window may get the address of the one tapped before, and would then never be
        // tapped.
        closing_ = nullptr;
        phase_ = Phase::LoopEnd;
        phaseStart_ = now_;
        if (!loginLearnt_ || !loopLearnt_) fail("road: the login window or the server's loop step never came");
    }

    // Both the input and the server's script have ended: the game is where every loop leaves it.
    void nextLoop() {
        // The first loop end, each one past the due time and the last one are counted. With 300 s
        // between checkpoints, a loop end at 650 s sets the next for 900 s, without making up for
        // missed ones.
        if (checkpoints_.empty() || now_ >= nextCheckpoint_ || now_ >= o_.seconds) {
            Checkpoint c;
            c.gameTime = now_;
            c.loop = loop_;
            c.counts = takeCounts();
            checkpoints_.push_back(c);
            std::ostringstream line;
            line << "checkpoint " << checkpoints_.size() << " at " << now_ << " s, loop " << loop_ << ":";
            for (const auto& [name, value] : namedCounts(c.counts)) line << " " << name << " " << value << ";";
            log(line.str());
            while (nextCheckpoint_ <= now_) nextCheckpoint_ += o_.checkpointEvery;
        }
        if (now_ >= o_.seconds) {
            phase_ = Phase::Done;
            return;
        }
        ++loop_;
        // Cleared here and not in endLoop(), because the server may reach its last step before the
        // input has run out.
        serverAtEnd_ = false;
        phaseStart_ = now_;
        // With lossEvery at 10, loops 10, 20 and 30 begin with a loss; 0 turns losses off.
        if (o_.lossEvery > 0 && loop_ % o_.lossEvery == 0) {
            ++losses_;
            log("loop " + std::to_string(loop_) + " at " + std::to_string(now_) + " s: network loss, new login");
            if (server_.dropGameConnections() != 1) return fail(where() + "no game connection to lose");
            phase_ = Phase::AwaitLogin;
        } else {
            log("loop " + std::to_string(loop_) + " at " + std::to_string(now_) + " s");
            if (!server_.replayGame(loopStep_)) return fail(where() + "the server would not play the loop again");
            phase_ = Phase::AwaitLoopStart;
        }
    }

    const Options o_;
    devserver::DevServer server_;
    std::mutex eventsMutex_;
    std::vector<json> events_;
    std::vector<host::InputCommand> commands_;
    std::map<int, std::size_t> byLine_;
    std::unique_ptr<host::InputPlayer> player_;
    std::size_t dispatched_ = 0;  // commands before this index have been dispatched
    std::size_t loopStep_ = 0, lastStep_ = 0;
    Phase phase_ = Phase::Road;
    double now_ = 0, phaseStart_ = 0;
    double loginShownAt_ = -1, loopSentAt_ = -1;
    bool onLogin_ = false;
    bool loginLearnt_ = false, loopLearnt_ = false;
    std::size_t loginCommand_ = 0, loopCommand_ = 0;
    double loginLead_ = 0, loopLead_ = 0;
    bool serverAtEnd_ = false;
    WyEngine::WyWindow* closing_ = nullptr;  // compared only, never used
    scene2d::test::TouchInjector touches_;
    double nextCheckpoint_ = 0;
    int loop_ = 0, losses_ = 0;
    std::vector<Checkpoint> checkpoints_;
    std::string failure_;
};

}  // namespace

Result run(const Options& options) {
    Soak soak(options);
    return soak.run();
}

}  // namespace soak
