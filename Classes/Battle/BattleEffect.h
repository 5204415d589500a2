// One effect of an action, built by the effect cache from a filed 1059 entry and run at its play
// phase on the fighter it names. The fighters are kept as ids and looked up on the layer when used,
// so an effect never reaches a fighter that has left.
#pragma once
#include <cstdint>

#include "Battle/BattleRecords.h"
#include "WyString.h"
#include "scene2d/Ref.h"

class BattleFighter;
class BattleLayer;

class BattleEffect : public scene2d::Ref {
public:
    // The phases at which effects are run during an action.
    enum : uint8_t {
        kPhaseNone = 0,           // never played
        kPhaseBeforeAttack = 1,   // before a melee attacker moves
        kPhaseAttackBegin = 2,    // a melee attacker reaches its target
        kPhaseAttackEnd = 3,      // the attacker has finished
        kPhaseBeattackBegin = 4,  // the target begins to react
        kPhaseBeattackEnd = 5,    // the target's reaction ends
        kPhaseFlush = 6,          // the whole group at once
    };
    static constexpr float kDigitSeconds = 1.0f;
    static constexpr float kBuffSeconds = 1.5f;

    // Autoreleased.
    static BattleEffect* effect();

    virtual uint8_t getPlayTime() const { return m_playTime; }
    virtual void setPlayTime(uint8_t phase) { m_playTime = phase; }
    virtual EFECETTYPE getType() const { return m_type; }
    virtual void setType(EFECETTYPE type) { m_type = type; }
    virtual int32_t getData() const { return m_data; }
    virtual void setData(int32_t data) { m_data = data; }
    virtual uint32_t getIdTarget() const { return m_idTarget; }
    virtual void setIdTarget(uint32_t id) { m_idTarget = id; }
    virtual const WyString& getMsg() const { return m_msg; }
    virtual void setMsg(const WyString& msg) { m_msg = msg; }
    virtual uint32_t getStatus() const { return m_status; }
    virtual void setStatus(uint32_t status) { m_status = status; }
    virtual uint32_t getPhoto() const { return m_photo; }
    virtual void setPhoto(uint32_t photo) { m_photo = photo; }
    virtual uint32_t getSort() const { return m_sort; }
    virtual void setSort(uint32_t sort) { m_sort = sort; }
    // Looked up on the layer by id: null once that fighter has left, or without a layer.
    virtual BattleFighter* getAttackFigher() const;
    virtual void setAttackFigher(BattleFighter* fighter);
    virtual BattleFighter* getBeattackFigher() const;
    virtual void setBeattackFigher(BattleFighter* fighter);
    virtual BattleLayer* getBattleLayer() const { return m_pLayer; }
    virtual void setBattleLayer(BattleLayer* layer) { m_pLayer = layer; }

    void build() {}
    // The layer's fighter with the target id, null without a layer or fighter.
    BattleFighter* getCurFighter() const;
    // Applies the effect to its fighter; nothing when that fighter is not on the layer.
    void run();

    // The new HP or MP: current + delta in 64 bits, kept within [0, maximum].
    static uint32_t addClamped(uint32_t current, int64_t delta, uint32_t maximum);
    // The flying text of an amount: "+30", "-30", "0".
    static WyString amountText(int32_t data);

protected:
    BattleEffect() = default;

private:
    BattleFighter* fighter(uint32_t id, bool has) const;

    uint8_t m_playTime = kPhaseNone;
    EFECETTYPE m_type = EFECETTYPE(0);
    int32_t m_data = 0;
    uint32_t m_idTarget = 0;
    WyString m_msg;
    uint32_t m_status = 0;
    uint32_t m_photo = 0;
    uint32_t m_sort = 0;
    uint32_t m_idAttacker = 0, m_idBeattack = 0;
    bool m_hasAttacker = false, m_hasBeattack = false;
    // The layer owns the cache that owns the effect.
    BattleLayer* m_pLayer = nullptr;
};
