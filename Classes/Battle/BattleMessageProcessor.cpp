/*
 * Turns server messages into calls on the running scene's battle layer, and the player's dialog
 * clicks into requests. The constructor ties message numbers to handlers, which read their fields
 * from the stream and act only afterwards, so a truncated record is logged and discarded as a
 * whole. The processor keeps no battle state: the layer is looked up on every use, because 1040
 * begin creates it and 1040 end removes it. Dialog answers come back through button callbacks that
 * build a request stream; the ids of a sparring invitation wait inside the dialog until then.
 */
#include "Battle/BattleMessageProcessor.h"

#include <sys/time.h>

#include <cstring>

#include "Battle/BattleAnimation.h"
#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Items/ConfirmationWindow.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Social/SystemSet.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "scene2d/Director.h"

namespace {

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The name a 1040 sub-code is logged under; null for the sub-codes that are not acted on.
const char* battleStateName(int16_t code) {
    // Also acts as the filter of processMessageBattle. A sub-code added here passes the null test
    // there and, unless it gets a branch of its own, ends up in layer->setState.
    switch (code) {
        case BattleMessageProcessor::BATTLE_ACTION_BEGIN:
            return "BATTLE_ACTION_BEGIN";
        case BattleMessageProcessor::BATTLE_ACTION_TURN_BEGIN:
            return "BATTLE_ACTION_TURN_BEGIN";
        case BattleMessageProcessor::BATTLE_ACTION_SHOW:
            return "BATTLE_ACTION_SHOW";
        case BattleMessageProcessor::BATTLE_ACTION_TURN_END:
            return "BATTLE_ACTION_TURN_END";
        case BattleMessageProcessor::BATTLE_ACTION_END:
            return "BATTLE_ACTION_END";
        case BattleMessageProcessor::BATTLE_ACTION_DEL_FIGHTER:
            return "BATTLE_ACTION_DEL_FIGHTER";
        default:
            return nullptr;
    }
}

// True means the caller must stop. Handlers whose record has already set its own failed flag pass
// null to force the log line and ignore the result.
bool dropped(WyDataTransStream* stream, const char* what) {
    if (stream && !stream->failed()) return false;
    wyLog("BattleMessageProcessor: %s cut short, dropped", what);
    return true;
}

// The request is a local of the caller, so the pointer handed over is valid only until that caller
// returns.
void send(WyDataTransStream& request) { WyDataTransThread::getInstance()->transData(&request); }

// Without a hero the id is -1, and the requests built from it are still sent.
int32_t heroId() { return Hero::_singleton ? Hero::_singleton->getID() : -1; }

// The invitation a sparring dialog answers, kept as the dialog's script content.
struct RehearseContent {
    // One byte in the message, widened here so that the three fields have equal size and leave no
    // padding; sendRehearseAnswer narrows it back to a byte.
    int32_t kind = 0;
    int32_t first = 0;
    int32_t second = 0;
};
// The content is stored as raw bytes and copied back with memcpy, so the struct must stay
// trivially copyable and hold no pointers or strings.
static_assert(sizeof(RehearseContent) == 12, "the dialog keeps 12 bytes");

// Null when another kind of scene is running or the map layer is not in it. Both the start and the
// end of a battle do nothing to the scene in that case.
GameScene* gameSceneWithMap() {
    auto* scene = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    if (!scene || !scene->getChildByTag(MapLayer::ChildTagMapLayer)) return nullptr;
    return scene;
}

}  // namespace

