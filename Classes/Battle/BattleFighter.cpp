/*
 * Draws a fighter with its bars, marks and icons, and steps it through its motions. An attack is a
 * chain in which the end of an animation or of a move starts the next step: crouch, fly, attack
 * and back for melee, provoke and magic for spells. Handlers fired along the way may take the
 * fighter off its layer, so steps check for a parent before going on. play swaps the figure's
 * animation, and current rejects completions of one that has been replaced. The selection and its
 * cursor are shared by all fighters.
 */
#include "Battle/BattleFighter.h"

#include <string>

#include "Battle/BattleAnimation.h"
#include "Battle/BattleLayer.h"
#include "Game/src/DesignScale.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "World/LookfaceParser.h"
#include "World/MapObject.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "WyAnimation.h"
#include "scene2d/Action.h"
#include "scene2d/Director.h"

using scene2d::Point;

namespace {

const char* const kFont = "Arial";
const char* const kShadowImage = "img/shadow.png";
const scene2d::Color4B kLevelColour(247, 213, 76, 255);
const scene2d::Color4B kNameColour(145, 221, 12, 255);

// Moves and reactions have their own tags so that stopping one leaves the other running.
enum : int {
    kShadowZ = -1,  // under the figure
    kMoveActionTag = 7001,
    kReactActionTag = 7002,
};

// The cursor that marks the selected fighter, shared as the selection is.
scene2d::RefPtr<WyAnimation>& cursor() {
    static scene2d::RefPtr<WyAnimation> animation;
    return animation;
}

void dropCursor() {
    if (cursor()) cursor()->cleanup();
    cursor() = nullptr;
}

// Draws an animation with its foot at (x, top of the node) in the node's y-down pixel space.
void drawOver(WyAnimation* animation, float x, const scene2d::Size& spacePx) {
    animation->setPosition(Point(x, 0));
    animation->drawEx(spacePx);
}

// Device type 6 takes the size as it is. Elsewhere 15 with a UI scale of 0.5 and a content scale
// of 2 gives 15 * 0.5 * 2 = 15.
float scaledFont(int size) {
    return currentDeviceType() == 6
               ? float(size)
               : float(size) * getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor();
}

}  // namespace

bool BattleFighter::isShowBlood = true;
BattleFighter* BattleFighter::s_selectedFighter = nullptr;
// Where fighters go when they leave by an event, and pets and monsters when they die. It is passed
// through setPoint at each use.
Point BattleFighter::s_leavePoint(160, 550);
// Places 0 to 9 are on the left and 10 to 19 on the right. Each ten holds five outer places, then
// five nearer the middle, and each five starts at the centre and alternates outwards: y 220, 300,
// 140, 370, 60.
const Point BattleFighter::s_fighterPositions[kPlaceCount] = {
    {40, 220},  {40, 300},  {40, 140},  {40, 370},  {40, 60},   {100, 200}, {100, 260},
    {100, 140}, {100, 320}, {100, 80},  {270, 220}, {270, 300}, {270, 140}, {270, 370},
    {270, 60},  {230, 200}, {230, 260}, {230, 140}, {230, 320}, {230, 80},
};
// Matches the ten places of a side by index. The larger the y, the lower the order: y 370 has -10
// and y 60 has -1, so overlapping fighters cover each other consistently.
const int BattleFighter::s_fighterZOrders[10] = {-6, -8, -4, -10, -1, -5, -7, -3, -9, -2};

// Autoreleased before init, so a failed init can return null without leaking the object.
BattleFighter* BattleFighter::fighter() {
    auto* f = new BattleFighter();
    f->autorelease();
    return f->init() ? f : nullptr;
}

BattleFighter::BattleFighter() = default;

// Selection is static and would otherwise keep pointing at a destroyed fighter.
BattleFighter::~BattleFighter() {
    if (s_selectedFighter == this) {
        s_selectedFighter = nullptr;
        dropCursor();
    }
    if (m_pSkillAnimation) m_pSkillAnimation->cleanup();
    if (WyRole* role = getRole()) {
        // The figure's animation may be held elsewhere and outlive the fighter, so it is unhooked
        // to keep its end from calling back here.
        if (WyAnimation* animation = role->getAnimation()) animation->setCompletionSelector(nullptr, nullptr);
    }
}

