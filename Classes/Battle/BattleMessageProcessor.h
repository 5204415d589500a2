// Receives every battle message of the game server and hands the decoded records to the battle
// layer (the UI node's child 256); without a layer they are read and dropped. It also shows the
// dialogs that belong to battles but live outside the layer (revive choice, award, sparring
// invitation) and builds the sparring and PK requests. Made once and kept for the whole run.
#pragma once
#include <cstdint>
#include <string>

#include "Battle/BattleRecords.h"
#include "World/GameSingleton.h"

class BattleLayer;
class WyDataTransStream;

namespace scene2d {
class Node;
}

class BattleMessageProcessor : public GameSingleton<BattleMessageProcessor> {
public:
    enum : uint16_t {
        _MSG_BATTLE = 1040,
        _MSG_BATTLE_READY = 1041,
        _MSG_BATTLE_ACTION = 1042,
        _MSG_BATTLE_CHAT = 1044,
        _MSG_BATTLE_FIGHTER = 1048,
        _MSG_BATTLE_END_CMD = 1049,
        _MSG_BATTLE_TALK = 1050,
        _MSG_BATTLE_EFFECT = 1059,
        _MSG_BATTLE_SKILL_EFFECT = 1060,
        _MSG_REHEARSE = 1157,
        _MSG_PK = 1158,
    };
    // Sub-codes of 1040.
    enum : int16_t {
        BATTLE_ACTION_BEGIN = 0,
        BATTLE_ACTION_TURN_BEGIN = 1,
        BATTLE_ACTION_SHOW = 2,
        BATTLE_ACTION_TURN_END = 3,
        BATTLE_ACTION_END = 4,
        BATTLE_ACTION_DEL_FIGHTER = 6,
    };
    static constexpr float kAwardSeconds = 3.0f;

    // Registers the ten handlers in order: 1040, 1048, 1050, 1041, 1042, 1059, 1157, 1049, 1060, 1044.
    BattleMessageProcessor();
    ~BattleMessageProcessor() override;

    // The running scene's UI child 256, null without one.
    static BattleLayer* getCurrentBattleLayer();

    void processMessageBattle(WyDataTransStream* stream);
    void processMessageUserReady(WyDataTransStream* stream);
    void processMessageAction(WyDataTransStream* stream);
    void processBattleMsg(WyDataTransStream* stream);
    void processMessageFighter(WyDataTransStream* stream);
    void processBattleEndCmd(WyDataTransStream* stream);
    void processMessageTalk(WyDataTransStream* stream);
    void processMessageEffect(WyDataTransStream* stream);
    void processMessageSkillStatusEffect(WyDataTransStream* stream);
    void processRehearseCmd(WyDataTransStream* stream);

    void processActionBeginBattle(const MsgBattle& battle);
    void processActionEndBattle();

    // The award text of a won battle, in rich-text markup.
    static std::string awardText(const _stAwardInfo_& award);

    // Requests to other players (kind 0 from the player menus).
    void inviteRehearse(uint8_t kind, int32_t target);
    void requestPk(uint8_t kind, uint32_t target);

    // The dialogs' buttons, with the dialog as the node.
    void onImmediatelyReBorn(scene2d::Node* dialog);
    void onNormalReBorn(scene2d::Node* dialog);
    void onClickAcceptRehearse(scene2d::Node* dialog);
    void onClickRefuseRehearse(scene2d::Node* dialog);

private:
    void processRehearseInvite(WyDataTransStream* stream);
    void sendRehearseAnswer(scene2d::Node* dialog, int16_t answer);
    void sendReborn(uint8_t immediately);
};