// _MSG_PK has no handler because this class only sends it.
BattleMessageProcessor::BattleMessageProcessor() {
    WyMessageCenter* center = WyMessageCenter::getInstance();
    center->registCommand(_MSG_BATTLE, this, WY_MSGFN(BattleMessageProcessor::processMessageBattle));
    center->registCommand(_MSG_BATTLE_FIGHTER, this, WY_MSGFN(BattleMessageProcessor::processMessageFighter));
    center->registCommand(_MSG_BATTLE_TALK, this, WY_MSGFN(BattleMessageProcessor::processMessageTalk));
    center->registCommand(_MSG_BATTLE_READY, this, WY_MSGFN(BattleMessageProcessor::processMessageUserReady));
    center->registCommand(_MSG_BATTLE_ACTION, this, WY_MSGFN(BattleMessageProcessor::processMessageAction));
    center->registCommand(_MSG_BATTLE_EFFECT, this, WY_MSGFN(BattleMessageProcessor::processMessageEffect));
    center->registCommand(_MSG_REHEARSE, this, WY_MSGFN(BattleMessageProcessor::processRehearseCmd));
    center->registCommand(_MSG_BATTLE_END_CMD, this, WY_MSGFN(BattleMessageProcessor::processBattleEndCmd));
    center->registCommand(_MSG_BATTLE_SKILL_EFFECT, this,
                          WY_MSGFN(BattleMessageProcessor::processMessageSkillStatusEffect));
    center->registCommand(_MSG_BATTLE_CHAT, this, WY_MSGFN(BattleMessageProcessor::processBattleMsg));
}

BattleMessageProcessor::~BattleMessageProcessor() {
    // The message center and the dialogs hold this object as a callback target, so both have to
    // forget it before it is destroyed.
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    ConfirmationWindow::clearSelectorsOfTarget(this);
}

BattleLayer* BattleMessageProcessor::getCurrentBattleLayer() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!scene || !scene->getUINode()) return nullptr;
    // The cast gives null both when no child has the tag and when the child is of another type, so
    // one null check is enough for callers.
    return dynamic_cast<BattleLayer*>(scene->getUINode()->getChildByTag(GameScene::UITagBattleLayer));
}

// 1040

void BattleMessageProcessor::processMessageBattle(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t code = 0;
    *stream >> code;
    // Reads on from where the sub-code ended, so it has to follow that extraction. The check below
    // then covers both reads.
    MsgBattle battle(stream);
    if (dropped(stream, "1040 battle state")) return;
    const char* name = battleStateName(code);
    // Sub-codes without a name, such as 5, end here with no log line and no change of state.
    if (!name) return;
    struct timeval now = {};
    scene2d::getTimeOfDay(&now);
    wyLog("%s:sec(%lu) usec(%lu)", name, static_cast<unsigned long>(now.tv_sec),
          static_cast<unsigned long>(now.tv_usec));
    // Begin and end are handled before the layer lookup: begin has to create the layer, and end
    // must reset the scene even if no layer is found.
    if (code == BATTLE_ACTION_BEGIN) {
        processActionBeginBattle(battle);
        return;
    }
    if (code == BATTLE_ACTION_END) {
        processActionEndBattle();
        return;
    }
    BattleLayer* layer = getCurrentBattleLayer();
    if (!layer) return;
    if (code == BATTLE_ACTION_DEL_FIGHTER) {
        layer->leaveBattle(battle.idFighter);
    } else {
        // Only 1, 2 and 3 can arrive here, since 0, 4 and 6 were taken above, so the cast to one
        // byte loses nothing.
        layer->setState(static_cast<uint8_t>(code));
    }
}

void BattleMessageProcessor::processActionBeginBattle(const MsgBattle& battle) {
    WyEngine::WyActivityIndicator::getSingleton()->close();
    GameScene* scene = gameSceneWithMap();
    if (!scene) {
        wyLog("BattleMessageProcessor: no map layer, the battle is not shown");
        return;
    }
    if (WyEngine::WyNavigationController* windows = scene->getNavigationController()) {
        // Closes the open windows from the top down. If the same window is still on top after a
        // removal, the loop stops, as it would otherwise never end.
        while (WyEngine::WyWindowController* top = windows->topWindowController()) {
            windows->removeTopWindowController();
            if (windows->topWindowController() == top) break;  // a hook kept it
        }
    }
    scene->setInBattleState(true);
    auto* layer = new BattleLayer();
    // A failed init is logged but does not stop the start: the layer is still installed, so the
    // messages that follow find one.
    if (!layer->init()) wyLog("BattleMessageProcessor: the battle layer is only partly built");
    layer->setBattleTpye(battle.ucBattleType);
    scene->setBattleNode(layer);
    // Gives up the reference that came with new. The layer is used again on the next line, so this
    // relies on the scene holding its own reference by now.
    layer->release();
    // Set last, when the battle type is known and the layer has been given to the scene.
    layer->setState(BattleLayer::kStateBegin);
}

