// Seam of the player's own character: the singleton that holds the user record, its id and the
// calls the message receiver makes (init, the guide pointer). The look, the walk report and the
// decorations come with the hero's own work.
#pragma once
#include <cstdint>
#include <memory>

#include "World/WorldRecords.h"
#include "WyRole.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}  // namespace scene2d

class Hero : public WyRole {
public:
    enum : int {
        kHeroFlag = 1,  // the scene-element flag of the hero
    };

    static Hero* _singleton;
    // Created on first use, without a user record.
    static Hero* getSingleton();
    // Replaces the singleton with `hero` (the caller's reference passes to it). The old hero leaves
    // its map, its walk and timers stop, then its reference is released.
    static void replaceSingleton(Hero* hero);

    Hero();
    ~Hero() override;

    // Reads a new user record; a record cut short is dropped and the old one kept (false).
    bool updateWithServerInfo(WyDataTransStream* stream);
    const __SRV_USER_INFO__* getUserInfo() const { return m_pUserInfo.get(); }

    // Once per hero; needs the user record.
    bool init();
    bool isInitialised() const { return m_bInitialised; }

    int getID() const;          // -1 without a record
    uint32_t getIdSyn() const;  // 0 without a record

    // Shows the guide pointer of the given style over the node with the text.
    virtual void showGuide(int side, scene2d::Node* node, const char* text);
    // Removes the guide pointer.
    virtual void delGuide();
    // Ends the tutorial step: the pointer goes and the step becomes -1.
    void reGuideValue();

    // Stops the walk and the hero's timers.
    void clear();

private:
    std::unique_ptr<__SRV_USER_INFO__> m_pUserInfo;
    bool m_bInitialised = false;
};
