/*
 * Lays out square buttons in a row or column, lets a switch show or hide them and passes each
 * press to one registered selector. m_nCount is both the next free place and the next button's
 * tag, so the order of the addInterBtn calls fixes the tags that guideButtonOfStep returns.
 * setSwitch takes a place of its own and picks its picture from the m_bExpanded left by the last
 * addInterBtn.
 */
#include "World/InterFace.h"

#include "Game/src/WyButton.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "scene2d/RefPtr.h"

// Maps a tutorial step to a button tag: step 17 gives 1, step 9 gives 2. -1 means no arrow, which
// also covers the -1 that Hero::reGuideValue leaves.
int InterFace::guideButtonOfStep(int step) {
    switch (step) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 12:
            return 0;
        case 17:
            return 1;
        case 9:
        case 10:
            return 2;
        case 13:
            return 3;
        default:
            return -1;
    }
}

InterFace* InterFace::interFace() {
    auto* strip = new InterFace();
    if (!strip->init()) {
        strip->release();
        return nullptr;
    }
    strip->autorelease();
    return strip;
}

WyEngine::WyButton* InterFace::getButton(int tag) { return dynamic_cast<WyEngine::WyButton*>(getChildByTag(tag)); }

scene2d::Point InterFace::place() {
    const float along = m_nCount * kButtonSize;
    return m_bVertical ? scene2d::Point(0, along) : scene2d::Point(along, 0);
}

// Call it after place and after the tag is taken, since it raises the count both depend on. The
// size reaches to the far edge of the newest cell.
void InterFace::grow(const scene2d::Point& at) {
    ++m_nCount;
    setNodeContentSize(this, at.x + kButtonSize, at.y + kButtonSize);
}

void InterFace::addInterBtn(const char* normal, const char* selected, bool expanded) {
    m_bExpanded = expanded;
    const scene2d::Point at = place();
    if (WyEngine::WyButton* button = WyEngine::WyButton::button()) {
        const WyString normalPath = resourceImagePath(normal);
        const WyString selectedPath = resourceImagePath(selected);
        if (!normalPath.isEmpty()) button->setBackgroundImage(normalPath.getData());
        if (!selectedPath.isEmpty()) button->setSelectedImage(selectedPath.getData());
        setNodePostion(button, at);
        button->setIsVisible(expanded);
        button->setSelectorOnButtonClicked(this, static_cast<scene2d::NodeFn>(&InterFace::onBtnClick));
        addChild(button, 0, m_nCount);
    }
    // Runs even when no button could be made, so the tags and places of later buttons do not
    // shift.
    grow(at);
}

void InterFace::setSwitch() {
    const scene2d::Point at = place();
    if (WyEngine::WyButton* button = WyEngine::WyButton::button()) {
        const WyString path = resourceImagePath(m_bExpanded ? kHideImage : kShowImage);
        if (!path.isEmpty()) button->setBackgroundImage(path.getData());
        setNodePostion(button, at);
        button->setSelectorOnButtonClicked(this, static_cast<scene2d::NodeFn>(&InterFace::onSwitchClick));
        addChild(button, 0, kSwitchTag);
    }
    grow(at);
}

void InterFace::setTouchSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_touch.setSelector(target, selector);
}

void InterFace::onBtnClick(scene2d::Node* button) {
    if (!button) return;
    Hero::getSingleton()->delGuide();
    // Stored before the selector fires, so that the listener can tell which button was pressed.
    m_nLastTag = button->getTag();
    // Holds the strip until fire returns, in case the listener removes it from its parent.
    scene2d::RefPtr<InterFace> keep(this);
    m_touch.fire(this);
}

void InterFace::onSwitchClick(scene2d::Node*) {
    Hero* hero = Hero::getSingleton();
    hero->delGuide();
    const bool opening = !m_bExpanded;
    // The count includes the switch's own place; a number without a button under that tag is
    // skipped.
    for (int tag = 0; tag < m_nCount; ++tag) {
        if (WyEngine::WyButton* button = getButton(tag)) button->setIsVisible(opening);
    }
    // Only opening shows an arrow, and only after the buttons are visible. The empty text selects
    // showGuide's default sentence.
    if (opening) {
        const int target = guideButtonOfStep(WyMsgRecive::guideValue);
        if (WyEngine::WyButton* button = target >= 0 ? getButton(target) : nullptr)
            hero->showGuide(kGuideStyle, button, "");
    }
    m_bExpanded = opening;
    if (WyEngine::WyButton* toggle = getSwitch()) {
        const WyString path = resourceImagePath(m_bExpanded ? kHideImage : kShowImage);
        if (!path.isEmpty()) toggle->setBackgroundImage(path.getData());
    }
    m_nLastTag = kSwitchTag;
    scene2d::RefPtr<InterFace> keep(this);
    m_touch.fire(this);
}