void BattleMessageProcessor::processActionEndBattle() {
    GameScene* scene = gameSceneWithMap();
    if (!scene) return;
    // The layer gets its end state while the lookup can still find it, so this has to come before
    // the battle node is cleared. The two resets below run with or without a layer.
    if (BattleLayer* layer = getCurrentBattleLayer()) layer->setState(BattleLayer::kStateEnd);
    scene->setInBattleState(false);
    scene->setBattleNode(nullptr);
}

// 1041, 1042, 1044

void BattleMessageProcessor::processMessageUserReady(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t code = 0;
    *stream >> code;
    // Other sub-codes are ignored before the id is read.
    if (code != 101) return;
    uint32_t id = 0;
    *stream >> id;
    if (dropped(stream, "1041 fighter ready")) return;
    if (BattleLayer* layer = getCurrentBattleLayer()) layer->doFighterReady(id);
}

void BattleMessageProcessor::processMessageAction(WyDataTransStream* stream) {
    __MSG_ACTION_INFO__ action(stream);
    // The record notes a short read in its own flag while it is built from the stream; the null
    // passed to dropped only produces the log line.
    if (action.failed) {
        dropped(nullptr, "1042 action");
        return;
    }
    if (BattleLayer* layer = getCurrentBattleLayer()) layer->addAction(action);
}

void BattleMessageProcessor::processBattleMsg(WyDataTransStream* stream) {
    if (!stream) return;
    // The three numbers are read to move through the stream in the right order; their values are
    // not used.
    int32_t first = 0, second = 0, third = 0;
    WyString line;
    *stream >> first >> second;
    // The line's own read result decides whether it is shown, so a chat text that arrived is
    // displayed even if the number after it did not.
    const bool read = stream->readString(line);
    *stream >> third;
    BattleLayer* layer = getCurrentBattleLayer();
    if (layer && read) layer->showChatMsg(line.getData());
}

// 1048

void BattleMessageProcessor::processMessageFighter(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t code = 0;
    *stream >> code;
    BattleLayer* layer = getCurrentBattleLayer();
    // Sub-codes 0, 1 and 2 carry the same fighter record and all file it with the layer. With 1
    // the fighter is also created at once and given the called-in animation; with 2 an event for
    // it is added as well.
    if (code >= 0 && code <= 2) {
        __MSG_FIGHTER__ fighter(stream);
        if (fighter.failed) {
            dropped(nullptr, "1048 fighter");
            return;
        }
        if (!layer) return;
        layer->addFighter(fighter);
        if (code == 1) {
            if (BattleFighter* joined = layer->createFighter(fighter))
                joined->setSkillAnimation(BattleAnimation::kCalledInSkill);
        } else if (code == 2) {
            // Built without a stream: only the fighter's id is filled in here.
            __MSG_TALK_INFO__ entrance;
            entrance.idFighter = fighter.idFighter;
            layer->addBattleEvnetMsg(entrance);
        }
    } else if (code == 3) {
        int32_t id = 0;
        *stream >> id;
        if (dropped(stream, "1048 fighter leaving")) return;
        if (layer) layer->showBattleLeveEventEffect(static_cast<uint32_t>(id));
    }
}

// 1049

void BattleMessageProcessor::processBattleEndCmd(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t code = 0;
    *stream >> code;
    // Only the low byte selects the case: 0x0101 & 0xff is 1, so that code opens the revive dialog
    // just as 1 does.
    switch (code & 0xff) {
        case 1: {
            ConfirmationWindow* dialog = ConfirmationWindow::getConfirmationWindow();
            if (!dialog) return;
            dialog->setText(text("nin zhen wangl qing xuan ze fu huo fangshi"));
            // The two buttons lead to sendReborn(1) and sendReborn(0). Nothing is sent until one
            // of them is pressed.
            dialog->setSureSelector(this, S2D_NODEFN(BattleMessageProcessor::onImmediatelyReBorn));
            dialog->setReturnSelector(this, S2D_NODEFN(BattleMessageProcessor::onNormalReBorn));
            dialog->addToCurScene();
            break;
        }
        case 3: {
            _stAwardInfo_ award(stream);
            if (award.failed) {
                dropped(nullptr, "1049 award");
                return;
            }
            showBattleMessage(awardText(award).c_str(), kAwardSeconds);
            break;
        }
        default:
            break;
    }
}

