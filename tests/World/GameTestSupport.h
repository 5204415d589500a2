// The game's singletons put back between tests, and the user record of message 1006 as fields.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Battle/BattleAnimation.h"
#include "Battle/BattleMessageProcessor.h"
#include "CopySystem/CopySystem.h"
#include "Game/business/Business.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Items/EquipCultivationSystem.h"
#include "Items/PreciouStoneSystem.h"
#include "Items/ItemCtrl.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Pets/PetSystem.h"
#include "Quests/EscortMessageProcessor.h"
#include "Quests/MissionSystem.h"
#include "Quests/TaskEventSystem.h"
#include "Scenes/MapLayer.h"
#include "Script/LuaData.h"
#include "ScriptSupport/FileTransport.h"
#include "ScriptSupport/ScriptRequest.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "Social/FriendSystem.h"
#include "Social/MailSystem.h"
#include "Social/TeamSystem.h"
#include "Update/NoticeUpdate.h"
#include "Update/UpdateProcessor.h"
#include "World/AutoFindRoad.h"
#include "World/GameSingletons.h"
#include "World/Hero.h"
#include "World/NPCDialog.h"
#include "World/NetException.h"
#include "World/ReturnMainMenu.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "platform_pay/WyPay.h"
#include "scene2d/ScriptEngine.h"

namespace gametest {

// A login scene of the toolkit, tagged as returnMainMenu looks for it (null when none could be made).
inline WyEngine::WyBaseScene* newLoginScene() {
    WyEngine::WyBaseScene* login = WyEngine::WyBaseScene::scene();
    if (login) login->setTag(kLoginSceneTag);
    return login;
}

// Every game singleton goes, the ones initialization never deletes as well.
inline void resetGameSingletons() {
    Hero::replaceSingleton(nullptr);
    // The sixteen of one login, without telling any script.
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    finalization();
    FileTransport::purgeSingleton();
    ChatProcessor::purgeSingleton();
    // The chat memory lives as long as the program; each test starts with an empty one.
    if (ChatDataCache::_singleton) ChatDataCache::_singleton->release();
    ChatDataCache::_singleton = nullptr;
    ScriptRequest::purgeSingleton();
    BattleMessageProcessor::purgeSingleton();
    BattleAnimation::purgeSingleton();
    TaskEventSystem::purgeSingleton();
    MissionSystem::purgeSingleton();
    WyEngine::WyActivityIndicator::purgeSingleton();
    if (NetException::_singleton) NetException::_singleton->release();
    LuaData::purgeSingleton();
    NPCDialog::purgeSingleton();
    PreciouStoneSystem::purgeSingleton();  // made on first use and kept by a run
    WyMsgRecive::guideValue = -1;
    MapLayer::serverLine = 0;
    UpdateProcessor::purgeInstance();
    mainMenuSeams() = defaultMainMenuSeams();
}

struct UserRecord {
    uint32_t id = 1001;
    std::string name = "Hero";
    uint32_t idSyn = 0;
    uint8_t level = 12;
    uint8_t vip = 3;
    int32_t serverId = 7;
};

// One field of a message as the client writes it: a number of the type, or a string.
inline WyField numberField(WyFieldType type, int64_t v) {
    WyField f;
    f.type = type;
    f.number = v;
    return f;
}
inline WyField textField(const std::string& text) {
    WyField f;
    f.type = WyFieldType::str;
    f.text = text;
    return f;
}

// The 74 fields of the user record in wire order (numbered attributes 1..70, then VIP level, title
// kind, server id and coupon).
inline std::vector<WyField> userRecordFields(const UserRecord& r = UserRecord()) {
    const auto n = numberField;
    const auto s = textField;
    using T = WyFieldType;
    std::vector<WyField> f = {n(T::u16, 5),   n(T::u32, r.id), n(T::u32, 2001), s(r.name),      n(T::u8, r.level),
                              n(T::u8, 21),   n(T::u8, 0),     n(T::u16, 0),    n(T::u16, 60),  n(T::i32, 300),
                              n(T::i32, 400), n(T::i32, 50),   n(T::i32, 80),   n(T::u16, 9),   n(T::u32, 1000),
                              n(T::u32, 20),  n(T::u32, 30),   n(T::u32, 500),  n(T::u32, 900), s(""),
                              n(T::u8, 0),    n(T::u8, 0)};
    for (int i = 0; i < 10; ++i) f.push_back(n(T::u32, 0));  // enemy and allied syndicates
    std::vector<WyField> middle = {n(T::u32, 0),  n(T::u32, 0), n(T::u16, 3), n(T::u16, 4), n(T::u32, r.idSyn),
                                   s("Guild"),    n(T::u8, 1),  n(T::u32, 0), n(T::u8, 0),  s("Title"),
                                   n(T::u16, 99), n(T::u8, 0),  n(T::u8, 1),  n(T::u8, 0),  n(T::u8, 4),
                                   n(T::u8, 5),   n(T::u8, 0),  n(T::i32, 10)};
    f.insert(f.end(), middle.begin(), middle.end());
    for (int i = 0; i < 16; ++i) f.push_back(n(T::u32, 0));  // challengers and invitations
    std::vector<WyField> tail = {n(T::u32, 0),    n(T::i32, 3), n(T::u8, 2),           n(T::u32, 0),
                                 n(T::u8, r.vip), n(T::i32, 0), n(T::i32, r.serverId), n(T::i32, 88)};
    f.insert(f.end(), tail.begin(), tail.end());
    return f;
}

// 1006 sub-code 2 with the record.
inline std::vector<WyField> userInfoMessage(const UserRecord& r = UserRecord()) {
    WyField sub;
    sub.type = WyFieldType::i16;
    sub.number = 2;
    std::vector<WyField> fields = {sub};
    std::vector<WyField> record = userRecordFields(r);
    fields.insert(fields.end(), record.begin(), record.end());
    return fields;
}

// The texts of the message boxes on the scene's UI node.
inline std::vector<std::string> boxTexts(scene2d::Scene* scene) {
    std::vector<std::string> texts;
    auto* base = dynamic_cast<WyEngine::WyBaseScene*>(scene);
    if (!base) return texts;
    for (scene2d::Node* n : *base->getUINode()->getChildren()) {
        if (auto* box = dynamic_cast<WyEngine::WyMessageBox*>(n)) texts.push_back(box->getTextArea()->getText());
    }
    return texts;
}

}  // namespace gametest
