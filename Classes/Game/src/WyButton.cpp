/*
 * Turns touches into clicks and draws the button to match. touchesBegan marks it pressed and
 * starts the expiry timer; the timer, scrolling or a release outside clears the mark, and only a
 * release inside while still marked fires the handlers. draw reads the same mark to pick or dim
 * the pictures. The picture setters also decide the button's size, so the order in which they are
 * called matters.
 */
#include "Game/src/WyButton.h"

#include <cmath>

#include "Game/src/PictureTile.h"
#include "WyDetectLog.h"
#include "WyDraw.h"
#include "WyTile.h"
#include "scene2d/Director.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Texture2D.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyButton)

namespace {
const char* const kTracePath = "Classes/Game/src/WyButton";

// A scale of zero or less counts as 1, so sizes in pixels never collapse to nothing.
float contentScale() {
    float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    return cs > 0 ? cs : 1;
}
}  // namespace

WyButton* WyButton::button() {
    WyButton* b = new WyButton();
    b->autorelease();
    return b->init() ? b : nullptr;
}

WyButton::WyButton() = default;

WyButton::~WyButton() = default;

bool WyButton::init() {
    if (!WyNode::init()) return false;
    setIsTouchEnabled(true);
    return true;
}

// The old tile goes before the new one is made, so a failed load leaves the slot empty. Callers
// then return early and the button keeps its former size. On success usedRectPts holds the
// picture's size in points.
bool WyButton::setPicture(scene2d::RefPtr<WyTile>& slot, const char* file, const Rect* rect, Rect& usedRectPts) {
    slot = nullptr;
    slot = scene2d::adoptRef(makePictureTile(file, rect, usedRectPts));
    return slot != nullptr;
}

void WyButton::setBackgroundImage(const char* file) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 166);
    Rect used;
    if (!setPicture(m_pBackground, file, nullptr, used)) return;
    // Tile bounds are in pixels and the picture's size is in points: 100 x 40 points at a content
    // scale of 2 give bounds of 200 x 80.
    if (m_pTitle) m_pTitle->setBounds(Size(used.size.width * contentScale(), used.size.height * contentScale()));
    setContentSize(used.size);
}

void WyButton::setBackgroundImage(const char* file, const Rect& rect) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 166);
    Rect used;
    if (!setPicture(m_pBackground, file, &rect, used)) return;
    if (m_pTitle) m_pTitle->setBounds(Size(used.size.width * contentScale(), used.size.height * contentScale()));
    setContentSize(used.size);
}

void WyButton::setSelectedImage(const char* file) {
    Rect used;
    // The pressed picture resizes the button too, so of background and pressed picture the one
    // loaded last sets the size.
    if (setPicture(m_pSelected, file, nullptr, used)) setContentSize(used.size);
}

void WyButton::setSelectedImage(const char* file, const Rect& rect) {
    Rect used;
    if (setPicture(m_pSelected, file, &rect, used)) setContentSize(used.size);
}

void WyButton::setTitle(const char* imageFile) {
    Rect used;
    if (!setPicture(m_pTitle, imageFile, nullptr, used)) return;
    m_titleColor = Color4B(255, 255, 255, 255);
    // Over a background the title leaves the button's size alone; without one the button takes the
    // title's size. Set the background first if it should decide.
    if (m_pBackground) {
        m_pTitle->setBounds(getContentSizeInPixels());
    } else {
        setContentSize(used.size);
    }
}

void WyButton::setTitle(const char* imageFile, const Rect& rect) {
    Rect used;
    if (!setPicture(m_pTitle, imageFile, &rect, used)) return;
    m_titleColor = Color4B(255, 255, 255, 255);
    if (m_pBackground) {
        m_pTitle->setBounds(getContentSizeInPixels());
    } else {
        setContentSize(used.size);
    }
}

void WyButton::setTitle(const char* text, const char* fontName, float size) {
    setTitle(text, fontName, size, Color4B(255, 255, 255, 255));
}

// Null or empty text removes the title and leaves the size as it was. The text is rendered once
// into a texture, so a change of text needs another call.
void WyButton::setTitle(const char* text, const char* fontName, float size, const Color4B& colour) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 73);
    m_pTitle = nullptr;
    if (!text || !*text) return;
    auto texture = scene2d::adoptRef(new scene2d::Texture2D());
    if (!texture->initWithText(text, fontName ? fontName : "", size)) return;
    m_pTitle.reset(WyTile::tileWithTexture(texture.get()));
    if (!m_pTitle) return;
    m_pTitle->setPosition(Point(0, 0));
    m_pTitle->setColor(colour);
    if (m_pBackground) {
        m_pTitle->setBounds(getContentSizeInPixels());
    } else {
        setContentSize(texture->getContentSize());
    }
    m_titleColor = colour;
}

void WyButton::setSelectorOnButtonClicked(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_click.setSelector(target, selector);
}

void WyButton::luaSetSelectorOnClicked(int handler) { m_click.setScriptHandler(handler); }

void WyButton::clearSelectorForTarget(scene2d::Ref* target) { m_click.clearSelectorForTarget(target); }