// Parts are joined by "_". With 120 experience, 50 silver, extras a, b and c and 3 of a currency
// Gem, the result is the heading, the experience label with "120_", the silver label with "50_",
// then "a_b_c_" and "GemX3".
std::string BattleMessageProcessor::awardText(const _stAwardInfo_& award) {
    std::string out = text("zhan dou shengli");
    // Takes long long so that the full uint32_t range of the amounts is printed unchanged.
    auto add = [&out](const char* key, long long value) {
        out += text(key);
        out += std::to_string(value);
        out += "_";
    };
    const struct {
        const char* key;
        uint32_t value;
    } amounts[] = {
        {"jingyan +", award.uExp},     {"huan shou jingyan +", award.uPetExp}, {"zuo ji jingyan +", award.uMountExp},
        {"yinliang +", award.uSilver}, {"xiu wei+", award.uCultivation},       {"xueshi +", award.uXueshi},
    };
    for (const auto& amount : amounts)
        if (amount.value != 0) add(amount.key, amount.value);
    // Kept out of the table because it is tested for being positive: a negative value converted to
    // the table's uint32_t would turn into a huge amount.
    if (award.nLingneng > 0) add("lingnneg +", award.nLingneng);
    // Unlike the amounts, the extras are added without a test, so three separators are written
    // whatever they contain.
    for (const WyString* extra : {&award.strExtra1, &award.strExtra2, &award.strExtra3}) {
        out += extra->getData();
        out += "_";
    }
    for (size_t i = 0; i < award.vecCurrency.size(); ++i) {
        // Currencies get a separator only between them, so the text does not end in "_" when there
        // is at least one.
        if (i > 0) out += "_";
        out += award.vecCurrency[i].strName.getData();
        out += "X";
        out += std::to_string(award.vecCurrency[i].usAmount);
    }
    return out;
}

// Answers sub-code 1 of 1049 under the same message number and sub-code, followed by one byte: 1
// for immediate revival, 0 for the normal one.
void BattleMessageProcessor::sendReborn(uint8_t immediately) {
    WyDataTransStream request(_MSG_BATTLE_END_CMD);
    request << int16_t(1) << immediately;
    send(request);
}

void BattleMessageProcessor::onImmediatelyReBorn(scene2d::Node*) { sendReborn(1); }
void BattleMessageProcessor::onNormalReBorn(scene2d::Node*) { sendReborn(0); }

// 1050, 1059, 1060

void BattleMessageProcessor::processMessageTalk(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t code = 0;
    *stream >> code;
    BattleLayer* layer = getCurrentBattleLayer();
    // Sub-code 1 adds one piece of dialogue to the layer; sub-code 2 carries no record and tells
    // the layer to show what it has.
    if (code == 1) {
        __MSG_TALK_INFO__ talk(stream);
        if (talk.failed) {
            dropped(nullptr, "1050 battle dialogue");
            return;
        }
        if (layer) layer->addBattleEvnetMsg(talk);
    } else if (code == 2) {
        if (layer) layer->showBattleEvnet();
    }
}

void BattleMessageProcessor::processMessageEffect(WyDataTransStream* stream) {
    __MSG_EFFECT__ effect(stream);
    if (effect.failed) {
        dropped(nullptr, "1059 effects");
        return;
    }
    // The layer only files the group here. Its effects run later, when playback reaches an action
    // with the same group number.
    if (BattleLayer* layer = getCurrentBattleLayer()) layer->addEffect(effect);
}

