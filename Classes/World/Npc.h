// A non-player role on the map (a quest giver, a trader, a portal keeper or a monster of type 200):
// the server's record, its look with the record's animation (mirrored when asked), its appearance,
// its home cell and its name, its quest mark, shadow and tutorial marker, the talk bubble shown when
// the hero comes near, and for monsters the wandering round the home cell and the battle trigger.
#pragma once
#include <memory>

#include "World/MapObject.h"
#include "World/NpcInfo.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class WyTile;
namespace scene2d {
class Node;
}  // namespace scene2d

class Npc : public MapObject {
public:
    enum : int {
        kTypeMonster = 200,
        kRoleTypeNpc = 8,        // the look's role type of an NPC
        kRoleTypeNpcLook5 = 16,  // the same for looks 5xxxxx
        kTypeMonsterBoss = 201,  // also walks with the battle look
        kMoveInterval = 3,
        kTaskMarkAnimation = 7130,  // the quest mark group
        kNearTalkCells = 2,         // the hero this near in both axes shows the bubble
        kTalkFontSize = 15,
        kMaxWanderDraws = 10,   // the tenth draw puts the NPC back home
        kMaxWanderRadius = 64,  // larger server radii are capped
        kGuideMap = 2010200,    // the tutorial map whose NPCs 20251-20254 get the marker
        kGuideNpcFirst = 20251,
        kGuideNpcLast = 20254,
    };
    static constexpr float kTalkSeconds = 2.0f;
    static constexpr const char* kShadowImage = "img/shadow.png";
    static constexpr const char* kGuideImage = "img/guide2.png";
    static constexpr const char* kTalkImage = "img/npcTalk.png";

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
    // Keeps the quest mark state of message 1142 and draws its mark.
    void setTaskStatus(uint8_t status);

    scene2d::Ref* copyWithZone(scene2d::Zone* zone) override;
    // Places the role; makes the shadow once, and the tutorial marker for the NPCs that get one.
    void setPosition(const scene2d::Point& point) override;
    void setPosition(float x, float y) { setPosition(scene2d::Point(x, y)); }
    // The shadow, the tutorial marker, then the role.
    void draw() override;
    // Only a monster walks.
    void moveToPoint(const scene2d::Point& point);
    void beginMove() override;
    void endMove() override;
    bool isNpcMoving() const { return m_bMoving; }

    // The talk bubble: shown by the map update when the hero is near, hidden after two seconds,
    // shown again only after the hero has left the square and come back.
    void nearTalk();
    bool isNearToTalk();
    void nearTalkTimer(float dt);
    void npcTalkNode(bool show);
    void removeTalkNode();
    // The bubble while one is made, else null.
    scene2d::Node* getTalkNode() const { return m_pTalkNode.get(); }
    bool isTalkReady() const { return m_bTalkReady; }

    // One wandering step of a monster round its home cell.
    void nearMove();
    // True once when the hero comes within `cells` of a monster in both axes; re-armed when the
    // hero is that far in both.
    bool isNearMonsterNpc(int cells);

    // The quest mark of the status on the title decoration.
    void drawTaskNpcStatus();
    WyTile* getShadowTile() const { return m_pShadowTile.get(); }
    WyTile* getGuideTile() const { return m_pGuideTile.get(); }

    // The shared quest-flag icon, which nothing sets.
    static WyTile* s_pTaskNpcFlagIcon;
    void releaseStatic() override;

private:
    // The wander target of two random numbers; false when its y lies beyond the radius.
    bool wanderTarget(long radius, int& tx, int& ty) const;
    bool wantsGuideTile() const;

    std::unique_ptr<__SRV_NPC_INFO__> m_pInfo;
    bool m_bTalkReady = true;
    bool m_bMonsterNear = false;
    bool m_bMoving = false;
    scene2d::RefPtr<WyTile> m_pShadowTile;
    scene2d::RefPtr<WyTile> m_pGuideTile;
    scene2d::Size m_shadowHalf;
    scene2d::Size m_guideHalf;
    scene2d::RefPtr<scene2d::Node> m_pTalkNode;  // a child of the map scene while shown
};
