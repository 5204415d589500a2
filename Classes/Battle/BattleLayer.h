// The battle shown over the map, the UI node's child 256 while a battle runs: it keeps the fighter
// records, the actions, effects and events of the turns, builds the fighters at their places, runs
// the turns and takes the player's command (the ring, the skill list, the item picker, targets,
// auto battle) and sends it as 1041.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Battle/BattleEffectCache.h"
#include "Battle/BattleRecords.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyNode.h"
#include "Items/EquipPhoto.h"
#include "Items/TempBag.h"
#include "scene2d/Array.h"
#include "scene2d/RefPtr.h"

class BattleFighter;
class ChatText;
class HeroFaceBar;
struct ItemEx;
class WyRole;
struct _stMagicInfo_;

namespace WyEngine {
class WyButton;
class WyImage;
class WyLabel;
class WyLoadBar;
class WyTimerAnimation;
}  // namespace WyEngine

// The pending command of the player; it outlives the layer.
struct MsgAttackInfo {
    uint16_t usCommand = 0;  // 1 attack, 4 item, 99 skill
    uint32_t id = 0;
    int32_t nParam2 = 0;
    uint8_t ucAuto = 0;
    uint32_t uParam3 = 0;
    int32_t nTargetType = -1;
    int32_t nTargetCode = -1;
    uint8_t ucTargetRule = 255;
};

struct AttackEffect {
    uint32_t uAttackEffect = 0;
    uint32_t uHitEffect = 0;
};

// The turns a used skill still cools down.
struct skillCool {
    uint32_t idSkill = 0;
    int32_t nTurns = 0;
};

// What a row of the skill list holds as its script content: the fields the command takes from the
// skill record, flat (the record itself holds a string).
#pragma pack(push, 1)
struct BattleSkillChoice {
    uint32_t idMagic = 0;
    uint8_t second = 0;
    uint32_t third = 0;
    uint8_t targetType = 0;
    uint8_t targetRule = 0;
};
#pragma pack(pop)
static_assert(sizeof(BattleSkillChoice) == 11, "flat skill choice");

