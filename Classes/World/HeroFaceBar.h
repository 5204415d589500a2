// The hero's face bar: the background with the portrait button (opening the role window), the
// level digits and the life, mana and experience bars. Places are design units by device type.
#pragma once
#include <string>

#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyButton;
class WyDigitNode;
class WyImage;
class WyProgressBar;
}  // namespace WyEngine

class HeroFaceBar : public WyEngine::WyNode {
public:
    static constexpr const char* kBackgroundImage = "mainInterface/HeroInfoBg.png";
    enum : int {
        kRoleWindowTag = 2012,
        kBarMaximum = 320,
        kExpStart = 80,
        kLifeStart = 50,
        kManaStart = 50,
        kPortraitBase = 5681616,  // + race x 20000 + sex x 10000
    };
    // The bar lengths of a device type (type 5 takes type 0's).
    struct Lengths {
        int life, mana, exp;
    };
    static Lengths lengthsOf(int deviceType);
    // min(value, maximum) / maximum x length, truncated; 0 for a maximum of 0.
    static unsigned barValue(long long value, long long maximum, int length);
    // "mainInterface/<n>.png": n = id, or by the hero's race and sex when id is 0.
    static std::string portraitImage(int id);

    // Autoreleased and initialised; null when init fails.
    static HeroFaceBar* heroFaceBar();
    // False when the background picture is missing.
    bool init() override;

    // The portrait: a button the first time, a new picture afterwards; nothing when it is missing.
    virtual void showHeroFace(int id);
    virtual void setLev();
    virtual void setLife(int value);
    virtual void setMana(int value);
    virtual void setExp(int value);
    // The portrait's press: the role window unless in battle or already open.
    void showRoleInfo(scene2d::Node* node);

    WyEngine::WyImage* getBackground() const { return m_pBackground.get(); }
    WyEngine::WyButton* getPortraitButton() const { return m_pPortrait.get(); }
    WyEngine::WyDigitNode* getLevelDigits() const { return m_pLevel.get(); }
    WyEngine::WyProgressBar* getLifeBar() const { return m_pLife.get(); }
    WyEngine::WyProgressBar* getManaBar() const { return m_pMana.get(); }
    WyEngine::WyProgressBar* getExpBar() const { return m_pExp.get(); }

private:
    scene2d::RefPtr<WyEngine::WyImage> m_pBackground;
    scene2d::RefPtr<WyEngine::WyButton> m_pPortrait;
    scene2d::RefPtr<WyEngine::WyDigitNode> m_pLevel;
    scene2d::RefPtr<WyEngine::WyProgressBar> m_pLife;
    scene2d::RefPtr<WyEngine::WyProgressBar> m_pMana;
    scene2d::RefPtr<WyEngine::WyProgressBar> m_pExp;
};
