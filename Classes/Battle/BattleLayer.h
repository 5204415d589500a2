// The battle shown over the map, the UI node's child 256 while a battle runs: it keeps the fighter
// records, the actions, effects and events of the turns, builds the fighters at their places and
// counts the turns.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Battle/BattleRecords.h"
#include "Game/src/WyNode.h"
#include "Items/EquipPhoto.h"
#include "scene2d/RefPtr.h"

class BattleFighter;
class HeroFaceBar;
class WyRole;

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

class BattleLayer : public WyEngine::WyNode {
public:
    enum : int {
        kMaxFighters = 20,
        kBackdropZ = -11,
        kNoCamp = 0xffff,
    };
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

    // The layer covers the window over a translucent backdrop.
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
    void leaveBattle(uint32_t id);

    void addAction(const __MSG_ACTION_INFO__& action) { m_dequeAction.push_back(action); }
    const std::deque<__MSG_ACTION_INFO__>& getActions() const { return m_dequeAction; }
    void addEffect(const __MSG_EFFECT__& effect) { m_vecEffect.push_back(effect); }
    const std::vector<__MSG_EFFECT__>& getEffects() const { return m_vecEffect; }
    void addSkillEffect(const __MSG_SKILLEFFECT__& effect) { m_vecSkillEffect.push_back(effect); }
    const std::vector<__MSG_SKILLEFFECT__>& getSkillEffects() const { return m_vecSkillEffect; }
    void addBattleEvnetMsg(const __MSG_TALK_INFO__& event) { m_vecEvent.push_back(event); }
    const std::vector<__MSG_TALK_INFO__>& getBattleEvents() const { return m_vecEvent; }
    // Plays the queued events; the story playback comes with the events' own display.
    void showBattleEvnet();
    // That fighter walks off and is removed.
    void showBattleLeveEventEffect(uint32_t id);
    // The one-line battle chat keeps the newest line; its strip comes with the layer's layout.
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
    // A tap on a fighter; the choice of targets comes with the commands.
    void onFighterClicked(scene2d::Node* fighter);

    int getTurnIndex() const { return m_turnIndex; }
    HeroFaceBar* getHeroFaceBar() const { return m_pHeroFaceBar.get(); }

private:
    std::vector<BattleFighter*> fightersInRecordOrder() const;

    uint8_t m_state = kStateEnd;
    uint8_t m_battleType = 0;
    AttackEffect m_attackEffect;
    int m_turnIndex = -1;
    std::vector<__MSG_FIGHTER__> m_vecFighter;
    std::deque<__MSG_ACTION_INFO__> m_dequeAction;
    std::vector<__MSG_EFFECT__> m_vecEffect;
    std::vector<__MSG_SKILLEFFECT__> m_vecSkillEffect;
    std::vector<__MSG_TALK_INFO__> m_vecEvent;
    std::map<uint32_t, _equipPhoto_> m_equipPhotos;
    std::string m_chatLine;
    scene2d::RefPtr<HeroFaceBar> m_pHeroFaceBar;
};