bool BattleFighter::init() {
    if (!WyRoleNode::init()) return false;
    // The position is the middle of the figure's foot, which the melee stop point and the places
    // rely on.
    setAnchorPoint(Point(0.5f, 0));
    setAnimationChageAnchor(true);
    return true;
}

void BattleFighter::onEnter() { WyRoleNode::onEnter(); }
void BattleFighter::onExit() { WyRoleNode::onExit(); }

void BattleFighter::cleanup() {
    // A fighter taken off its layer is no longer the target.
    cancleSelectedEffect();
    WyRoleNode::cleanup();
}

// The role must already have its animation, or the group stays 0. The group is remembered here
// because play later puts other animations on the role, such as death and ghost, whose group is
// not that of the figure's look.
void BattleFighter::setRole(WyRole* role) {
    WyRoleNode::setRole(role);
    m_group = role && role->getAnimation() ? role->getAnimation()->getGroupId() : 0;
}

// Found through the parent, so it is null while the fighter is not on a BattleLayer, and the
// fighter lookups below are then null too.
BattleLayer* BattleFighter::layer() const { return dynamic_cast<BattleLayer*>(getParent()); }

// Decides which set of animations each motion uses. A role that is not a MapObject, or has no
// lookface object, counts as a pet or monster.
bool BattleFighter::isPlayer() const {
    auto* figure = dynamic_cast<MapObject*>(getRole());
    return figure && figure->getLookfaceObject() && figure->getLookfaceObject()->getRoleType() == 1;
}

// The 0 for an unknown profession leads to null motions, because playerAction accepts only 1 to 4.
int BattleFighter::getProfession() const {
    auto* figure = dynamic_cast<MapObject*>(getRole());
    return figure && figure->getLookfaceObject() ? figure->getLookfaceObject()->getRoleProfession() : 0;
}

// The order gives the layering: the cursor lies under the figure and the skill animation over it.
void BattleFighter::draw() {
    WyNode::draw();
    const scene2d::Size spacePx = getContentSizeInPixels();
    const float middle = getContentSize().width / 2;
    if (isSelected() && cursor()) drawOver(cursor().get(), middle, spacePx);
    if (WyRole* role = getRole()) role->drawEx(spacePx);
    if (m_pSkillAnimation) drawOver(m_pSkillAnimation.get(), middle, spacePx);
}

// Fighters it acts with

BattleFighter* BattleFighter::getAttackFighter() const {
    BattleLayer* l = layer();
    return l && m_hasAttackFighter ? l->getFighterWithId(m_attackFighter) : nullptr;
}

// Keeps the tag, not the pointer, so a fighter that has left is simply not found later. The flag
// tells "none" from a tag of 0.
void BattleFighter::setAttackFighter(BattleFighter* fighter) {
    m_hasAttackFighter = fighter != nullptr;
    m_attackFighter = fighter ? static_cast<uint32_t>(fighter->getTag()) : 0;
}

BattleFighter* BattleFighter::getBeattackFighter() const {
    BattleLayer* l = layer();
    return l && m_hasBeattackFighter ? l->getFighterWithId(m_beattackFighter) : nullptr;
}

void BattleFighter::setBeattackFighter(BattleFighter* fighter) {
    m_hasBeattackFighter = fighter != nullptr;
    m_beattackFighter = fighter ? static_cast<uint32_t>(fighter->getTag()) : 0;
}

// A handler may remove the fighter from its parent and drop the last reference, so one is held
// during the call. Callers must check getParent again before they continue. Off the layer no
// handler is fired.
void BattleFighter::fire(const WyEngine::WyHandler& handler) {
    if (!getParent()) return;
    scene2d::RefPtr<BattleFighter> keep(this);
    handler.fire(this);
}

// Attributes

