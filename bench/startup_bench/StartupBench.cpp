// The launch in wall time: from the renderer's init entry (the call the Android side makes once it
// has a surface) to the end of the first drawn frame that shows the login window 3600. The game
// reads the built resource tree, the update server (the dev server on loopback, in this process)
// answers the version check 1504 with "current", and frames run back to back at 1/24 s of game
// time, drawn at 640 x 960, the splash's three seconds included.
//
// Each phase's share is a counter in milliseconds (mean over the iterations):
//   script_ms      director set-up, the Lua state and the whole script registration (up to the
//                  launch's first host call)
//   launch_ms      the rest of the entry: the first scene with its splash
//   splash_ms      the splash's 72 frames and the update window's build, up to its notice
//   update_ms      the version check over HTTP up to the end of the update step
//   preload_ms     the preload scripts, the game's singletons and the start-up scripts
//   login_ms       the login scene's build and its switch, up to the frame that shows the window
//   draw_ms        that frame's drawing (from its frame hooks to its end)
// worst_ms is the slowest launch, first_run_ms the first of the process (cold caches, the GL
// driver's first shader builds); frames counts the frames to the login window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../../tests/World/GameTestSupport.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WindowNotices.h"
#include "Game/src/WyTextParserDelegate.h"
#include "Login/LoginSystemScene.h"
#include "Update/UpdateScene.h"
#include "World/ReturnMainMenu.h"
#include "World/ShellHelpers.h"
#include "WyPath.h"
#include "devserver/DevServer.h"
#include "host/EntryPoints.h"
#include "host/HostBridge.h"
#include "host/KeyStore.h"
#include "host/Testing.h"
#include "host/WindowNotice.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"

#include "../common/DrawingMain.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 24;
constexpr int kWidth = 640, kHeight = 960;
constexpr int kLoginWindow = 3600;
// Far beyond the splash and a loopback exchange: a launch that needs more frames has failed.
constexpr int kMaxFrames = 24 * 60;

double ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Launch {
    bool ok = false;
    std::string error;
    int frames = 0;
    double script = 0, launch = 0, splash = 0, update = 0, preload = 0, login = 0, draw = 0, total = 0;
};

// The moments the launch passes, taken by the host's listeners and the login scene's seam.
struct Marks {
    Clock::time_point firstHostCall, updateWindow, updateEnd, loginScene, loginWindow;
    bool hostCall = false, updateShown = false, updateEnded = false, loginMade = false, loginShown = false;
};
Marks s_marks;
scene2d::Scene* (*s_makeLoginScene)() = nullptr;

scene2d::Scene* timedLoginScene() {
    if (!s_marks.loginMade) {
        s_marks.loginMade = true;
        s_marks.loginScene = Clock::now();
    }
    return s_makeLoginScene ? s_makeLoginScene() : nullptr;
}

// The game's state back to that of a process that has just loaded the library.
void resetGame() {
    gametest::resetGameSingletons();
    host::test::resetHost();
    if (LanguageTextParser::_singleton) LanguageTextParser::_singleton->release();
    resetShellHelperCaches();
    UpdateProcessor::purgeInstance();
    WyEngine::setSharedTextParserSource(nullptr);
}

// The shipped server table pointed at the dev server, in the update directory the client searches
// before its resources.
bool writeServerTable(const fs::path& update, uint16_t httpPort) {
    std::ifstream in(std::string(ZERITHOL_SOURCE_DIR) + "/resources/srv.txt");
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    std::string table = text.str();
    const std::string port = std::to_string(httpPort);
    table = std::regex_replace(table, std::regex("\"OrvUpdateIP\" = \"[0-9]*\""), "\"OrvUpdateIP\" = \"" + port + "\"");
    table = std::regex_replace(table, std::regex("\"OrvanePort\" = \"[0-9]*\""), "\"OrvanePort\" = \"" + port + "\"");
    std::ofstream out(update / "srv.txt", std::ios::binary);
    out << table;
    return bool(out);
}

// The resource version the built tree ships (its version.txt), -1 when it names none.
int shippedVersion() {
    std::ifstream in(std::string(ZERITHOL_BINARY_DIR) + "/res/version.txt");
    std::string word;
    int value = 0;
    while (in >> word >> value) {
        if (word == "resVer") return value;
    }
    return -1;
}

