/*
 * Builds a background from two pictures and, once the scroll is started, steps both to the right,
 * putting whichever has left the window behind the other.
 */
#include "Login/LoginBgNode.h"

#include "Game/src/WyImage.h"
#include "WyPath.h"
#include "scene2d/Director.h"

using scene2d::Point;

namespace {
WyEngine::WyImage* picture(const char* name) {
    WyString path = WyPath::getInstance()->getResourceFile("", name);
    return path.isEmpty() ? nullptr : WyEngine::WyImage::imageWithFile(path.getData());
}
}  // namespace

LoginBgNode* LoginBgNode::getLoginBgNode() {
    LoginBgNode* node = new LoginBgNode();
    node->autorelease();
    return node->init() ? node : nullptr;
}

bool LoginBgNode::init() {
    if (!WyNode::init()) return false;
    WyEngine::WyImage* a = picture(kImageA);
    WyEngine::WyImage* b = picture(kImageB);
    if (!a || !b) return false;
    m_a.reset(a);
    m_b.reset(b);
    a->setAnchorPoint(Point(0, 0));
    b->setAnchorPoint(Point(0, 0));
    a->setPosition(Point(0, 0));
    // The right edge of b lands at x = 1, one point over the left edge of a, so no gap shows at
    // the seam.
    b->setPosition(Point(1 - b->getContentSize().width, 0));
    setPosition(Point(0, 0));
    addChild(a);
    addChild(b);
    return true;
}

void LoginBgNode::runScreenAction() {
    unscheduleUpdate();
    scheduleUpdate(0);
}

void LoginBgNode::update(float) {
    if (!m_a || !m_b) return;
    const float w = scene2d::Director::getInstance()->getWindowSize().width;
    const float xa = m_a->getPosition().x;
    const float xb = m_b->getPosition().x;
    // A frame either wraps one picture or steps both. With window and pictures 800 wide, b starts
    // at -799; after 400 steps a is at 800 and b at 1, so a goes to 1 - 800 + 1 = -798.
    if (xa >= w) {
        m_a->setPosition(Point(xb - m_a->getContentSize().width + 1, 0));
    } else if (xb >= w) {
        m_b->setPosition(Point(xa - m_b->getContentSize().width + 1, 0));
    } else {
        m_a->setPosition(Point(xa + kStep, 0));
        m_b->setPosition(Point(xb + kStep, 0));
    }
}
