/*
 * Draws a bar whose length lives in the node's content size, with three tiles fitted to it.
 * setSize clamps a length and stores it through setContentSize, which refits the loaded tiles and
 * moves the end cap; setSize then cuts the middle piece to fill the gap. animateLength records a
 * time and a signed change, and update works both off through setSize. A length may be set before
 * initWithType, but the middle piece is cut only by a setSize that comes after it.
 */
#include "Game/src/WySlider.h"

#include "WyPath.h"
#include "WyTile.h"
#include "scene2d/Director.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WySlider)

namespace {

const char* const kHorizontalImages[3] = {"h-slider-up.png", "h-slider-mid.png", "h-slider-down.png"};
const char* const kVerticalImages[3] = {"v-slider-up.png", "v-slider-mid.png", "v-slider-down.png"};

float contentScale() { return scene2d::Director::getInstance()->getContentScaleFactor(); }

// A length worked out in floats; a negative one (a length set while the animation ran) is 0.
unsigned toLength(float value) { return value > 0 ? static_cast<unsigned>(value) : 0; }

// The piece as a tile with the whole image; null when the image is missing or cannot be loaded.
scene2d::RefPtr<WyTile> loadPiece(const char* name) {
    const WyString path = WyPath::getInstance()->getResourceFile("kernal", name);
    if (path.isEmpty()) return nullptr;
    scene2d::Texture2D* texture = scene2d::TextureCache::getInstance()->addImage(path.getData());
    return scene2d::RefPtr<WyTile>(WyTile::tileWithTexture(texture));
}

}  // namespace

WySlider::WySlider() = default;

WySlider::~WySlider() = default;

bool WySlider::initWithType(SliderType type) {
    // A second call skips the node's own init and just swaps the type and the pieces.
    if (!isInitialised() && !WyNode::init()) return false;
    m_type = type;
    // Dropping the old pieces first keeps a failed load from mixing images of two types.
    m_pStart = nullptr;
    m_pMiddle = nullptr;
    m_pEnd = nullptr;
    const char* const* names = type == SliderTypeHorizontal ? kHorizontalImages : kVerticalImages;
    scene2d::RefPtr<WyTile>* slots[3] = {&m_pStart, &m_pMiddle, &m_pEnd};
    const Size px = getContentSizeInPixels();
    for (int i = 0; i < 3; ++i) {
        scene2d::RefPtr<WyTile> tile = loadPiece(names[i]);
        if (!tile) return false;
        tile->setBounds(px);
        // Positions count from the bar's top-left corner, downwards for a vertical bar.
        tile->setMapSize(px);
        *slots[i] = std::move(tile);
    }
    m_pStart->setPosition(Point(0, 0));
    m_pMiddle->setPosition(type == SliderTypeHorizontal ? Point(kCapLength, 0) : Point(0, kCapLength));
    placeEndCap();
    return true;
}

void WySlider::placeEndCap() {
    if (!m_pEnd) return;
    const Size px = getContentSizeInPixels();
    m_pEnd->setPosition(m_type == SliderTypeHorizontal ? Point(px.width - kCapLength, 0)
                                                       : Point(0, px.height - kCapLength));
}

float WySlider::getLength() const {
    const Size& size = WyNode::getContentSize();
    return m_type == SliderTypeHorizontal ? size.width : size.height;
}

void WySlider::setSize(unsigned length) {
    const Size window = scene2d::Director::getInstance()->getWindowSize();
    const float limit = m_type == SliderTypeHorizontal ? window.width : window.height;
    if (limit >= 0 && float(length) > limit) length = static_cast<unsigned>(limit);
    // The minimum is applied last, so it wins over the window: a window 5 wide still gives 8.
    if (length < kMinLength) length = kMinLength;
    setContentSize(m_type == SliderTypeHorizontal ? Size(float(length), kThickness) : Size(kThickness, float(length)));
    if (!m_pMiddle) return;
    const float s = contentScale();
    // Cannot wrap below zero, as length is at least kMinLength here. A length of 100 leaves 92
    // between two caps of 4.
    float middle = float(length - kMinLength);
    if (s != 1) middle = float(static_cast<unsigned>(middle * s));
    m_pMiddle->setTextureRect(m_type == SliderTypeHorizontal ? Rect(0, 0, middle, kThickness * s)
                                                             : Rect(0, 0, kThickness * s, middle));
}

void WySlider::animateLength(unsigned length) {
    m_fRemainingTime = kLengthAnimation;
    // Current minus target, so shrinking is positive: from 100 to 60 stores 40, and growing from
    // 60 to 100 stores -40.
    m_nRemainingChange = static_cast<int32_t>(getLength() - float(length));
    scheduleUpdate(0);
}

void WySlider::update(float dt) {
    const float length = getLength();
    // Also keeps the division below away from a remaining time of zero.
    if (m_fRemainingTime <= dt) {
        unscheduleUpdate();
        // The last frame takes the whole rest, including the fractions that earlier steps cut off.
        setSize(toLength(length - float(m_nRemainingChange)));
        return;
    }
    // The share of the change due in this frame, cut to whole points: 0.1 s of 0.3 s with 40 left
    // gives 13, leaving 27 for the next 0.2 s.
    const int32_t step = static_cast<int32_t>(dt / m_fRemainingTime * float(m_nRemainingChange));
    setSize(toLength(length - float(step)));
    m_fRemainingTime -= dt;
    m_nRemainingChange -= step;
}

void WySlider::setContentSize(const Size& size) {
    WyNode::setContentSize(size);
    const Size px = getContentSizeInPixels();
    for (WyTile* tile : {m_pStart.get(), m_pMiddle.get(), m_pEnd.get()}) {
        if (!tile) continue;
        tile->setBounds(px);
        tile->setMapSize(px);
    }
    placeEndCap();
}

void WySlider::draw() {
    WyNode::draw();
    // After a failed initWithType nothing is drawn, not even the pieces that did load.
    if (!m_pStart || !m_pMiddle || !m_pEnd) return;
    m_pStart->draw();
    m_pMiddle->draw();
    m_pEnd->draw();
}

}  // namespace WyEngine
