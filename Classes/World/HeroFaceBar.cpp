/*
 * Builds a status panel on one background picture and turns raw attribute values into bar lengths.
 * init creates the bars and the digits, while the portrait button waits for the first
 * showHeroFace. The setters take the current value as an argument but the maximum from Hero's user
 * record at that moment, so a changed maximum shows only at the next setter call. A piece that
 * could not be created stays null, and its setter then does nothing.
 */
#include "World/HeroFaceBar.h"

#include <algorithm>
#include <string>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyProgressBar.h"
#include "Scenes/GameScene.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"

namespace {

struct Places {
    scene2d::Point life, mana, level;
};

// Offsets on the background. A new device type needs a look here, in backgroundPlace and in
// lengthsOf, since each has its own default: type 6 uses the default places but the lengths of
// type 1.
Places placesOf(int deviceType) {
    switch (deviceType) {
        case 1:
            return {{42, 18}, {42, 9}, {43, 26}};
        case 2:
            return {{42, 16}, {42, 8}, {43, 24}};
        case 3:
            return {{44, 17}, {44, 9}, {43, 24}};
        case 4:
            return {{44, 19.5f}, {44, 10}, {43, 28}};
        default:
            return {{42, 19}, {42, 10}, {42, 29}};
    }
}

scene2d::Point backgroundPlace(int deviceType) {
    if (deviceType == 3) return {-10, -1};
    if (deviceType == 4) return {-10, -1.5f};
    return {-10, 0};
}

// Without a user record the text is "255", the default of getLevel.
WyString levelText() { return WyString(std::to_string(Hero::getSingleton()->getLevel()).c_str()); }

WyEngine::WyProgressBar* makeBar(WyEngine::EnumProgressBarType type, unsigned value) {
    WyEngine::WyProgressBar* bar = WyEngine::WyProgressBar::barWithType(type);
    if (!bar) return nullptr;
    // Every bar has the maximum 320, so a value is a length on that scale and not a percentage: a
    // full life bar of device type 0 has the value 48.
    bar->setMaxValue(HeroFaceBar::kBarMaximum);
    bar->setValue(value);
    return bar;
}

}  // namespace

// The value that stands for a full bar, by device type; barValue scales down from it.
HeroFaceBar::Lengths HeroFaceBar::lengthsOf(int deviceType) {
    switch (deviceType) {
        case 1:
        case 6:
            return {49, 49, 80};
        case 2:
            return {38, 39, 69};
        case 3:
            return {58, 58, 95};
        case 4:
            return {65, 65, 110};
        default:  // 0, and 5 as the battle message does
            return {48, 48, 80};
    }
}

// Multiplies before dividing, as 150 / 400 alone would truncate to 0. 150 of 400 at length 48 is
// 7200 / 400 = 18; 500 of 400 is capped and gives 48; 5 of 400 gives 0, an empty bar. The long
// long arithmetic keeps the product of a large value and the length from overflowing 32 bits.
unsigned HeroFaceBar::barValue(long long value, long long maximum, int length) {
    if (maximum <= 0 || value <= 0 || length <= 0) return 0;
    return static_cast<unsigned>(std::min(value, maximum) * length / maximum);
}

std::string HeroFaceBar::portraitImage(int id) {
    long long n = id;
    // Race 1 and sex 1 give 20000 + 10000 + 5681616, so "mainInterface/5711616.png". Without a
    // look object both count as 0 and the number is 5681616.
    if (id == 0) {
        const LookfaceObject* look = Hero::getSingleton()->getLookfaceObject();
        const int race = look ? look->getRoleRace() : 0;
        const int sex = look ? look->getRoleSex() : 0;
        n = static_cast<long long>(race) * 20000 + static_cast<long long>(sex) * 10000 + kPortraitBase;
    }
    return "mainInterface/" + std::to_string(n) + ".png";
}