class BattleLayer : public WyEngine::WyNode, public TempBagDelegate, public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kMaxFighters = 20,
        kBackdropZ = -11,
        kNoCamp = 0xffff,
        kSpSkillButton = 100,  // the ring's buttons
        kAttackButton = 101,
        kSkillButton = 102,
        kAutoButton = 103,
        kItemButton = 104,
        kEscapeButton = 105,
        kCancelAutoButton = 106,  // on the layer while auto battle runs
        kNewCommandButton = 107,  // on the command panel in place of the ring
        kRing = 108,              // the ring image on the command panel
        kChatButton = 109,
        kChatLine = 110,
        kSkillListTag = 4700,  // the skill list window, file 4700
        kSkillListBox = 2,     // its list box
        kSkillRowFile = 110,   // a row: file 110 of window 4700
        kSkillRowName = 1,     // the row's labels
        kSkillRowCost = 2,
        kCommandSeconds = 30,     // the command timer
        kTurnLimit = 30,          // turns the label counts
        kTurnLabelMaxChars = 19,  // characters of the turn label
        kMaxSp = 150,
        kGuideFighterPosition = 3,  // the enemy the tutorial points at after the skill choice
        kCopyMapBit = 0x200000,     // map type bit of a dungeon copy: no escape
        kUserRoleType = 1,          // role types in the command
        kPetRoleType = 2,
        kItemPickerKind = 5,  // the item picker's kind for battle items
        kEscapeZeros = 6,     // the escape message ends in six i32 zeros
        kChatLineX = 20,      // design units
        kChatLineY = 400,
        kChatLineWidth = 280,
        kChatButtonY = 50,
        kBloodSwitchY = 420,
    };
    enum : uint16_t {
        kMsgCommand = 1041,
        kCommandAttack = 1,
        kCommandItem = 4,
        kCommandEscape = 6,
        kCommandSkill = 99,
        kCommandCancelAuto = 201,
    };
    enum : uint8_t {
        kNoRule = 255,
        kRuleDeadTarget = 4,
    };
    static constexpr float kAutoStartDelay = 3.0f;  // auto carried over starts this far into the first turn
    static constexpr int kSkillListOpacity = 160;
    enum : uint8_t {
        kStateBegin = 0,
        kStateTurnBegin = 1,
        kStateShow = 2,
        kStateTurnEnd = 3,
        kStateEnd = 4,
    };

    static std::unique_ptr<MsgAttackInfo> s_attackInfo;
    static void clearMsgAttackInfo();

    BattleLayer();
    ~BattleLayer() override;

    // The backdrop, the cancel-auto button, the chat line and its button and the HP-bar switch;
    // false when the node cannot be initialised or a part is missing (what was built stays).
    bool init() override;

    virtual uint8_t getState() const { return m_state; }
    virtual void setState(uint8_t state);
    virtual uint8_t getBattleTpye() const { return m_battleType; }
    virtual void setBattleTpye(uint8_t type) { m_battleType = type; }
    virtual AttackEffect getAttackEffect() const { return m_attackEffect; }
    virtual void setAttackEffect(AttackEffect effect) { m_attackEffect = effect; }

    // Records: at most 20 fighters; a 21st is dropped.
    void addFighter(const __MSG_FIGHTER__& fighter);
    const std::vector<__MSG_FIGHTER__>& getFighters() const { return m_vecFighter; }
    const __MSG_FIGHTER__* getFighterRecord(uint32_t id) const;
    BattleFighter* getFighterWithId(uint32_t id) const;
    uint16_t getFighterCamp(uint32_t id) const;
    uint16_t getSelfCampType() const;
    BattleFighter* getSelectedFighter() const;
    // The first fighter, in record order, whose figure is a pet.
    BattleFighter* getCurBattlePet() const;
    // The first fighter, in record order, standing on that side at that record position.
    BattleFighter* getFighterBySidePos(uint16_t side, uint16_t position) const;
    BattleFighter* getHeroFighter() const;
    void leaveBattle(uint32_t id);

    void addAction(const __MSG_ACTION_INFO__& action) { m_dequeAction.push_back(action); }
    const std::deque<__MSG_ACTION_INFO__>& getActions() const { return m_dequeAction; }
    // Playback of the turn's show -------------------------------------------------------------
    // Files the record (HP changes doubled late in fights on some maps); the first makes the cache.
    void addEffect(const __MSG_EFFECT__& effect);
    // The records filed since the cache was made; empty without one.
    const std::vector<__MSG_EFFECT__>& getEffects() const;
    BattleEffectCache* getEffectCache() const { return m_pEffectCache.get(); }
    uint16_t getCurrentEffectGroup() const { return m_usCurrentGroup; }
    uint32_t getActionStartTime() const { return m_actionStartTime; }
    // Runs every effect of the array in order; a null array does nothing.
    void showEffects(scene2d::Array* effects);
    void endOfActionShow();
    void clearActionsAndEffects();
    void sendMessageOfShowEnd();
    // Drops the front actions whose target is gone, flushing the effects of those whose attacker is
    // gone too.
    void isTargetNull();
    void showFrontActionAndEffect();
    void showFrontActionAndEffectAfterHalfSecond(float dt);
    // The motions of the action: the attacker's act and the target's reaction.
    static void attackActionHit(int32_t type, uint32_t attackEffect, uint32_t hitEffect, BattleFighter* attacker,
                                BattleFighter* target);
    void onFighterBeforeAttack(scene2d::Node* fighter);
    void onFighterBeginAttack(scene2d::Node* fighter);
    void onFighterEndAttack(scene2d::Node* fighter);
    void onFighterBeginMagic(scene2d::Node* fighter);
    void onFighterEndMagic(scene2d::Node* fighter);
    void onFighterBeforeProvoke(scene2d::Node* fighter);
    void onFighterBeginBeattack(scene2d::Node* fighter);
    void onFighterEndBeattack(scene2d::Node* fighter);
    void onFighterEffectLife(scene2d::Node* fighter);
    void onFighterEffectMana(scene2d::Node* fighter);
    void runSkillStatusEffect() {}
    // An action that has not reached its end this long after it began ends as if it had.
    void onActionWatchdog(float dt);
    static constexpr float kNextActionDelay = 0.5f;
    static constexpr float kActionWatchdogSeconds = 10.0f;
    // ------------------------------------------------------------------------------------------
    void addSkillEffect(const __MSG_SKILLEFFECT__& effect) { m_vecSkillEffect.push_back(effect); }
    const std::vector<__MSG_SKILLEFFECT__>& getSkillEffects() const { return m_vecSkillEffect; }
    void addBattleEvnetMsg(const __MSG_TALK_INFO__& event) { m_vecEvent.push_back(event); }
    const std::vector<__MSG_TALK_INFO__>& getBattleEvents() const { return m_vecEvent; }
    // Plays the queued events: entrances walk in, a dialogue opens its window; the report when all are played.
    void showBattleEvnet();
    // Story events ----------------------------------------------------------------------------
    enum : int {
        kDialogTag = 4800,   // the dialogue window, file 4800
        kDialogSpeaker = 1,  // its speaker area
        kDialogText = 2,     // its text box
        kMsgTalk = 1050,
        kTalkShowEnd = 2,
    };
    void showBattleEvnetTalk();
    void onEventDialogInfoTurnClick(scene2d::Node* button);
    void showBattleJoinEventEffect(uint32_t id);
    void onEndDialog();
    WyEngine::WyNode* getDialogWindow() const;
    // ------------------------------------------------------------------------------------------
    // That fighter walks off and is removed.
    void showBattleLeveEventEffect(uint32_t id);
    // The one-line battle chat shows the newest line.
    void showChatMsg(const char* text);
    const std::string& getChatLine() const { return m_chatLine; }

    // Fighters.
    BattleFighter* createFighter(const __MSG_FIGHTER__& record);
    void showFighters();
    void addEquipPhoto(const _equipPhoto_& photo);
    void setFighterEquipPhoto(uint32_t id, WyRole* role);
    bool hasEquipPhoto(uint32_t id) const { return m_equipPhotos.count(id) != 0; }
    void doFighterReady(uint32_t id);
    void doAllFightersWaiting();
    void doAllFightersClearWaiting();
    // A tap on a fighter: the target of the pending command in a turn.
    void onFighterClicked(scene2d::Node* fighter);

    int getTurnIndex() const { return m_turnIndex; }
    HeroFaceBar* getHeroFaceBar() const { return m_pHeroFaceBar.get(); }

    // Commands.
    void showOperationButtons();
    void hideOperationButtons();
    // The ring when true, the new-command button when false.
    void showCommand(bool ring);
    void closeTimer();
    void showTurnIndex();
    void onTimerOut(scene2d::Node* timer);
    void onButtonClicked(scene2d::Node* button);
    void onCancelAutoAttackButtonClicked(scene2d::Node* button);
    void onSwitchBloodBtnClick(scene2d::Node* button);
    void onAutoButtonClicked();
    void onStartAutoFighter(float dt);
    // The skill list window 4700: the battle skills, or the phantom skills.
    void showBattleSkillUI(bool phantom);
    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onTempBagItemChoose(ItemEx* item) override;
    // Selects the target the pending skill names; true when one was selected.
    bool assignSelectedEffect();
    bool selectedItemTarget(BattleFighter* fighter) const;
    bool selectedSkillTarget(BattleFighter* fighter) const;
    // Whether the fighter can pay the skill's cost (kind 0 MP, 1 HP, 2 SP).
    static bool canPaySkill(const _stMagicInfo_& skill, const BattleFighter* fighter);
    void onSendAttackMsg();
    void sendEscapeMsg();
    void sendCancelAutoMsg();
    // The hero's SP changes by delta, kept to [0, 150], and the SP bar shows it.
    void upDateSpProgressBar(int delta);
    void pushUseSkillCoolTime(const skillCool& cool);
    int32_t isSkillCoolDown(uint32_t id) const;
    void coolDownSkill();
    const std::vector<skillCool>& getSkillCools() const { return m_vecSkillCool; }
    uint32_t getGuideTarget() const { return m_guideTarget; }
    void setGuideTarget(uint32_t id) { m_guideTarget = id; }
    uint32_t getTurnStartTime() const { return m_turnStartTime; }

    WyEngine::WyNode* getCommandPanel() const { return m_pCommandPanel.get(); }
    WyEngine::WyButton* getCancelAutoButton() const { return m_pCancelAutoButton; }
    WyEngine::WyButton* getChatButton() const { return m_pChatButton; }
    WyEngine::WyButton* getBloodSwitch() const { return m_pBloodSwitch; }
    ChatText* getChatText() const { return m_pChatText; }
    WyEngine::WyTimerAnimation* getCommandTimer() const { return m_pTimer; }
    WyEngine::WyLoadBar* getSpBar() const { return m_pSpBar; }
    WyEngine::WyLabel* getTurnLabel() const { return m_pTurnLabel; }
    WyEngine::WyNode* getSkillList() const;
    WyEngine::WyButton* getNewCommandButton() const;
    // The cost label of a skill row: the cost kind's text and the amount; empty for other kinds.
    static std::string skillCostText(const _stMagicInfo_& skill);

    // The turn's playback: starts the show of the filed actions (state 2).
    void showActionsAndEffects();