void BattleFighter::showFighterAttr(const char* name, int level) {
    const scene2d::Size size = getContentSize();
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return;
    button->setContentSize(size);
    button->setPosition(Point(0, 0));
    button->setSelectorOnButtonClicked(this, S2D_NODEFN(BattleFighter::onButtonClicked));
    addChild(button);

    const float small = float(gFontSizeMake(9));
    // The first pass makes the back bar with the level label, the second lays the blood bar over
    // it at the same spot and leaves before the label code.
    for (int i = 0; i < 2; ++i) {
        WyEngine::WyProgressBar* bar = WyEngine::WyProgressBar::barWithType(i == 0 ? WyEngine::EnumProgressBarTypeGay
                                                                                   : WyEngine::EnumProgressBarTypeRed);
        if (!bar) return;
        bar->setMaxValue(kBarMaximum);
        bar->setValue(kBarFull);
        bar->setAnchorPoint(Point(0, 0));
        // Starts 10 left of the figure's middle: a figure 60 wide gets x = 20.
        bar->setPosition(Point((size.width - 20) / 2, size.height));
        bar->setIsVisible(isShowBlood);
        addChild(bar);
        if (i == 1) {
            m_pBloodBar = bar;
            break;
        }
        m_pBackBar = bar;
        const std::string text = TextFormat::format("Lv:%d", {level});
        m_pLevelLabel = WyEngine::WyLabel::labelWithStringFont(text.c_str(), kFont, small);
        if (!m_pLevelLabel) return;
        m_pLevelLabel->setColor(kLevelColour);
        m_pLevelLabel->setAnchorPoint(Point(0, 0));
        // Minus its own width, so the label ends where the bar begins; as a child it moves with
        // the bar.
        m_pLevelLabel->setPosition(Point(-m_pLevelLabel->getContentSize().width, 0));
        bar->addChild(m_pLevelLabel);
    }

    m_pNameLabel = WyEngine::WyLabel::labelWithStringFont(name ? name : "", kFont, small);
    if (!m_pNameLabel) return;
    m_pNameLabel->setColor(kNameColour);
    m_pNameLabel->setAnchorPoint(Point(0.5f, 0));
    m_pNameLabel->setPosition(Point(size.width / 2, size.height + m_pBloodBar->getContentSize().height + 2));
    m_pNameLabel->setIsVisible(isShowBlood);
    addChild(m_pNameLabel);

    // The waiting and ready marks exist only for players, so the waiting methods do nothing
    // visible for pets and monsters.
    if (isPlayer()) {
        m_pWaitingMark = WyEngine::WyAnimationNode::node();
        if (!m_pWaitingMark) return;
        m_pWaitingMark->setAnimation(BattleAnimation::getSingleton()->animationWithWaiting());
        m_pWaitingMark->setAnchorPoint(Point(0.5f, 0));
        m_pWaitingMark->setPosition(Point(size.width / 2, 0));
        m_pWaitingMark->setIsVisible(false);
        addChild(m_pWaitingMark);
        const std::string ready = "battleImg/" + std::to_string(kReadyImage) + ".png";
        m_pReadyMark = resourceImage(ready.c_str());
        if (!m_pReadyMark) return;
        m_pReadyMark->setAnchorPoint(Point(0.5f, 0));
        m_pReadyMark->setPosition(Point(size.width / 2, 0));
        m_pReadyMark->setIsVisible(false);
        addChild(m_pReadyMark);
    }

    m_pShadow = resourceImage(kShadowImage);
    if (!m_pShadow) return;
    m_pShadow->setAnchorPoint(Point(0.5f, 0));
    m_pShadow->setPosition(Point(size.width / 2, 0));
    addChild(m_pShadow, kShadowZ);
}

void BattleFighter::onButtonClicked(scene2d::Node*) { fire(m_clicked); }

// Call it after isShowBlood changes: the flag is read when the parts are made and here, so
// existing bars do not follow it by themselves.
void BattleFighter::setBloodBarVisible() {
    if (!m_pBackBar || !m_pBloodBar || !m_pNameLabel) return;
    m_pBackBar->setIsVisible(isShowBlood);
    m_pBloodBar->setIsVisible(isShowBlood);
    m_pNameLabel->setIsVisible(isShowBlood);
}