Launch launchOnce(uint16_t httpPort) {
    Launch r;
    scene2d::test::Harness::Options o;
    o.frameWidth = kWidth;
    o.frameHeight = kHeight;
    o.drawing = true;
    scene2d::test::Harness harness(o);
    resetGame();
    const fs::path root = harness.tempRoot();
    fs::create_directories(root / "upd");
    fs::create_directories(root / "data");
    if (!writeServerTable(root / "upd", httpPort)) {
        r.error = "the server table cannot be written";
        return r;
    }
    const std::string res = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    WyPath::getInstance()->setRoots(res.c_str(), (root / "upd/").c_str(), (root / "data/").c_str());
    host::KeyStore::setWritableDirectory((root / "data/").string());

    s_marks = Marks();
    host::HostBridge& bridge = host::HostBridge::instance();
    bridge.setCallListener([](const host::HostBridge::Call& c) {
        const Clock::time_point now = Clock::now();
        if (!s_marks.hostCall) {
            s_marks.hostCall = true;
            s_marks.firstHostCall = now;
        }
        if (c.name == "upDateApk" && !s_marks.updateEnded) {
            s_marks.updateEnded = true;
            s_marks.updateEnd = now;
        }
    });
    host::setWindowNoticeListener([](const host::WindowNotice& n) {
        const Clock::time_point now = Clock::now();
        if (n.tag == UpdateScene::kUpdateWndTag && !s_marks.updateShown) {
            s_marks.updateShown = true;
            s_marks.updateWindow = now;
        }
    });
    // The frame that shows the login window is the first whose drawing finds it on the running
    // login scene; the hooks run just before the drawing.
    harness.addFrameHook([](float) {
        if (s_marks.loginShown) return;
        scene2d::Scene* running = scene2d::Director::getInstance()->getRunningScene();
        if (!running || running->getTag() != LoginSystemScene::kSceneTag) return;
        if (!WyEngine::nodeAtTagPath(std::to_string(kLoginWindow))) return;
        s_marks.loginShown = true;
        s_marks.loginWindow = Clock::now();
    });
    s_makeLoginScene = mainMenuSeams().createLoginScene;
    mainMenuSeams().createLoginScene = timedLoginScene;

    // The surface exists before the entry is called, as on a device; the entry launches only
    // when the director has no view yet.
    scene2d::Director* director = scene2d::Director::getInstance();
    director->setGLView(nullptr);
    scene2d::GLView::shared()->setFrameSize(kWidth, kHeight);
    if (!scene2d::GLView::shared()->makeCurrent()) {
        r.error = "no off-screen GL context";
        return r;
    }
    static char vm[16], env[16];

    const Clock::time_point start = Clock::now();
    JNI_OnLoad(reinterpret_cast<JavaVM*>(vm), nullptr);
    Java_com_orvane_zerithol_ZeritholRenderer_nativeInit(reinterpret_cast<JNIEnv*>(env), nullptr, kWidth, kHeight);
    const Clock::time_point launched = Clock::now();
    while (!s_marks.loginShown && r.frames < kMaxFrames && !director->isEnded()) {
        director->tick(kFrame);
        ++r.frames;
    }
    const Clock::time_point end = Clock::now();

    bridge.setCallListener(nullptr);
    host::setWindowNoticeListener(nullptr);
    const Marks m = s_marks;
    if (!m.loginShown) {
        r.error = "no login window after " + std::to_string(r.frames) + " frames";
    } else if (!m.hostCall || !m.updateShown || !m.updateEnded || !m.loginMade) {
        r.error = "a launch step was passed over";
    } else {
        r.ok = true;
        r.script = ms(start, m.firstHostCall);
        r.launch = ms(m.firstHostCall, launched);
        r.splash = ms(launched, m.updateWindow);
        r.update = ms(m.updateWindow, m.updateEnd);
        r.preload = ms(m.updateEnd, m.loginScene);
        r.login = ms(m.loginScene, m.loginWindow);
        r.draw = ms(m.loginWindow, end);
        r.total = ms(start, end);
    }
    resetGame();
    return r;
}

double s_firstRun = -1;

void BM_LaunchToLoginWindow(benchmark::State& state) {
    devserver::DevServer server;
    std::string error;
    const int version = shippedVersion();
    if (version < 0) {
        state.SkipWithError("no resVer in the built version.txt");
        return;
    }
    // "Current": the client's own version and no package to fetch.
    const nlohmann::json reply = {"u8:1",
                                  "str:http://127.0.0.1:${http_port}/files/",
                                  "i32:" + std::to_string(version),
                                  "u8:0",
                                  "str:",
                                  "u8:0",
                                  "str:127.0.0.1_${http_port}",
                                  "str:"};
    const nlohmann::json scenario = {{"http",
                                      {{{"on", 1504},
                                        {"fields", {"u8:1", "str:*", "i32:" + std::to_string(version), "i32:0"}},
                                        {"reply", {{{"id", 1504}, {"fields", reply}}}}}}}};
    if (!server.load(scenario, "", &error) || !server.start(0, 0, &error)) {
        state.SkipWithError(("dev server: " + error).c_str());
        return;
    }
    Launch sum;
    long runs = 0;
    double worst = 0;
    for (auto _ : state) {
        const Launch r = launchOnce(server.httpPort());
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        if (s_firstRun < 0) s_firstRun = r.total;
        state.SetIterationTime(r.total / 1000);
        sum.script += r.script;
        sum.launch += r.launch;
        sum.splash += r.splash;
        sum.update += r.update;
        sum.preload += r.preload;
        sum.login += r.login;
        sum.draw += r.draw;
        sum.frames = r.frames;
        worst = std::max(worst, r.total);
        ++runs;
    }
    server.stop();
    if (!runs) return;
    const double n = double(runs);
    state.counters["script_ms"] = sum.script / n;
    state.counters["launch_ms"] = sum.launch / n;
    state.counters["splash_ms"] = sum.splash / n;
    state.counters["update_ms"] = sum.update / n;
    state.counters["preload_ms"] = sum.preload / n;
    state.counters["login_ms"] = sum.login / n;
    state.counters["draw_ms"] = sum.draw / n;
    state.counters["frames"] = sum.frames;
    state.counters["worst_ms"] = worst;
    state.counters["first_run_ms"] = s_firstRun;
}
BENCHMARK(BM_LaunchToLoginWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return runDrawingBenchmarks(argc, argv); }