void WyButton::setTouchRectScale(float sx, float sy) {
    m_fTouchScaleX = sx;
    m_fTouchScaleY = sy;
}

void WyButton::getRectWithTouchScale(Rect& rect) const {
    const Size& s = getContentSize();
    if (m_fTouchScaleX == 1 && m_fTouchScaleY == 1) {
        rect = Rect(0, 0, s.width, s.height);
        return;
    }
    // The rectangle grows or shrinks around the button's centre: a width of 100 with a scale of
    // 1.5 gives x = -25 and width 150, and a scale of 0.5 gives x = 25 and width 50.
    rect = Rect(s.width * (1 - m_fTouchScaleX) / 2, s.height * (1 - m_fTouchScaleY) / 2, s.width * m_fTouchScaleX,
                s.height * m_fTouchScaleY);
}

// Run by the timer when a press has lasted too long: with the mark gone, touchesEnded ignores the
// release. It unschedules itself so that it runs once per press.
void WyButton::clearTouchStatus(float) {
    m_bPressed = false;
    unschedule(S2D_SCHEDULE(WyButton::clearTouchStatus));
}

void WyButton::draw() {
    WyNode::draw();
    if (m_bPressed && m_pSelected) {
        m_pSelected->setPosition(Point(0, 0));
        m_pSelected->draw();
    } else if (m_pBackground) {
        m_pBackground->setPosition(Point(0, 0));
        // The tile keeps the last colour given, so white must be set again once the press is over.
        m_pBackground->setColor(m_bPressed ? Color4B(122, 122, 122, 122) : Color4B(255, 255, 255, 255));
        m_pBackground->draw();
    }
    if (m_pTitle) {
        if (m_pBackground) {
            const Size px = getContentSizeInPixels();
            const Rect& tr = m_pTitle->getTextureRect();
            // Over a background the title is drawn at its texture's own size and centred, whatever
            // bounds the setters gave it. In a button of 200 x 80 pixels a 120 x 30 title lands at
            // (40, 25).
            m_pTitle->setBounds(tr.size);
            m_pTitle->setPosition(Point((px.width - tr.size.width) / 2, (px.height - tr.size.height) / 2));
        } else {
            m_pTitle->setPosition(Point(0, 0));
        }
        // Halves a copy, so m_titleColor keeps the full colour for the next unpressed draw; 255
        // becomes 127.
        Color4B c = m_titleColor;
        if (m_bPressed) c = Color4B(c.r / 2, c.g / 2, c.b / 2, c.a / 2);
        m_pTitle->setColor(c);
        m_pTitle->draw();
    }
    if (m_bUnderlineVisible) {
        WyDraw::drawLine(Point(0, 0), Point(getContentSize().width, 0),
                         m_bPressed ? Color4B(255, 0, 0, 122) : Color4B(255, 0, 0, 255), 1);
    }
}

void WyButton::registerWithTouchDispatcher() {
    scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, -128);
}

bool WyButton::touchInside(scene2d::Touch* touch) const {
    Rect rect;
    getRectWithTouchScale(rect);
    return rect.containsPoint(touchToNodeSpace(touch));
}

void WyButton::touchesBegan(scene2d::TouchSet* touches) {
    // Drops any press left from before, so a touch that misses the button can't end as a click.
    m_bPressed = false;
    if (!getIsVisible() || !touches || touches->empty()) return;
    scene2d::Touch* touch = touches->first();
    // In a scroll container part of the button may be scrolled out of view; a touch there must not
    // press it.
    if (isClipEnabled() && !isTouchInClip(touch)) return;
    if (!touchInside(touch)) return;
    if (isClipEnabled()) m_pressPosition = toWorld(Point(0, 0));
    m_bPressed = true;
    // Each press gets its full 0.8 s, also one that follows an earlier press closely.
    unschedule(S2D_SCHEDULE(WyButton::clearTouchStatus));
    schedule(S2D_SCHEDULE(WyButton::clearTouchStatus), kPressExpiry);
}

// Measures how far the button itself has moved since the press, not the finger. Scrolling the
// container by more than 10 on either axis cancels the click, while a finger sliding over a still
// button does not.
void WyButton::touchesMoved(scene2d::TouchSet*) {
    if (!m_bPressed || !isClipEnabled()) return;
    const Point now = toWorld(Point(0, 0));
    if (std::abs(now.x - m_pressPosition.x) > kScrollSlop || std::abs(now.y - m_pressPosition.y) > kScrollSlop) {
        m_bPressed = false;
    }
}

void WyButton::touchesEnded(scene2d::TouchSet* touches) {
    if (!m_bPressed) return;
    // Cleared before the handlers run, so they see a released button.
    m_bPressed = false;
    if (!touches || touches->empty() || !touchInside(touches->first())) return;
    // The handlers may close the window holding the button.
    scene2d::RefPtr<WyButton> hold(this);
    m_click.fire(this);
    // Emptying the set marks the touch as used: another button handed the same set finds no touch
    // in it and doesn't click.
    touches->clear();
}

}  // namespace WyEngine