// The value is stored in any case, but the bar, death and life handler follow only when the
// maximum and the bar are in place and hp does not exceed that maximum. The division rounds down:
// 150 of 400 on a scale of 20 gives 7, and 1 of 400 shows an empty bar on a living fighter. At 0
// the death motion starts before the handler is fired.
void BattleFighter::setCurrentBlood(uint32_t hp) {
    m_currentBlood = hp;
    if (hp > m_maxBlood || m_maxBlood == 0 || !m_pBloodBar) return;
    // In 64 bits: HP of a few million times 20 does not fit 32.
    m_pBloodBar->setValue(static_cast<unsigned>(uint64_t(hp) * kBarFull / m_maxBlood));
    if (hp == 0) runDeathAction();
    fire(m_effectLife);
}

// A value above the maximum is stored without firing the handler.
void BattleFighter::setCurrentMagic(uint32_t mp) {
    m_currentMagic = mp;
    if (mp <= m_maxMagic) fire(m_effectMana);
}

void BattleFighter::setCurSp(int sp) { m_sp = sp > kMaxSp ? kMaxSp : sp; }

// Selection and marks

WyAnimation* BattleFighter::getCursorAnimation() { return cursor().get(); }

// The cursor is replaced only when its group differs from the one this side needs (6900 or 6910).
// Moving the selection between two fighters of one side therefore keeps the cursor running without
// a restart.
void BattleFighter::runSelectedEffect() {
    s_selectedFighter = this;
    const int index = m_side == 1 ? BattleAnimation::kSelectedOwn : BattleAnimation::kSelectedOther;
    if (cursor() && cursor()->getGroupId() == index) return;
    dropCursor();
    cursor().reset(BattleAnimation::getSingleton()->animationWithSelected(index));
    if (cursor()) cursor()->start();
}

// Leaves the cursor animation in place so the next selection can reuse it; draw shows it only on a
// selected fighter.
void BattleFighter::cancleSelectedEffect() {
    if (s_selectedFighter != this) return;
    s_selectedFighter = nullptr;
}

void BattleFighter::runWaitingEffect() {
    if (!m_pWaitingMark || !m_pReadyMark) return;
    m_pWaitingMark->setIsVisible(true);
    m_pReadyMark->setIsVisible(false);
}

// The waiting mark is removed for good, not hidden. runWaitingEffect needs both marks and does
// nothing from then on, unless showFighterAttr builds new ones.
void BattleFighter::cancleWaitingEffect() {
    if (m_pWaitingMark) {
        m_pWaitingMark->removeFromParentAndCleanup(true);
        m_pWaitingMark = nullptr;
    }
    if (m_pReadyMark) m_pReadyMark->setIsVisible(true);
}

void BattleFighter::clearWaitingEffect() {
    if (m_pWaitingMark) m_pWaitingMark->removeFromParentAndCleanup(true);
    if (m_pReadyMark) m_pReadyMark->removeFromParentAndCleanup(true);
    m_pWaitingMark = nullptr;
    m_pReadyMark = nullptr;
}

// Skill label and animation

void BattleFighter::setSkillLabel(const char* text) {
    if (!m_pSkillLabel) {
        m_pSkillLabel = WyEngine::WyLabel::labelWithStringFont(text ? text : "", kFont, scaledFont(15));
        if (!m_pSkillLabel) return;
        const float barHeight = m_pBloodBar ? m_pBloodBar->getContentSize().height : 0;
        m_pSkillLabel->setAnchorPoint(Point(0.5f, 0));
        m_pSkillLabel->setPosition(Point(getContentSize().width / 2, getContentSize().height + barHeight));
        addChild(m_pSkillLabel);
    } else {
        m_pSkillLabel->setText(text ? text : "");
    }
    m_pSkillLabel->setIsVisible(false);
}

void BattleFighter::showSkillLabel() {
    if (m_pSkillLabel && m_pSkillLabel->getText() && *m_pSkillLabel->getText()) m_pSkillLabel->setIsVisible(true);
}

void BattleFighter::hideSkillLabel() {
    if (m_pSkillLabel) m_pSkillLabel->setIsVisible(false);
}

// The old animation is cleared before the HP check, so a dead fighter ends with none. An HP effect
// sets the HP before calling this, which means a killing blow shows no hit animation.
void BattleFighter::setSkillAnimation(int id) {
    clearSkillAnimation();
    if (m_currentBlood == 0) return;
    WyAnimation* animation = BattleAnimation::getSingleton()->getAnimationWithSkill(id);
    if (!animation) return;
    animation->setPlaySettings(kSkillFps, kSkillLoops);
    animation->setCompletionSelector(this, S2D_OBJFN(BattleFighter::onSkillAnimationComplete));
    m_pSkillAnimation.reset(animation);
    animation->start();
}