private:
    std::vector<BattleFighter*> fightersInRecordOrder() const;
    BattleFighter* firstFighterOnSide(uint16_t side) const;
    // Keeps the selection when it stands on that side, else selects the first fighter there.
    BattleFighter* selectOnSide(uint16_t side);
    // Replaces the pending command.
    void newAttackInfo(const MsgAttackInfo& info);
    bool buildControls();
    void beginTurn();
    void showSpBar();
    void onNewCommandClicked(scene2d::Node* button);
    // The role type of the fighter's record (1 player, 2 pet, 4 monster); 0 when that fighter is absent.
    uint16_t roleTypeOf(uint32_t id) const;
    void buildCommandPanel();
    WyEngine::WyButton* ringButton(int tag) const;
    bool guideOn() const;
    void showGuideAt(scene2d::Node* node);
    void removeGuide();

    uint8_t m_state = kStateEnd;
    uint8_t m_battleType = 0;
    AttackEffect m_attackEffect;
    int m_turnIndex = -1;
    std::vector<__MSG_FIGHTER__> m_vecFighter;
    std::deque<__MSG_ACTION_INFO__> m_dequeAction;
    // Playback of the turn's show.
    scene2d::RefPtr<BattleEffectCache> m_pEffectCache;
    uint16_t m_usCurrentGroup = 0;
    uint32_t m_actionStartTime = 0;
    // The action being played: its fighters, whether it has ended, and the effects it has run.
    uint32_t m_idActionAttacker = 0, m_idActionTarget = 0;
    bool m_bActionPlaying = false;
    std::vector<scene2d::RefPtr<BattleEffect>> m_vecRunEffects;
    void runPhase(uint8_t phase, BattleFighter* attacker, BattleFighter* target);
    void finishAction(BattleFighter* attacker, BattleFighter* target);
    std::vector<__MSG_SKILLEFFECT__> m_vecSkillEffect;
    std::vector<__MSG_TALK_INFO__> m_vecEvent;
    std::map<uint32_t, _equipPhoto_> m_equipPhotos;
    std::string m_chatLine;
    scene2d::RefPtr<HeroFaceBar> m_pHeroFaceBar;

    std::vector<skillCool> m_vecSkillCool;
    scene2d::RefPtr<WyEngine::WyNode> m_pCommandPanel;  // on the layer once built
    // Children of the layer (or of the panel), held by the node tree.
    WyEngine::WyButton* m_pCancelAutoButton = nullptr;
    WyEngine::WyButton* m_pChatButton = nullptr;
    WyEngine::WyButton* m_pBloodSwitch = nullptr;
    ChatText* m_pChatText = nullptr;
    WyEngine::WyTimerAnimation* m_pTimer = nullptr;
    WyEngine::WyLoadBar* m_pSpBar = nullptr;
    WyEngine::WyLabel* m_pTurnLabel = nullptr;
    uint32_t m_guideTarget = 0;
    uint32_t m_turnStartTime = 0;
};
