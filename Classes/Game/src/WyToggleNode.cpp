/*
 * Draws a toggle from up to three textures and turns a touch that starts and ends inside the node
 * into a call of onSelect with the opposite flag. m_bPressed carries the press between the touch
 * methods: touchesBegan sets it, touchesMoved drops it when the clip shifts too far and
 * touchesEnded uses it up. The flag itself is not changed on that path, so the subclass's onSelect
 * has to store it.
 */
#include "Game/src/WyToggleNode.h"

#include <cmath>

#include "WyDraw.h"
#include "WyPath.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

namespace {

void loadPicture(scene2d::RefPtr<scene2d::Texture2D>& slot, const char* file) {
    // Emptied first, so a failed load leaves no picture instead of the previous one.
    slot = nullptr;
    if (!file || !*file) return;
    scene2d::Texture2D* texture = scene2d::TextureCache::getInstance()->addImage(file);
    if (!texture) return;
    // The cache hands the same texture to each user of the file, so this setting reaches them too.
    texture->setSmoothFiltering(false);
    slot.reset(texture);
}

Size sizeOf(const scene2d::Texture2D* texture) { return texture ? texture->getContentSize() : Size(0, 0); }

}  // namespace

WyToggleNode::WyToggleNode() = default;

WyToggleNode::~WyToggleNode() = default;

bool WyToggleNode::init() {
    if (!WyNode::init()) return false;
    setIsTouchEnabled(true);
    loadBackgroundImage(WyPath::getInstance()->getResourceFile("img", "RadioBtnNormalBg.png").getData());
    loadSelectedImage(WyPath::getInstance()->getResourceFile("img", "RadioBtnSelectBg.png").getData());
    return true;
}

void WyToggleNode::loadBackgroundImage(const char* file) { loadPicture(m_pBackground, file); }

void WyToggleNode::loadSelectedImage(const char* file) { loadPicture(m_pSelected, file); }

void WyToggleNode::renderDescribe(const char* text, const char* fontName, float size, const Color4B& colour) {
    m_describe = WyString(text ? text : "");
    m_colour = colour;
    // The old texture goes before the new one is rendered. If rendering fails, the new text and
    // colour stay and toggleSize counts no width for the description.
    m_pDescribe = nullptr;
    auto texture = scene2d::RefPtr<scene2d::Texture2D>::adopt(new scene2d::Texture2D());
    if (texture->initWithText(m_describe.str(), fontName ? fontName : "", size)) m_pDescribe = std::move(texture);
}

// A 30 x 30 box with an 80 x 20 description gives 110 x 30. A description taller than the box does
// not raise the height.
Size WyToggleNode::toggleSize() const {
    const Size back = sizeOf(m_pBackground.get());
    return Size(back.width + sizeOf(m_pDescribe.get()).width, back.height);
}

void WyToggleNode::draw() {
    WyNode::draw();
    // The selected image lies under the box image.
    if (m_bSelected && m_pSelected) WyDraw::drawTextureAtPoint(m_pSelected.get(), Point(0, 0), m_colour);
    if (m_pBackground) WyDraw::drawTextureAtPoint(m_pBackground.get(), Point(0, 0), m_colour);
    if (!m_pDescribe) return;
    Point at(0, 0);
    if (m_pBackground) {
        // Centres the description beside the box: in a node 30 high, a text 20 high starts at y =
        // 5.
        at = Point(m_pBackground->getContentSize().width,
                   (getContentSize().height - m_pDescribe->getContentSize().height) / 2);
    }
    WyDraw::drawTextureAtPoint(m_pDescribe.get(), at, m_colour);
}

void WyToggleNode::registerWithTouchDispatcher() {
    scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, -128);
}

bool WyToggleNode::touchInside(scene2d::Touch* touch) const {
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(touchToNodeSpace(touch));
}

void WyToggleNode::touchesBegan(scene2d::TouchSet* touches) {
    // Cleared before the early returns, so a press left over from an earlier touch cannot cause a
    // flip.
    m_bPressed = false;
    if (!getIsVisible() || !touches || touches->empty()) return;
    scene2d::Touch* touch = touches->first();
    // The node's own bounds may reach past the clip, so a touch on a hidden part is turned away
    // here.
    if (isClipEnabled() && !isTouchInClip(touch)) return;
    if (!touchInside(touch)) return;
    m_bPressed = true;
    if (isClipEnabled()) m_pressOrigin = getClipRect().origin;
}

void WyToggleNode::touchesMoved(scene2d::TouchSet*) {
    if (!m_bPressed || !isClipEnabled()) return;
    const Point& now = getClipRect().origin;
    // Measured from the start of the press, not from the last move, so small shifts add up: 3 and
    // then another 3 along one axis end it, while exactly 5 does not.
    if (std::abs(now.x - m_pressOrigin.x) > kClipSlop || std::abs(now.y - m_pressOrigin.y) > kClipSlop) {
        m_bPressed = false;
    }
}

void WyToggleNode::touchesEnded(scene2d::TouchSet* touches) {
    if (!m_bPressed) return;
    // Cleared before onSelect, so handlers already see the widget as not pressed.
    m_bPressed = false;
    if (!touches || touches->empty() || !touchInside(touches->first())) return;
    // The handlers may take the widget off the stage.
    scene2d::RefPtr<WyToggleNode> hold(this);
    onSelect(!m_bSelected);
    // An empty set marks a used touch: touchesBegan here and WyWindow::touchesEnded do nothing
    // with one.
    touches->clear();
}

}  // namespace WyEngine