void BattleMessageProcessor::processMessageSkillStatusEffect(WyDataTransStream* stream) {
    __MSG_SKILLEFFECT__ effect(stream);
    if (effect.failed) {
        dropped(nullptr, "1060 skill status effects");
        return;
    }
    if (BattleLayer* layer = getCurrentBattleLayer()) layer->addSkillEffect(effect);
}

// 1157, 1158

void BattleMessageProcessor::processRehearseCmd(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t code = 0;
    *stream >> code;
    if (code == 1) {
        processRehearseInvite(stream);
    } else if (code == 5) {
        int32_t value = 0;
        *stream >> value;
        // Checked before the assignment, so a truncated message leaves the old setting in place.
        if (dropped(stream, "1157 PK setting")) return;
        systemSet[kSystemSetPKDisplay] = value;
    }
}

void BattleMessageProcessor::processRehearseInvite(WyDataTransStream* stream) {
    uint8_t kind = 0, count = 0;
    RehearseContent content;
    *stream >> kind >> content.first >> content.second >> count;
    content.kind = kind;
    std::string message;
    // Up to 255 entries can be announced. Testing the stream on each pass ends the loop at the
    // first short read instead of appending default values for the rest.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        WyString name;
        uint8_t level = 0, profession = 0;
        const bool named = stream->readString(name);
        *stream >> level >> profession;
        // An entry reads as name, level, grade word, clan and "_": a name Ann at level 30 starts
        // with "Ann30".
        if (named) message += name.getData();
        message += std::to_string(level);
        message += text("grade");
        message += getClanStr(profession);
        message += "_";
    }
    // One check covers the header and all entries, before any dialog is requested.
    if (dropped(stream, "1157 sparring invitation")) return;
    message += text("xiang ni fasong qiecuo qingqiu");
    ConfirmationWindow* dialog = ConfirmationWindow::getConfirmationWindow();
    if (!dialog) return;
    // content is a local and the answer is read back long after this method has returned, so this
    // depends on the dialog keeping the bytes and not the pointer.
    dialog->setScriptContent(&content, sizeof(content));
    dialog->setSureSelector(this, S2D_NODEFN(BattleMessageProcessor::onClickAcceptRehearse));
    dialog->setReturnSelector(this, S2D_NODEFN(BattleMessageProcessor::onClickRefuseRehearse));
    dialog->setText(message.c_str());
    dialog->addToCurScene();
}

void BattleMessageProcessor::sendRehearseAnswer(scene2d::Node* dialog, int16_t answer) {
    auto* window = dynamic_cast<WyEngine::WyNode*>(dialog);
    if (!window) return;
    void* data = nullptr;
    unsigned size = 0;
    window->getScriptContent(&data, size);
    // Makes sure that the 12 bytes copied below are really there; a dialog without this content
    // sends no answer.
    if (!data || size < sizeof(RehearseContent)) return;
    RehearseContent content;
    std::memcpy(&content, data, sizeof(content));
    WyDataTransStream request(_MSG_REHEARSE);
    // Returns kind and both ids in the order in which the invitation delivered them, with the
    // answer in the place of the sub-code.
    request << answer << static_cast<uint8_t>(content.kind) << content.first << content.second;
    send(request);
}

// The answer doubles as the sub-code of the reply: 3 accepts, 2 refuses.
void BattleMessageProcessor::onClickAcceptRehearse(scene2d::Node* dialog) { sendRehearseAnswer(dialog, 3); }
void BattleMessageProcessor::onClickRefuseRehearse(scene2d::Node* dialog) { sendRehearseAnswer(dialog, 2); }

void BattleMessageProcessor::inviteRehearse(uint8_t kind, int32_t target) {
    WyDataTransStream request(_MSG_REHEARSE);
    // The operand types choose the stream operators and so the layout of the message; changing a
    // cast or a parameter type changes what the server receives.
    request << uint16_t(1) << kind << heroId() << target;
    send(request);
}

// Same layout as inviteRehearse, but under 1158 and with sub-code 2.
void BattleMessageProcessor::requestPk(uint8_t kind, uint32_t target) {
    WyDataTransStream request(_MSG_PK);
    request << uint16_t(2) << kind << heroId() << target;
    send(request);
}