void BattleFighter::clearSkillAnimation() {
    if (!m_pSkillAnimation) return;
    // Unhooked first, so nothing that happens during the cleanup can come back as a completion.
    m_pSkillAnimation->setCompletionSelector(nullptr, nullptr);
    m_pSkillAnimation->cleanup();
    m_pSkillAnimation = nullptr;
}

// A late report from an animation already replaced must not clear its successor.
void BattleFighter::onSkillAnimationComplete(scene2d::Ref* animation) {
    if (animation == m_pSkillAnimation.get()) clearSkillAnimation();
}

// Flying numbers, texts and buffs

void BattleFighter::showEffectDigit(const char* text, uint8_t style, float seconds) {
    const int width = currentDeviceType() == 2 ? 14 : 12;
    WyEngine::WyDigitNode* digits =
        WyEngine::WyDigitNode::getDigitNode(WyString(text ? text : ""), style, false, width, 12);
    if (!digits) return;
    const scene2d::Size size = getContentSize();
    digits->setAnchorPoint(Point(0.5f, 0));
    digits->setPosition(Point(size.width / 2, 0));
    digits->setToPos(Point(size.width / 2, size.height));
    digits->setMoveTime(seconds);
    addChild(digits);
}

// On a figure 100 high a rising text goes from y 100 to 160, a sinking one from 160 to 100.
void BattleFighter::showEffectMsg(const char* text, const scene2d::Color4B& colour, bool rising, float seconds) {
    WyEngine::WyDigitNode* message = WyEngine::WyDigitNode::getDigitNode(text ? text : "", colour);
    if (!message) return;
    const scene2d::Size size = getContentSize();
    const Point low(size.width / 2, size.height), high(size.width / 2, size.height + 60);
    message->setAnchorPoint(Point(0.5f, 0));
    message->setPosition(rising ? low : high);
    message->setToPos(rising ? high : low);
    message->setMoveTime(seconds);
    addChild(message);
}

// The sort picks one of three slots, for example 12 the middle, 22 the low and 45 the high one.
// The slot is the child's tag, so a new buff replaces the icon in its slot, and data below 1 only
// removes it.
void BattleFighter::showBuffPhoto(uint32_t photo, uint32_t sort, int32_t data) {
    const scene2d::Size size = getContentSize();
    int tag = 0;
    Point anchor(0, 0), position(0, 0);
    if (sort >= 10 && sort <= 15) {
        tag = kBuffMiddle;
        anchor = Point(0, 0.5f);
        position = Point(size.width, size.height / 2);
    } else if (sort >= 20 && sort <= 25) {
        tag = kBuffLow;
        position = Point(size.width, 0);
    } else if (sort >= 41 && sort <= 48) {
        tag = kBuffHigh;
        position = Point(size.width, 0);
    }
    removeChildByTag(tag, true);
    if (data < 1) return;
    WyEngine::WyImage* icon = getIconImage(static_cast<int>(photo), false, 0, 10);
    if (!icon) return;
    // Needs the icon's height, known only now, to put its top edge level with the figure's top.
    if (tag == kBuffHigh) position.y = size.height - icon->getContentSize().height;
    if (m_side == 0) position.x = icon->getContentSize().width;
    icon->setTag(tag);
    icon->setAnchorPoint(anchor);
    icon->setPosition(position);
    addChild(icon, 0, tag);
}

// Motions

bool BattleFighter::current(scene2d::Ref* animation) {
    WyRole* role = getRole();
    if (!role || !animation || role->getAnimation() != animation) return false;
    // One step per animation: a looping one reports every pass.
    static_cast<WyAnimation*>(animation)->setCompletionSelector(nullptr, nullptr);
    return getParent() != nullptr;
}