HeroFaceBar* HeroFaceBar::heroFaceBar() {
    auto* bar = new HeroFaceBar();
    // A failed object is released at once. A successful one is autoreleased, so the caller has to
    // add it to a parent or retain it to keep it.
    if (!bar->init()) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool HeroFaceBar::init() {
    if (!WyNode::init()) return false;
    WyEngine::WyImage* background = resourceImage(kBackgroundImage);
    if (!background) return false;
    m_pBackground.reset(background);
    const int type = currentDeviceType();
    setContentSize(background->getContentSize());
    background->setAnchorPoint(scene2d::Point(0, 0));
    setNodePostion(background, backgroundPlace(type));
    addChild(background);

    const Places places = placesOf(type);
    // The start values show until the first setExp, setLife or setMana. Order -1 ranks this bar
    // below the life and mana bars, which take the default order.
    m_pExp.reset(makeBar(WyEngine::EnumProgressBarTypeGreen, kExpStart));
    if (m_pExp) {
        setNodePostion(m_pExp.get(), 10, 0);
        background->addChild(m_pExp.get(), -1);
    }
    m_pLife.reset(makeBar(WyEngine::EnumProgressBarTypeRed, kLifeStart));
    if (m_pLife) {
        setNodePostion(m_pLife.get(), places.life);
        background->addChild(m_pLife.get());
    }
    m_pMana.reset(makeBar(WyEngine::EnumProgressBarTypeBlue, kManaStart));
    if (m_pMana) {
        setNodePostion(m_pMana.get(), places.mana);
        background->addChild(m_pMana.get());
    }
    m_pLevel.reset(WyEngine::WyDigitNode::getDigitNode(levelText(), 0, false, 12, 12));
    if (m_pLevel) {
        setNodePostion(m_pLevel.get(), places.level);
        background->addChild(m_pLevel.get());
    }
    return true;
}

void HeroFaceBar::showHeroFace(int id) {
    const WyString path = resourceImagePath(portraitImage(id).c_str());
    // A missing picture leaves the present portrait as it is.
    if (path.isEmpty() || !m_pBackground) return;
    // Later calls only swap the picture; position and press handler stay from the first call.
    if (m_pPortrait) {
        m_pPortrait->setBackgroundImage(path.getData());
        return;
    }
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return;
    button->setBackgroundImage(path.getData());
    button->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    // With a centred anchor, half the button's width puts its left edge at 0 and half the
    // background's height centres it: a button 40 wide on a background 60 high goes to (20, 30).
    button->setPosition(scene2d::Point(button->getContentSize().width / 2, m_pBackground->getContentSize().height / 2));
    button->setSelectorOnButtonClicked(this, static_cast<scene2d::NodeFn>(&HeroFaceBar::showRoleInfo));
    m_pBackground->addChild(button);
    m_pPortrait.reset(button);
}

void HeroFaceBar::showRoleInfo(scene2d::Node*) {
    // The arrow goes with any press, even when no window opens afterwards.
    Hero::getSingleton()->delGuide();
    auto* game = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    // The battle check holds only for a GameScene with this tag; other scenes go on to the window.
    if (game && game->getTag() == GameScene::SceneTagGame && game->isBattleing()) return;
    // Keeps a second press from stacking another role window.
    if (getCurentSceneWindowController(kRoleWindowTag)) return;
    if (WyEngine::WyWindowController* role = ControllerFactory::getSingleton()->generateControllerByTag(kRoleWindowTag))
        pushWindowControllerToCurentScene(role);
}

// Takes no argument and reads the level from the hero, so the user record must be changed before
// this call.
void HeroFaceBar::setLev() {
    if (m_pLevel) m_pLevel->setDigit(levelText(), 3, false, 8, 10);
}

// Without a user record the maximum is 0 and the bar empties. On device type 3, 300 of 1200 gives
// 300 x 58 / 1200 = 14.5, cut to 14.
void HeroFaceBar::setLife(int value) {
    const __SRV_USER_INFO__* user = Hero::getSingleton()->getUserInfo();
    if (m_pLife) m_pLife->setValue(barValue(value, user ? user->nMaxLife : 0, lengthsOf(currentDeviceType()).life));
}

void HeroFaceBar::setMana(int value) {
    const __SRV_USER_INFO__* user = Hero::getSingleton()->getUserInfo();
    if (m_pMana) m_pMana->setValue(barValue(value, user ? user->nMaxMana : 0, lengthsOf(currentDeviceType()).mana));
}

// The int carries an unsigned amount: 3000000000 arrives as -1294967296, and the cast restores it.
// Without the cast barValue would see a negative number and return 0.
void HeroFaceBar::setExp(int value) {
    const __SRV_USER_INFO__* user = Hero::getSingleton()->getUserInfo();
    if (m_pExp)
        m_pExp->setValue(
            barValue(static_cast<uint32_t>(value), user ? user->uMaxExp : 0, lengthsOf(currentDeviceType()).exp));
}
