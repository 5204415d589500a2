#include "RoadRig.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "NativeEntry.h"
#include "Scenes/GameScene.h"
#include "World/WyMsgRecive.h"
#include "WorldTestSupport.h"
#include "WyAsyncLoadImage.h"
#include "WyBackgroundWork.h"
#include "WyDataTransThread.h"
#include "host/HostBridge.h"
#include "host/KeyStore.h"
#include "host/Testing.h"
#include "host/WindowNotice.h"
#include "scene2d/Director.h"
#include "scene2d/EngineQueue.h"

namespace road {

namespace {

// More game time than the whole road takes; a road that runs past it has stalled.
constexpr double kMaxGameSeconds = 600;
// Wall time one frame may take to come to rest (the network and the workers).
constexpr double kRestSeconds = 20;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string scenarioFile() { return std::string(ZERITHOL_SOURCE_DIR) + "/tools/devserver/scenarios/demo.json"; }
std::string inputFile() { return std::string(ZERITHOL_SOURCE_DIR) + "/tools/devserver/scenarios/demo-input.txt"; }

struct RoadRig::Parts {
    WorldFixture world{frame(640, 960)};
    host::test::ExitRecorder exits;
};

RoadRig::RoadRig() : parts_(new Parts) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previousDir_ = cwd;
}

RoadRig::~RoadRig() {
    if (::testing::Test::HasFailure()) {
        std::printf("road: stopped at %s\n", where().c_str());
        for (const nlohmann::json& ev : events())
            std::printf("server: %s\n", devserver::DevServer::printable(ev).dump().substr(0, 240).c_str());
    }
    host::setWindowNoticeListener(nullptr);
    scene2d::Director::getInstance()->setHostInputHook(nullptr);
    WyDataTransThread::getInstance()->stop();
    server.stop();
    if (!previousDir_.empty() && chdir(previousDir_.c_str()) != 0)
        std::printf("road: cannot go back to %s\n", previousDir_.c_str());
    parts_.reset();
}

bool RoadRig::start() {
    const std::string resources = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    const std::string tmp = parts_->world.harness().tempRoot();
    const std::string update = tmp + "upd/", data = tmp + "data/";
    std::filesystem::create_directories(update);
    std::filesystem::create_directories(data);

    // The scenario as scripts/run serves it, its files from the build.
    std::string error;
    nlohmann::json scenario = nlohmann::json::parse(readAll(scenarioFile()), nullptr, false);
    if (scenario.is_discarded() || !scenario.is_object()) {
        ADD_FAILURE() << scenarioFile() << " is not a JSON object";
        return false;
    }
    scenario["files"] = ROAD_FILES_DIR;
    if (!server.load(scenario, "", &error)) {
        ADD_FAILURE() << "scenario: " << error;
        return false;
    }
    inputName_ = inputFile();
    if (!host::readInputScript(inputName_, commands_, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    server.useManualClock();
    server.setEventSink([this](const nlohmann::json& ev) {
        std::lock_guard<std::mutex> lock(eventsMutex_);
        events_.push_back(ev);
    });
    if (!server.start(0, 0, &error)) {
        ADD_FAILURE() << "server: " << error;
        return false;
    }

    // The update folder's server table names the ports in use, as scripts/run writes it.
    const std::string ports = std::to_string(server.httpPort());
    std::string table = readAll(std::string(ZERITHOL_SOURCE_DIR) + "/resources/srv.txt");
    table =
        std::regex_replace(table, std::regex("\"OrvUpdateIP\" = \"[0-9]*\""), "\"OrvUpdateIP\" = \"" + ports + "\"");
    table = std::regex_replace(table, std::regex("\"OrvanePort\" = \"[0-9]*\""), "\"OrvanePort\" = \"" + ports + "\"");
    WorldFixture::writeFile(update + "srv.txt", table);

    WyPath::getInstance()->setRoots(resources.c_str(), update.c_str(), data.c_str());
    host::KeyStore::setWritableDirectory(data);
    if (chdir(resources.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << resources;
        return false;
    }

    usePlayer(commands_);
    host::setWindowNoticeListener([this](const host::WindowNotice& notice) {
        player_->noticeWindow(notice.tag);
        const host::InputCommand* last = player_->lastStep();
        captures_.push_back(
            {notice.tag, notice.className, scene2d::Director::getInstance()->getTotalTime(), last ? last->line : 0});
    });
    scene2d::Director* director = scene2d::Director::getInstance();
    director->setHostInputHook([this] {
        if (hold_) return;
        player_->step(scene2d::Director::getInstance()->getTotalTime());
        onStep();  // a wait that has just ended dispatches nothing itself
    });

    // The game starts as the host starts it: the default host methods, the two entries.
    director->setGLView(nullptr);
    host::HostBridge::instance().defineDefaultMethods("0 none 0");
    host::HostBridge::instance().clearCalls();
    zeritholOnLoad(reinterpret_cast<JavaVM*>(0x1));
    zeritholNativeInit(640, 960);
    if (!director->getRunningScene() && !director->getNextScene()) {
        ADD_FAILURE() << "the game started no scene";
        return false;
    }
    return true;
}

void RoadRig::usePlayer(std::vector<host::InputCommand> commands) {
    playing_ = commands;
    lineIndex_.clear();
    for (size_t i = 0; i < playing_.size(); ++i) lineIndex_[playing_[i].line] = i;
    lastLine_ = 0;
    player_ = std::make_unique<host::InputPlayer>(std::move(commands), inputName_);
    player_->setScreenshotHandler([](const std::string&) {});
    // Each dispatched command is a step; one the test waits for holds the input after it.
    player_->setStopCheck([this] {
        onStep();
        return hold_;
    });
}

std::vector<host::InputCommand> RoadRig::slice(const std::string& afterKey, const std::string& throughKey) const {
    std::vector<host::InputCommand> out;
    bool in = false;
    for (const host::InputCommand& c : commands_) {
        const std::string key = keyOf(c);
        if (in) out.push_back(c);
        if (!in && key == afterKey) in = true;
        if (in && key == throughKey) break;
    }
    // Due from the next frame on, each as far after the first as it was.
    const double shift = out.empty() ? 0 : scene2d::Director::getInstance()->getTotalTime() + 0.1 - out.front().at;
    for (host::InputCommand& c : out) c.at += shift;
    return out;
}

std::string RoadRig::keyOf(const host::InputCommand& c) {
    if (c.verb == "screenshot") return c.text;
    if (c.verb == "wait") return "wait window " + std::to_string(c.id);
    return "";
}

void RoadRig::onStep() {
    const host::InputCommand* last = player_->lastStep();
    if (!last || last->line == lastLine_) return;
    const size_t to = lineIndex_[last->line];
    size_t from = lastLine_ ? lineIndex_[lastLine_] + 1 : 0;
    lastLine_ = last->line;
    for (size_t i = from; i <= to && i < playing_.size(); ++i) {
        const host::InputCommand& c = playing_[i];
        reached_.push_back(c.line);
        if (c.verb == "tap") noteMapTap(c);
        const std::string key = keyOf(c);
        if (!targetReached_ && !key.empty() && key == target_) {
            targetReached_ = true;
            hold_ = true;
        }
    }
}

// Where on the map a tap lands, found as the map layer finds it, before the view moves.
void RoadRig::noteMapTap(const host::InputCommand& c) {
    MapLayer* map = WyMsgRecive::getMapLayer();
    if (!map || !map->isMapLoaded() || !map->isRunning()) return;
    const scene2d::Point gl = scene2d::Director::getInstance()->viewToGL(scene2d::Point(c.x, c.y));
    lastMapTap_ = map->nodeToMap(map->toNodeSpace(gl));
    hasMapTap_ = true;
}

std::string RoadRig::where() const {
    const host::InputCommand* last = player_ ? player_->lastStep() : nullptr;
    if (!last) return "";
    return inputName_ + ":" + std::to_string(last->line) + ": " + last->source;
}

// Each count is read before the engine queue, as each worker queues its results before it counts them.
bool RoadRig::atRest() const {
    const devserver::DevServer::Rest r = server.rest();
    if (!r.clockApplied || r.busy) return false;
    // A download the server paces on the game clock keeps its worker busy until game time passes.
    if (WyBackgroundWork::inFlight() != 0 && !r.httpPaced) return false;
    const WyDataTransThread::Traffic t = WyDataTransThread::getInstance()->trafficForTest();
    if (t.connecting) return false;
    // A connection the server has closed is one the client is about to lose.
    if (!r.gameOpen && t.connected) return false;
    // What the client wrote is read unless the server is in a pause; what the server wrote is read.
    if (r.gameOpen && t.connected && ((!r.gamePaced && r.gameRead != t.handed) || r.gameWritten != t.read))
        return false;
    if (WyAsyncLoadImage::pendingCount() != 0) return false;
    if (MapLayer* map = WyMsgRecive::getMapLayer(); map && map->isLoading()) return false;
    return scene2d::EngineQueue::pending() == 0;
}

bool RoadRig::settle() {
    // After the queue has run dry the server may answer what the last frame sent: rest twice over.
    if (scene2d::test::pumpUntil([this] { return atRest(); }, kRestSeconds)) return true;
    const devserver::DevServer::Rest r = server.rest();
    const WyDataTransThread::Traffic t = WyDataTransThread::getInstance()->trafficForTest();
    ADD_FAILURE() << "no rest at " << where() << ": queue " << scene2d::EngineQueue::pending() << ", server clock "
                  << r.clockApplied << " busy " << r.busy << " open " << r.gameOpen << " read " << r.gameRead << "/"
                  << t.handed << " written " << r.gameWritten << "/" << t.read << ", connecting " << t.connecting;
    return false;
}

bool RoadRig::runFrame() {
    scene2d::Director* director = scene2d::Director::getInstance();
    director->tick(float(director->getAnimationInterval()));
    server.advanceClock(director->getTotalTime());
    return settle();
}

bool RoadRig::playTo(const std::string& key) {
    target_ = key;
    targetReached_ = false;
    hold_ = false;
    // The held input goes on, inside a frame of no game time.
    scene2d::test::tick(0);
    while (!targetReached_) {
        if (player_->failed()) {
            ADD_FAILURE() << "before step \"" << key << "\": " << player_->failure();
            return false;
        }
        if (player_->finished()) {
            ADD_FAILURE() << "the input ended before step \"" << key << "\"";
            return false;
        }
        if (scene2d::Director::getInstance()->getTotalTime() > kMaxGameSeconds) {
            ADD_FAILURE() << "step \"" << key << "\" not reached in " << kMaxGameSeconds << " s of game time";
            return false;
        }
        if (!runFrame()) return false;
    }
    return settle();
}

bool RoadRig::playToEnd() {
    target_.clear();
    hold_ = false;
    scene2d::test::tick(0);
    while (!player_->finished()) {
        if (scene2d::Director::getInstance()->getTotalTime() > kMaxGameSeconds) {
            ADD_FAILURE() << "the input did not end in " << kMaxGameSeconds << " s of game time";
            return false;
        }
        if (!runFrame()) return false;
    }
    if (player_->failed()) {
        ADD_FAILURE() << player_->failure();
        return false;
    }
    return settle();
}

bool RoadRig::playUntil(const std::function<bool()>& condition, double maxSeconds) {
    const bool held = hold_;
    hold_ = true;
    const double end = scene2d::Director::getInstance()->getTotalTime() + maxSeconds;
    bool ok = condition();
    while (!ok && scene2d::Director::getInstance()->getTotalTime() < end) {
        if (!runFrame()) break;
        ok = condition();
    }
    hold_ = held;
    return ok;
}

std::vector<nlohmann::json> RoadRig::events() const {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    return events_;
}

std::vector<int> RoadRig::heard() const {
    std::vector<int> ids;
    for (const nlohmann::json& ev : events())
        if (ev.value("event", "") == "received" && !ev.value("ignored", false) && ev.contains("id"))
            ids.push_back(ev["id"].get<int>());
    return ids;
}

std::vector<std::string> RoadRig::faults(const std::string& allowedClose) const {
    std::vector<std::string> out;
    for (const nlohmann::json& ev : events()) {
        const std::string kind = ev.value("event", "");
        if (kind == "mismatch" || (kind == "closed" && ev.value("reason", "") != allowedClose))
            out.push_back(devserver::DevServer::printable(ev).dump());
    }
    return out;
}

int RoadRig::capturedCount(int tag) const {
    int n = 0;
    for (const Capture& c : captures_) n += c.tag == tag;
    return n;
}

}  // namespace road