// Puts the animation on the figure and has its end call the given step, if there is one. On false
// nothing has changed and no completion will come, so a caller with a next step must take it
// itself or the chain stops there.
bool BattleFighter::play(WyAnimation* animation, scene2d::ObjectFn then) {
    WyRole* role = getRole();
    if (!animation || !role) return false;
    animation->setPlayFlag(1);
    if (then) animation->setCompletionSelector(this, then);
    // The replaced animation must not report its end into a chain it no longer belongs to.
    if (WyAnimation* old = role->getAnimation()) old->setCompletionSelector(nullptr, nullptr);
    role->setAnimation(animation);
    return true;
}

// Stopping the earlier move also drops the call at its end, so at most one follow-up step is
// pending.
void BattleFighter::moveThen(const Point& to, float seconds, scene2d::CallFn then) {
    stopActionByTag(kMoveActionTag);
    scene2d::Sequence* move =
        scene2d::Sequence::create(scene2d::MoveTo::create(seconds, to), scene2d::CallFunc::create(this, then), nullptr);
    move->setTag(kMoveActionTag);
    runAction(move);
}

void BattleFighter::removeSelf() {
    // The parent may hold the last reference, and removal would then destroy the fighter inside
    // its own method.
    scene2d::RefPtr<BattleFighter> keep(this);
    if (isSelected()) cancleSelectedEffect();
    removeFromParentAndCleanup(true);
}

WyAnimation* BattleFighter::normalAnimation() {
    BattleAnimation* animations = BattleAnimation::getSingleton();
    return isPlayer() ? animations->animationWithNormal(m_side, getProfession())
                      : animations->getMonsterAnimationWithNormal(m_group, m_side);
}

// Where the motion chains end. It passes no selector, so the figure stays idle until another
// motion is played.
void BattleFighter::runNormalAction() {
    play(normalAnimation(), nullptr);
    hideSkillLabel();
}

void BattleFighter::runAttackAction(const Point& target) {
    // A fighter that acts is done reacting: the end of an earlier hit must not take its motion away.
    stopActionByTag(kReactActionTag);
    BattleAnimation* animations = BattleAnimation::getSingleton();
    switch (m_attackAction) {
        case kActionMelee: {
            // The handler runs before the positions are read, so the points below reflect any
            // change it makes.
            fire(m_beforeAttack);
            const float half = getContentSize().width / 2;
            // Stops half its own width from the target, on its own side: at 60 wide, side 1 going
            // for (40, 220) stops at (70, 220), and side 0 going for (270, 220) at (240, 220).
            m_stopPoint = Point(target.x + (m_side == 1 ? half : -half), target.y);
            m_returnPoint = getPosition();
            WyAnimation* prepare = isPlayer() ? animations->animationWithCrouch(m_side, getProfession())
                                              : animations->getMonsterAnimationWithPrepareTakeOff(m_group, m_side);
            // Without a preparation the fighter attacks where it stands.
            if (!play(prepare, S2D_OBJFN(BattleFighter::onCrouchActionCompleted))) startAttack();
            break;
        }
        case kActionMagic: {
            fire(m_beforeProvoke);
            WyAnimation* provoke = isPlayer() ? animations->animationWithProvoke(m_side, getProfession()) : nullptr;
            // Monsters, and professions 1 and 2, have no provoke motion; the end of a normal
            // animation leads on to the magic instead.
            if (!provoke) provoke = normalAnimation();
            if (!play(provoke, S2D_OBJFN(BattleFighter::onProvokeActionCompleted))) onProvokeActionCompleted(nullptr);
            break;
        }
        default:
            // With nothing to play, the handlers for the end of the reaction and of the attack
            // both fire at once, the second through onBackActionCompleted.
            fire(m_beattackCompleted);
            onBackActionCompleted();
            break;
    }
}

void BattleFighter::onCrouchActionCompleted(scene2d::Ref* animation) {
    if (animation && !current(animation)) return;
    BattleAnimation* animations = BattleAnimation::getSingleton();
    WyAnimation* fly = isPlayer() ? animations->animationWithFly(m_side, getProfession())
                                  : animations->getMonsterAnimationWithTakeOff(m_group, m_side);
    // No selector here: the end of the move starts the attack, so the chain goes on even when
    // there is no fly animation.
    play(fly, nullptr);
    moveThen(m_stopPoint, kMoveTime, static_cast<scene2d::CallFn>(&BattleFighter::onFlyActionCompleted));
}

