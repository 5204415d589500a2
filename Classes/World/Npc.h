// A non-player role on the map (a quest giver, a trader, a portal keeper or a monster of type 200):
// the server's record, its look with the record's animation (mirrored when asked), its appearance,
// its home cell and its name. Quest marks, talk bubbles, wandering and the monster trigger come with
// the NPC's own work.
#pragma once
#include <memory>

#include "World/MapObject.h"
#include "World/NpcInfo.h"
#include "WyString.h"

class Npc : public MapObject {
public:
    enum : int {
        kTypeMonster = 200,
        kRoleTypeNpc = 8,        // the look's role type of an NPC
        kRoleTypeNpcLook5 = 16,  // the same for looks 5xxxxx
        kMoveInterval = 3,
    };

    Npc();
    ~Npc() override;

    // Replaces the record; with no appearance the role draws with its animation's own texture.
    virtual void updateWithServerInfo(const __SRV_NPC_INFO__& info);
    const __SRV_NPC_INFO__* getNpcInfo() const { return m_pInfo.get(); }
    // The look, the record's animation, the appearance, the home cell and the name; false without a
    // record or for an unknown look.
    bool init() override;

    // 0 (or "") without a record.
    int getNpcID() const;
    int getNpcType() const;
    int getLevel() const;
    int getHpPixel() const;
    int getAnimationIndex() const;
    WyString getNpcName() const;
    // Keeps the quest mark state of message 1142 (the mark itself comes with the NPC's own work).
    void setTaskStatus(uint8_t status) {
        if (m_pInfo) m_pInfo->ucTaskStatus = status;
    }

    void releaseStatic() override {}

private:
    std::unique_ptr<__SRV_NPC_INFO__> m_pInfo;
};
