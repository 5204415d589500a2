/*
 * Brings the game's shared systems up and takes them down again as a group. initialization creates
 * each one through getSingleton and runs init on those that need it; finalization purges many of
 * them and then calls a script global. Both first offer themselves to deferDuringScriptRun and do
 * nothing themselves when it accepts.
 */
#include "World/GameSingletons.h"

#include "Battle/BattleAnimation.h"
#include "Battle/BattleMessageProcessor.h"
#include "CopySystem/CopySystem.h"
#include "Game/business/Business.h"
#include "Game/src/WyActivityIndicator.h"
#include "Items/EquipCultivationSystem.h"
#include "Items/ItemCtrl.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Pets/PetSystem.h"
#include "Quests/EscortMessageProcessor.h"
#include "Quests/TaskEventSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/FileTransport.h"
#include "ScriptSupport/ScriptRequest.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatProcessor.h"
#include "Social/FriendSystem.h"
#include "Social/MailSystem.h"
#include "Social/TeamSystem.h"
#include "Update/NoticeUpdate.h"
#include "World/AutoFindRoad.h"
#include "World/NetException.h"
#include "World/ScriptDeferral.h"
#include "World/WyMsgRecive.h"
#include "platform_pay/WyPay.h"
#include "scene2d/ScriptEngine.h"

void initialization() {
    // Must stay the first statement, so that a deferred call leaves nothing half created.
    if (deferDuringScriptRun(initialization)) return;
    NetException::getSingleton();
    // finalization does not purge this one, so a later run can call init() on the same instance
    // again.
    WyEngine::WyActivityIndicator::getSingleton()->init();
    FileTransport::getSingleton();
    ChatProcessor::getSingleton();
    ScriptRequest::getSingleton();
    BattleMessageProcessor::getSingleton();
    BattleAnimation::getSingleton();
    StoreCtrl::getSingleton()->init();
    FriendSystem::getSingleton()->init();
    WyMsgRecive::getSingleton()->init();
    TeamSystem::getSingleton();
    MailSystem::getSingleton();
    Business::getSingleton();
    CopySystem::getSingleton();
    NoticeUpdate::getSingleton()->init();
    ItemCtrl::getSingleton();
    TaskEventSystem::getSingleton();
    SetEquipmentCtrl::getSingleton();
    SkillSystem::getSingleton();
    // The result is dropped because creation is the point: the constructor registers the route
    // messages, so the instance must exist before the server's answers arrive.
    AutoFindRoad::getSingleton();
    PetSystem::getSingleton();
    EquipCultivationSystem::getSingleton();
    EscortMessageProcessor::getSingleton();
}

void finalization() {
    // Purging can destroy systems, so this check comes before the first of them.
    if (deferDuringScriptRun(finalization)) return;
    StoreCtrl::purgeSingleton();
    FriendSystem::purgeSingleton();
    WyMsgRecive::purgeSingleton();
    TeamSystem::purgeSingleton();
    MailSystem::purgeSingleton();
    Business::purgeSingleton();
    CopySystem::purgeSingleton();
    NoticeUpdate::purgeSingleton();
    ItemCtrl::purgeSingleton();
    SetEquipmentCtrl::purgeSingleton();
    SkillSystem::purgeSingleton();
    AutoFindRoad::purgeSingleton();
    PetSystem::purgeSingleton();
    EquipCultivationSystem::purgeSingleton();
    EscortMessageProcessor::purgeSingleton();
    // Released here although initialization does not create it.
    WyPay::purgeSingleton();
    // Without a script engine this step is skipped. It runs after the purges, so script code that
    // reaches AutoFindRoad::getSingleton() here would create a new instance.
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->runGlobal(ScriptGlobals::setMainInterfaceFindRoadFirst);
    }
}
