// Shared set-up of the pet tests: the game scene over the compiled resources with the hero on the
// map layer, pet records in field notation, and what went out on the net probe.
#pragma once
#include <string>
#include <vector>

#include "../Map/MapTestSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Pets/CurPetAttrController.h"
#include "Pets/CurrentPetController.h"
#include "Pets/PetListController.h"
#include "Pets/PetSystem.h"
#include "Pets/PetTalentController.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyTesting.h"

namespace petstest {

constexpr uint32_t kHeroId = 1001;

inline std::string num(const char* type, int64_t v) { return std::string(type) + ":" + std::to_string(v); }

struct PetRec {
    uint32_t id = 11;
    uint32_t owner = kHeroId;
    std::string name = "Pip";
    uint32_t fight = 0;
    uint8_t view = 0;
    uint16_t type = 0;
    uint16_t level = 10;
    uint16_t life = 100;
    uint16_t mana = 50;
};

// The pet record of 1127 action 1 (after the action code).
inline std::vector<std::string> petFields(const PetRec& p) {
    return {num("u32", p.id),
            "u32:790101",
            num("u32", p.owner),
            "str:" + p.name,
            num("u16", p.level),
            num("u32", p.fight),
            "u16:0",
            num("u8", p.view),
            "u32:0",
            "u32:0",
            num("u16", p.type),
            "u32:0",
            "u8:0",
            "i32:0",
            "u32:1",
            num("u16", p.life),
            num("u16", p.mana),
            "u32:0",
            "u8:1",
            "u8:3",
            "i32:2001"};
}

inline void inject(uint16_t id, const std::vector<std::string>& fields) {
    WyMessageCenter::getInstance()->inject(id, fields);
}

// 1127 action 1 as the map layer hands it over.
inline void givePet(const PetRec& p) {
    std::vector<std::string> f = {"i16:1"};
    const std::vector<std::string> r = petFields(p);
    f.insert(f.end(), r.begin(), r.end());
    inject(1127, f);
}

// A 1130 answer: the action and its fields.
inline void answer(int action, std::vector<std::string> fields = {}) {
    fields.insert(fields.begin(), num("i16", action));
    inject(1130, fields);
}

inline std::vector<std::vector<std::string>> sentFields(uint16_t id) {
    std::vector<std::vector<std::string>> out;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == id) out.push_back(wytest::formatFields(m.fields));
    return out;
}
using Fields = std::vector<std::vector<std::string>>;

inline bool busyShown() {
    return WyEngine::WyActivityIndicator::_singleton && WyEngine::WyActivityIndicator::_singleton->isShown();
}

inline const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

inline WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

inline std::string labelText(WyEngine::WyNode* root, const char* path) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(nodeAt(root, path));
    return label ? label->getText() : std::string("<none>");
}

// A tap at the centre of a node, through the real dispatcher.
inline void tapNode(scene2d::Node* node) {
    scene2d::test::tick(0);
    const scene2d::Size& s = node->getContentSize();
    scene2d::test::TouchInjector touch;
    touch.tap(node->toWorld(scene2d::Point(s.width / 2, s.height / 2)), 1);
    scene2d::test::tick(0);
}

// The texts of the message boxes on the UI node, which go (a box would take the next touch).
inline std::vector<std::string> takeMessages() {
    std::vector<std::string> texts;
    std::vector<scene2d::Node*> boxes;
    for (scene2d::Node* n : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
        if (auto* box = dynamic_cast<WyEngine::WyMessageBox*>(n)) {
            texts.push_back(box->getTextArea()->getText());
            boxes.push_back(box);
        }
    for (scene2d::Node* box : boxes) box->removeFromParentAndCleanup(true);
    return texts;
}

// The push slide runs to its end.
inline void settle() { scene2d::test::advance(1.0f, 0.1f); }

template <typename T>
T* openWindow(int tag) {
    return dynamic_cast<T*>(getCurentSceneWindowController(tag));
}

// Loopback: true once the dev server has logged the event ("mismatch", "closed", ...).
inline bool serverHas(const devserver::DevServer& server, const char* event) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == event) return true;
    return false;
}

using maptest::countReceived;

// Pumps until the server has heard `count` requests of the message (or found a mismatch).
inline bool heard(devserver::DevServer& server, int id, int count) {
    return scene2d::test::pumpUntil(
               [&] { return countReceived(server, id) >= count || serverHas(server, "mismatch"); }) &&
           !serverHas(server, "mismatch");
}

// The map layer of the running game scene, or null.
inline MapLayer* mapLayer() {
    auto* game = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    return game ? dynamic_cast<MapLayer*>(game->getChildByTag(MapLayer::ChildTagMapLayer)) : nullptr;
}

// Pumps until the game scene's map is loaded and the hero is there.
inline bool onLoadedMap() {
    return scene2d::test::pumpUntil([] {
        MapLayer* layer = mapLayer();
        return layer && layer->isMapLoaded() && !layer->isLoading() && Hero::_singleton;
    });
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
    window->setTag(ChatProcessor::kChatWindowTag);
    chat->WyEngine::WyWindowController::init(window);
    pushWindowControllerToCurentScene(chat);
    return chat;
}

// The game scene running with the hero on the map layer and a fresh pet system.
class PetFixture : public maptest::MapFixture {
public:
    PetFixture() {
        PetSystem::purgeSingleton();
        WyMsgRecive::guideValue = -1;
        m_layer = runGameScene();
        // No map is loaded here: its load window would take every touch.
        if (auto* game = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene())) game->closeLoadWin();
        placeHero(300, 300);
        PetSystem::getSingleton();
        WyNetProbe::clear();
    }
    ~PetFixture() {
        PetSystem::purgeSingleton();
        WyEngine::WyActivityIndicator::purgeSingleton();
        WyMsgRecive::guideValue = -1;
    }

    PetSystem* pets() const { return PetSystem::getSingleton(); }

    // The pet list opened through the pet system, the 98 answer given.
    PetListController* openList(int open = 1, int second = 0, int third = 0) {
        pets()->showPetListWnd();
        settle();
        answer(98, {num("u8", open), num("u8", second), num("u8", third)});
        WyNetProbe::clear();
        return openWindow<PetListController>(3910);
    }

    MapLayer* m_layer = nullptr;
};

}  // namespace petstest
