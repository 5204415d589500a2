// The player's own character on the map and the holder of the user record: a player that reports
// its walks to the server every second, moves the map view with itself, ends each walk at the NPC
// it walked to, shows the level-up effect, builds its own titles and shows the tutorial arrows.
#pragma once
#include <cstdint>
#include <memory>

#include "World/Player.h"
#include "World/WorldRecords.h"
#include "WyString.h"

class MapLayer;
class WyDataTransStream;
namespace scene2d {
class Node;
}  // namespace scene2d

class Hero : public Player {
public:
    enum : int {
        kHeroFlag = 1,              // the scene-element flag of the hero
        kMsgWalk = 1005,            // the walk report
        UITagLevelUpEffect = 1998,  // the level-up animation on the UI node
        UITagGuide = 8192,          // the tutorial arrow on the UI node
        kLevelUpAnimation = 7458,   // its description file and key
        kTopAnimationGroup = 7140,  // the hero's own mark above its name
        kTopAnimationKey = 1,
        kGuideZOrder = 2147483647,
        kGuideNpcFirst = 20251,  // the NPCs of the copy-map tutorial
        kGuideNpcLast = 20254,
    };
    enum : uint32_t {
        kStatusFunctionGuide = 0x4,
        kStatusNewPlayerGuide = 0x100,
        kStatusCopyMapGuide = 0x200,
    };
    static constexpr float kWalkReportInterval = 1.0f;

    static Hero* _singleton;
    // Created on first use, without a user record.
    static Hero* getSingleton();
    // Replaces the singleton with `hero` (the caller's reference passes to it). The old hero leaves
    // its map, its walk and timers stop, then its reference is released.
    static void replaceSingleton(Hero* hero);
    static void purgeSingleton() { replaceSingleton(nullptr); }

    Hero();
    ~Hero() override;

    using Player::updateWithServerInfo;
    // Reads a new user record; a record cut short is dropped and the old one kept (false).
    bool updateWithServerInfo(WyDataTransStream* stream);
    const __SRV_USER_INFO__* getUserInfo() const { return m_pUserInfo.get(); }
    // The record the attribute messages change, null without one.
    __SRV_USER_INFO__* userInfo() { return m_pUserInfo.get(); }

    // Once per hero; needs the user record.
    bool init() override;
    // Stops the walk and the walk report, takes the hero's marks away and deletes the user record.
    void clear();
    void releaseStatic() override {}

    // The user record's values, or their defaults without one.
    int getID() const override;    // -1
    int getLevel() const;          // 255
    uint32_t getMoney() const;     // 0xFFFFFFFF
    uint32_t getEmoney() const;    // 0
    int getVipLevel() const;       // -1
    uint32_t getIdSyn() const;     // 0
    int getMaxMapLine() const;     // 0
    uint32_t getCoupon() const;    // 0
    int getServerID() const;       // 0
    WyString getHeroName() const;  // ""
    int getCurMapLine() const;
    bool isInCopyMap() const;
    const scene2d::Point& getPrePoint() const { return m_prePoint; }
    int getEquipEffect() const { return m_nEquipEffect; }
    void setEquipEffect(int effect) { m_nEquipEffect = effect; }

    // The tutorial step (WyMsgRecive::guideValue).
    int getGuideValue() const;
    bool isFunctionGuide() const { return (getKeepEfect() & kStatusFunctionGuide) != 0; }
    bool isStatusGuide() const { return (getKeepEfect() & kStatusFunctionGuide) != 0; }
    bool isNewPlayerGuide() const { return (getKeepEfect() & kStatusNewPlayerGuide) != 0; }
    bool isCopyMapGuide() const { return (getKeepEfect() & kStatusCopyMapGuide) != 0; }

    // The walk report: keepPrePos takes the position as the last reported point and, with start,
    // schedules sendWalkMsg every second; sendWalkMsg sends 1005 only when the hero moved.
    void keepPrePos(bool start);
    void sendWalkMsg(float dt);
    void cancelSendWalkTimer();
    // Both codes are kept; a hang-up code other than 0 starts the monster hunt, 0 ends it.
    void setWalkCode(int normal, int hangUp, int radius);

    using Player::setPosition;
    // Moves the map view with the hero while its map is loaded.
    void setPosition(const scene2d::Point& point) override;
    void stopMove() override;
    void endMove() override;
    void doEndMove();
    // Clicks the NPC standing exactly at the point, if any.
    void sendMsgNpc(const scene2d::Point& point);

    void setKeepEfect(uint32_t bits) override;
    void setTitle() override;
    void setSynName() override;
    void showLevUpEffect();
    void removeOnComplete(scene2d::Ref* sender);

    // Shows the guide arrow of the side over the node with the text.
    virtual void showGuide(int side, scene2d::Node* node, const char* text);
    void showCopyGuide(int side, scene2d::Node* node, const char* text);
    void showNewPlayerGuide(int side, scene2d::Node* node, const char* text);
    // Removes the guide arrow.
    virtual void delGuide();
    // Ends the tutorial step: the arrow goes and the step becomes -1.
    void reGuideValue();

private:
    // The map layer the hero stands on, else the game scene's.
    MapLayer* mapLayer() const;

    std::unique_ptr<__SRV_USER_INFO__> m_pUserInfo;
    scene2d::Point m_prePoint;
    uint8_t m_ucWalkCode = 0;
    uint8_t m_ucHangUpWalkCode = 0;
    int m_nEquipEffect = 0;
};