void BattleFighter::onFlyActionCompleted() {
    if (!getParent()) return;
    startAttack();
}

// Reached on arrival at the target, or directly when there is no preparation. The handler may
// remove the fighter, hence the parent check after it.
void BattleFighter::startAttack() {
    fire(m_attackBegin);
    if (!getParent()) return;
    BattleAnimation* animations = BattleAnimation::getSingleton();
    WyAnimation* attack = isPlayer() ? animations->animationWithAttack(m_side, getProfession())
                                     : animations->getMonsterAnimationWithAttack(m_group, m_side, 0);
    if (!play(attack, S2D_OBJFN(BattleFighter::onAttackCompleted))) onAttackCompleted(nullptr);
}

void BattleFighter::onAttackCompleted(scene2d::Ref* animation) {
    if (animation && !current(animation)) return;
    if (!getParent()) return;
    BattleAnimation* animations = BattleAnimation::getSingleton();
    WyAnimation* back = isPlayer() ? animations->animationWithBack(m_side, getProfession())
                                   : animations->getMonsterAnimationWithTakeOff(m_group, m_side);
    // Without a motion for the way back the fighter is put at its return point in one step;
    // otherwise it moves there and goes idle on arrival.
    if (!play(back, nullptr)) {
        setPosition(m_returnPoint);
        onBackActionCompleted();
        return;
    }
    moveThen(m_returnPoint, kMoveTime, static_cast<scene2d::CallFn>(&BattleFighter::onBackActionCompleted));
}

void BattleFighter::onBackActionCompleted() {
    if (!getParent()) return;
    // Idle comes before the handler. If the handler starts a new motion, going idle afterwards
    // would replace it.
    runNormalAction();
    fire(m_attackCompleted);
}

void BattleFighter::onProvokeActionCompleted(scene2d::Ref* animation) {
    if (animation && !current(animation)) return;
    if (!getParent()) return;
    // Fired between the provoke and the magic motion; a fighter it removes does not go on to cast.
    fire(m_magicBegin);
    if (!getParent()) return;
    WyAnimation* magic =
        isPlayer() ? BattleAnimation::getSingleton()->animationWithMagic(m_side, getProfession()) : normalAnimation();
    if (!play(magic, S2D_OBJFN(BattleFighter::onMagicActionCompleted))) onMagicActionCompleted(nullptr);
}

void BattleFighter::onMagicActionCompleted(scene2d::Ref* animation) {
    if (animation && !current(animation)) return;
    if (!getParent()) return;
    fire(m_magicEnd);
    if (getParent()) runNormalAction();
}

// The begin handler is fired for any hit, but the hurt motion plays only for m_beattackAction 1. A
// hit from the fighter's own side, or on a fighter whose own target is itself, returns early, and
// the completed handler is then not fired from here.
void BattleFighter::runBeattackAction() {
    fire(m_beattackBegin);
    cancleSelectedEffect();
    BattleFighter* attacker = getAttackFighter();
    const bool selfTarget = m_hasBeattackFighter && m_beattackFighter == static_cast<uint32_t>(getTag());
    if ((attacker && attacker->getSide() == m_side) || m_beattackAction != 1 || selfTarget) return;
    BattleAnimation* animations = BattleAnimation::getSingleton();
    play(isPlayer() ? animations->animationWithBeattack(m_side)
                    : animations->getMonsterAnimationWithBeattack(m_group, m_side),
         nullptr);
    // A second hit restarts the wait, so two quick hits end in one completion. The reaction ends
    // by time and not by the animation, so it also ends when there is no hurt animation.
    stopActionByTag(kReactActionTag);
    scene2d::Sequence* react = scene2d::Sequence::create(
        scene2d::DelayTime::create(kReactTime),
        scene2d::CallFunc::create(this, static_cast<scene2d::CallFn>(&BattleFighter::onBeAttackActionCompleted)),
        nullptr);
    react->setTag(kReactActionTag);
    runAction(react);
}

void BattleFighter::onBeAttackActionCompleted() {
    if (!getParent()) return;
    runNormalAction();
    fire(m_beattackCompleted);
}

