// Shared set-up of the quest tests: the game scene over the compiled resources with the hub made,
// sent messages recorded, a chat window stand-in, and the notation of what was sent.
#pragma once
#include <string>
#include <vector>

#include "../Map/MapTestSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Quests/MissionSystem.h"
#include "Quests/TaskEventSystem.h"
#include "Quests/TaskUI.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatController.h"
#include "World/ShellHelpers.h"
#include "WyNetProbe.h"

namespace questtest {

using maptest::MapFixture;

// The running scene as the game scene, or null.
inline GameScene* gameScene() { return dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene()); }

// The game scene shown and the map loaded.
inline bool onMap() {
    return scene2d::test::pumpUntil([] {
        GameScene* game = gameScene();
        auto* layer = game ? dynamic_cast<MapLayer*>(game->getChildByTag(MapLayer::ChildTagMapLayer)) : nullptr;
        return layer && layer->isMapLoaded() && !layer->isLoading() && Hero::getSingleton();
    });
}

// The server logged the event (of message id, when one is given).
inline bool has(const devserver::DevServer& server, const char* event, int id = 0) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == event && (id == 0 || ev.value("id", 0) == id)) return true;
    return false;
}

// The fields of a sent message as "i16:23 u8:0 ...".
inline std::string notation(const WySentMessage& m) {
    static const char* const kNames[] = {"u8", "i8", "u16", "i16", "u32", "i32", "str", "raw"};
    std::string out;
    for (const WyField& f : m.fields) {
        if (!out.empty()) out += " ";
        out += kNames[static_cast<int>(f.type)];
        out += ":";
        out += f.type == WyFieldType::str || f.type == WyFieldType::raw ? f.text : std::to_string(f.number);
    }
    return out;
}

inline std::vector<std::string> sentNotations(uint16_t id) {
    std::vector<std::string> out;
    for (const WySentMessage& m : roletest::sentWithId(id)) out.push_back(notation(m));
    return out;
}

// A chat window on the stack: its links are recorded.
class ChatStandIn : public ChatController {
public:
    std::vector<std::pair<std::string, std::string>> links;
    void insertOtherData(const WyString& label, const WyString& link) override {
        links.emplace_back(label.str(), link.str());
    }
};

inline ChatStandIn* pushChatStandIn() {
    auto* chat = new ChatStandIn();
    chat->autorelease();
    WyEngine::WyWindow* window = WyEngine::WyWindow::window();
    window->setTag(TaskUI::kChatWindowTag);
    chat->WyEngine::WyWindowController::init(window);
    pushWindowControllerToCurentScene(chat);
    return chat;
}

inline WyEngine::WyNode* uiNode() { return WyEngine::WyBaseScene::getRunningScene()->getUINode(); }

inline TaskUI* questWindow() { return dynamic_cast<TaskUI*>(getCurentSceneWindowController(TaskUI::kWindowTag)); }

inline bool busyShown() {
    return WyEngine::WyActivityIndicator::_singleton && WyEngine::WyActivityIndicator::_singleton->isShown();
}

// A quest row in field notation.
inline std::vector<std::string> row(uint32_t id, const std::string& name, int16_t kind = 1,
                                    const std::string& second = "open", const std::string& button = "Go") {
    return {"u32:" + std::to_string(id),   "str:" + name, "str:" + second, "i16:0",
            "i16:" + std::to_string(kind), "i16:0",       "u8:0",          "str:" + button};
}

// A page of a list: code, tab, total, then the rows (count as given or the number of rows).
inline std::vector<std::string> page(int code, int tab, int total, const std::vector<std::vector<std::string>>& rows,
                                     int count = -1) {
    std::vector<std::string> f = {"i16:" + std::to_string(code), "u8:" + std::to_string(tab),
                                  "i16:" + std::to_string(total),
                                  "u8:" + std::to_string(count < 0 ? int(rows.size()) : count)};
    for (const auto& r : rows) f.insert(f.end(), r.begin(), r.end());
    return f;
}

struct QuestDetail {
    uint32_t id = 501;
    std::string name = "Find the elder";
    uint16_t state = 2;
    std::vector<std::string> targets;
    std::vector<uint32_t> rewards = std::vector<uint32_t>(9, 0);
    std::string item;
    bool currencies = true;
};

// A 1403 answer 15 in field notation.
inline std::vector<std::string> details(const QuestDetail& d) {
    std::vector<std::string> f = {"i16:15", "u32:" + std::to_string(d.id), "str:" + d.name, "str:Help the elder.",
                                  "u8:" + std::to_string(d.targets.size())};
    for (const std::string& t : d.targets) {
        for (const std::string& v :
             {"str:" + t, std::string("u8:0"), std::string("u32:2001"), std::string("i16:10"), std::string("i16:12")})
            f.push_back(v);
    }
    for (const std::string& v :
         {std::string("str:Come back soon."), std::string("i32:0"), "u16:" + std::to_string(d.state)})
        f.push_back(v);
    for (uint32_t r : d.rewards) f.push_back("u32:" + std::to_string(r));
    f.push_back("u32:0");
    f.push_back("u8:0");
    f.push_back("str:" + d.item);
    if (d.currencies)
        for (const char* c : {"gold", "silver", "copper"}) {
            f.push_back(std::string("str:") + c);
            f.push_back("u32:0");
        }
    return f;
}

// A tap at the centre of a node, through the real dispatcher.
inline void tapNode(scene2d::Node* node) {
    const scene2d::Size& s = node->getContentSize();
    scene2d::test::TouchInjector touch;
    touch.tap(node->toWorld(scene2d::Point(s.width / 2, s.height / 2)));
    scene2d::test::tick(0);
}

inline const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The game scene running with the hub; the quest window is not open.
class QuestFixture : public maptest::MapFixture {
public:
    QuestFixture() {
        runGameScene();
        TaskEventSystem::getSingleton();
        WyNetProbe::clear();
    }
    ~QuestFixture() { MissionSystem::purgeSingleton(); }

    // The quest window opened through the hub, with the request it sent forgotten.
    TaskUI* openQuestWindow() {
        TaskEventSystem::getSingleton()->queryQuestList(23, 0, 1);
        scene2d::test::advance(1.0f, 0.1f);
        WyNetProbe::clear();
        return questWindow();
    }
};

}  // namespace questtest
