// Another player's character on the map, and the base of the hero: it keeps the server's record,
// faces the way it walks, draws its shadow, leads its follower and its pet, and shows its name,
// syndicate, marks and titles through its title decoration.
#pragma once
#include <cstdint>
#include <memory>

#include "World/MapObject.h"
#include "World/WorldRecords.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

class WyTile;

class Player : public MapObject {
public:
    enum : uint32_t {
        kStatusTeamLeader = 0x200040,  // both bits
        kStatusTeamMember = 0x200000,
        kStatusTempLeaveTeam = 0x40000000,
        kStatusBattle = 0x20010,  // either bit
        kStatusEscort = 0x80,
        kStatusPK = 0x1000000,
    };
    enum : int {
        kRoleTypePlayer = 64,    // the look's role type of a player on the map
        kFollowDistance = 20,    // engine points x content scale between a role and its companions
        kStrengthIconSize = 14,  // one grade's piece of the strength sheet
    };
    static constexpr const char* kShadowImage = "img/shadow.png";
    static constexpr const char* kStrengthSheet = "icon/5863636.png";

    Player();
    ~Player() override;

    // Keeps a copy, places the role, runs init the first time, then updates the decorations.
    virtual void updateWithServerInfo(const __SRV_PLAYER_INFO__& info);
    const __SRV_PLAYER_INFO__* getPlayerInfo() const { return m_pPlayerInfo.get(); }
    // The record the attribute and syndicate messages change, null without one.
    __SRV_PLAYER_INFO__* playerInfo() { return m_pPlayerInfo.get(); }
    // Once; needs the record.
    bool init() override;
    bool isInitialised() const { return m_bInitialised; }

    // The record's id, 0 without one.
    virtual int getID() const;
    bool isMove() const { return m_bMoving; }
    virtual const scene2d::Point& getEndPos() const { return m_endPos; }
    virtual void setEndPos(const scene2d::Point& point) { m_endPos = point; }

    uint32_t getKeepEfect() const { return m_uStatus; }
    virtual void setKeepEfect(uint32_t bits);
    bool iSATeamLeader() const { return (m_uStatus & kStatusTeamLeader) == kStatusTeamLeader; }
    bool isATeamMember() const { return (m_uStatus & kStatusTeamMember) != 0; }
    bool isTempLeaveTeam() const { return (m_uStatus & kStatusTempLeaveTeam) != 0; }
    bool isBattleEffect() const { return (m_uStatus & kStatusBattle) != 0; }
    bool isEscortEffect() const { return (m_uStatus & kStatusEscort) != 0; }
    bool isPKStatus() const { return (m_uStatus & kStatusPK) != 0; }
    bool isVehicleState() const { return false; }

    // Decorations.
    virtual void setSynName();
    virtual void setTitle();
    void battleEffect();
    // A rising label in the title node at (35, line x 18); nothing without a title node.
    void showEffectLabel(const char* text, const scene2d::Color4B& colour, int line);

    // Faces the point, keeps it as the walk end, walks there along the map's path, then leads the
    // companions to it.
    virtual void moveToPoint(const scene2d::Point& point);
    void follow();
    void willSetPosition(const scene2d::Point& next) override;
    void beginMove() override;
    void endMove() override;

    void setPosition(const scene2d::Point& point) override;
    void setPosition(int x, int y) { setPosition(scene2d::Point(float(x), float(y))); }
    void draw() override;

    void releaseStatic() override {}
    scene2d::Ref* copyWithZone(scene2d::Zone* zone) override;

    WyTile* getShadowTile() const { return m_pShadow.get(); }

protected:
    // The text of the syndicate rank's key, "" for ranks outside 1-7.
    static const char* synRankText(int rank);
    // The current animation already is the walk for the direction.
    bool isMoveAnimationFor(uint8_t direction) const;
    int professionOfLook() const;
    int animationGroup() const;
    // The follower owned by this role on its map, or null.
    MapObject* princess() const;
    void setWalkAnimation();
    void setStandAnimation();

    scene2d::Point m_endPos;
    uint32_t m_uStatus = 0;
    std::unique_ptr<__SRV_PLAYER_INFO__> m_pPlayerInfo;
    bool m_bInitialised = false;
    bool m_bMoving = false;
    scene2d::RefPtr<WyTile> m_pShadow;
    scene2d::Size m_shadowHalf;
};