// Pets and monsters move to the leave point and are removed. Players stay as ghosts, and their
// figure is saved for revive.
void BattleFighter::runDeathAction() {
    clearSkillAnimation();
    WyRole* role = getRole();
    if (!role) return;
    if (!isPlayer()) {
        moveThen(setPoint(s_leavePoint), kLeaveTime, static_cast<scene2d::CallFn>(&BattleFighter::removeSelf));
        return;
    }
    // The copy must be taken before clearEquipments strips the live figure, since revive restores
    // the equipment from it.
    auto* saved = static_cast<WyRole*>(role->copyWithZone(nullptr));
    if (!dynamic_cast<MapObject*>(role)) saved->autorelease();  // a plain role's copy comes retained
    // The saved figure is only a store, so its animation must not call steps of this fighter.
    if (WyAnimation* copied = saved->getAnimation()) copied->setCompletionSelector(nullptr, nullptr);
    saved->cleanup();
    m_pSavedFigure.reset(saved);
    role->clearEquipments();
    WyAnimation* death = BattleAnimation::getSingleton()->getAnimationWithDeath();
    // Side 1 is mirrored here and for the ghost, the reverse of the other fighter motions, which
    // mirror side 0.
    if (death) death->setMirror(m_side == 1);
    const bool played = play(death, S2D_OBJFN(BattleFighter::onDeathCompleted));
    role->setEquipment(0, kDeathFigure);
    // Buff icons are not part of the saved figure, so revive does not bring them back.
    for (int tag : {kBuffMiddle, kBuffLow, kBuffHigh}) removeChildByTag(tag, true);
    // Without a death animation the fighter is a ghost at once.
    if (!played) onDeathCompleted(nullptr);
}

void BattleFighter::onDeathCompleted(scene2d::Ref* animation) {
    if (animation && !current(animation)) return;
    WyAnimation* ghost = BattleAnimation::getSingleton()->getAnimationWithGhost();
    if (ghost) ghost->setMirror(m_side == 1);
    // Without a selector the ghost stays until revive or another motion replaces it.
    play(ghost, nullptr);
}

// Works only after a player's death has saved a figure. Moving the figure out makes a second call
// do nothing. HP is not changed here; that takes a separate effect.
void BattleFighter::revive() {
    WyRole* role = getRole();
    if (!m_pSavedFigure || !role) return;
    scene2d::RefPtr<WyRole> saved = std::move(m_pSavedFigure);
    if (WyAnimation* figure = saved->getAnimation()) {
        auto* animation = static_cast<WyAnimation*>(figure->copyWithZone(nullptr));
        play(animation, nullptr);
        // The copy comes with a reference of its own, given up once the role has the animation.
        animation->release();
    }
    role->copyEquipmentFromTheRole(saved.get(), 1);
    runNormalAction();
}

// The fighter must already stand at its place, which is read as the goal before it is moved
// outside the window. At 60 wide in a window of 480, side 0 starts at x = -60 and side 1 at 540.
void BattleFighter::onJoinEventEffect() {
    WyAnimation* entrance = normalAnimation();
    // The move animation serves only as a test: a pet or monster whose group lacks one gets no
    // entrance, and what is played is the normal animation.
    if (!isPlayer() && !BattleAnimation::getSingleton()->getMonsterAnimationWithMove(m_group, m_side))
        entrance = nullptr;
    const float width = getContentSize().width;
    const Point place = getPosition();
    setPosition(Point(m_side == 0 ? -width : scene2d::Director::getInstance()->getWindowSize().width + width, place.y));
    if (!play(entrance, nullptr)) return;  // without an entrance animation it stays outside
    stopActionByTag(kMoveActionTag);
    scene2d::MoveTo* move = scene2d::MoveTo::create(kEventMoveTime, place);
    move->setTag(kMoveActionTag);
    runAction(move);
}

void BattleFighter::onLeveEventEffect() {
    WyAnimation* exit = normalAnimation();
    if (!isPlayer() && !BattleAnimation::getSingleton()->getMonsterAnimationWithMove(m_group, m_side)) exit = nullptr;
    // Without an exit animation the fighter neither moves nor is removed.
    if (!play(exit, nullptr)) return;
    moveThen(setPoint(s_leavePoint), kEventMoveTime, static_cast<scene2d::CallFn>(&BattleFighter::removeSelf));
}
