// A battle scenario played over a real loopback connection with the dev server: the client's world,
// the server, taps on nodes, waits for network (no game time passes) and waits for the show (game
// time passes in frames of 50 ms), and the server's log of received messages.
#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "Game/src/WyButton.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/GameSingletons.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"

namespace battletest {

class Loopback {
public:
    explicit Loopback(const char* scenario) : world(frame(640, 960)) {
        BattleFighter::isShowBlood = true;
        BattleLayer::clearMsgAttackInfo();
        started = maptest::playScenario(world, server, scenario);
        initialization();
    }
    ~Loopback() {
        if (::testing::Test::HasFailure())
            for (const nlohmann::json& ev : server.events())
                std::printf("server: %s\n", ev.dump().substr(0, 300).c_str());
        WyDataTransThread::getInstance()->stop();
        server.stop();
        BattleLayer::clearMsgAttackInfo();
    }

    // A sparring request the scenario expects as a gate where the test has looked.
    void gate(int step) { BattleMessageProcessor::getSingleton()->inviteRehearse(0, step); }

    bool mapReady() {
        return scene2d::test::pumpUntil([] {
            MapLayer* map = WyMsgRecive::getMapLayer();
            return map && map->isMapLoaded() && !map->isLoading();
        });
    }
    static BattleLayer* layer() { return BattleMessageProcessor::getCurrentBattleLayer(); }

    // Frames of 50 ms of game time until the condition holds, for at most `maxSeconds` of game time
    // and 15 s of wall time (the network's part).
    bool play(const std::function<bool()>& condition, float maxSeconds = 1e6f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (float t = 0; t < maxSeconds && std::chrono::steady_clock::now() < deadline; t += 0.05f) {
            if (condition()) return true;
            scene2d::test::tick(0.05f);
        }
        return condition();
    }

    // The payloads' fields of every message of that id the server received, in order.
    std::vector<std::vector<std::string>> received(int id) const {
        std::vector<std::vector<std::string>> out;
        for (const nlohmann::json& ev : server.events())
            if (ev.value("event", "") == "received" && ev.value("id", 0) == id && !ev.value("ignored", false) &&
                ev.contains("fields"))
                out.push_back(ev["fields"].get<std::vector<std::string>>());
        return out;
    }
    // The ids of every message the server received and matched, in order.
    std::vector<int> receivedIds() const {
        std::vector<int> out;
        for (const nlohmann::json& ev : server.events())
            if (ev.value("event", "") == "received" && !ev.value("ignored", false) && ev.contains("id"))
                out.push_back(ev["id"].get<int>());
        return out;
    }
    bool heard(int id, size_t count) {
        return scene2d::test::pumpUntil([&] { return received(id).size() >= count; });
    }

    bool clean() const {
        for (const nlohmann::json& ev : server.events()) {
            const std::string kind = ev.value("event", "");
            if (kind == "mismatch" || kind == "closed") {
                ADD_FAILURE() << ev.dump();
                return false;
            }
        }
        return true;
    }

    void tap(scene2d::Node* node) {
        ASSERT_NE(node, nullptr);
        scene2d::test::tick(0);
        const scene2d::Size& s = node->getContentSize();
        const scene2d::Point p = node->toWorld(scene2d::Point(s.width / 2, s.height / 2));
        touch.began(1, p);
        touch.ended(1, p);
        scene2d::test::tick(0);
    }

    WorldFixture world;
    devserver::DevServer server;
    scene2d::test::TouchInjector touch;
    ::testing::AssertionResult started = ::testing::AssertionFailure();
};

// The transparent button over the text box of the dialogue window, null without the window.
inline WyEngine::WyNode* dialogTapButton(BattleLayer* layer) {
    WyEngine::WyNode* window = layer ? layer->getDialogWindow() : nullptr;
    WyEngine::WyNode* text = window ? UIEditorParser::getSingleton()->getNodeByID("2", window) : nullptr;
    if (!text || !text->getParent()) return nullptr;
    for (scene2d::Node* child : *text->getParent()->getChildren())
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(child)) return button;
    return nullptr;
}

}  // namespace battletest
