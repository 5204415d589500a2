// Stand-in of the hero's face bar: a node of the bar's size that records the calls the game scene
// and the map messages make. The portrait, the level digits and the three bars come with the bar's
// own work.
#pragma once
#include "Game/src/WyNode.h"
#include "World/CallRecord.h"

class HeroFaceBar : public WyEngine::WyNode {
public:
    static constexpr float kWidth = 130, kHeight = 40;  // engine points

    // Autoreleased and initialised; null when init fails.
    static HeroFaceBar* heroFaceBar();
    bool init() override;

    // "showHeroFace <id>"; "setLev"; "setLife <v>", "setMana <v>", "setExp <v>".
    virtual void showHeroFace(int id);
    virtual void setLev();
    virtual void setLife(int value);
    virtual void setMana(int value);
    virtual void setExp(int value);

    const CallRecord& record() const { return m_record; }

private:
    CallRecord m_record;
};
