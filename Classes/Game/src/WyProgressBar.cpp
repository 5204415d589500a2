/*
 * Builds a bar from three pictures and cuts the middle one to show a value. setType loads the
 * pieces and lays them end to end; setValue and setMaxValue then cut the strip and move the right
 * cap to its new end. The tiles are not child nodes, so draw paints them itself. Value and maximum
 * can be set in either order, since each is stored and the cut is worked out again.
 */
#include "Game/src/WyProgressBar.h"

#include <cmath>
#include <limits>

#include "WyPath.h"
#include "WyTile.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyProgressBar)

unsigned truncateToUnsigned(float value) {
    // The negated test also catches NaN, for which every comparison is false.
    if (!(value > 0)) return 0;
    // Converting a float outside the range of the target type is undefined, so large values are
    // caught before the cast.
    if (value >= static_cast<float>(std::numeric_limits<unsigned>::max())) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(value);
}

namespace {

// Indexed by EnumProgressBarType, so the order must follow the enum. The words are parts of file
// names: type 1 with "left" gives "red-left.png".
const char* const kColourNames[] = {"gay", "red", "blue", "green"};

// The type indexes the name table unchecked; setType tests the range before calling.
scene2d::Texture2D* loadPiece(int type, const char* piece) {
    WyString name(kColourNames[type]);
    name += "-";
    name += piece;
    name += ".png";
    const WyString path = WyPath::getInstance()->getResourceFile("kernal", name);
    if (path.isEmpty()) return nullptr;
    return scene2d::TextureCache::getInstance()->addImage(path.getData());
}

}  // namespace

WyProgressBar* WyProgressBar::barWithType(EnumProgressBarType type) {
    WyProgressBar* bar = new WyProgressBar();
    bar->autorelease();
    return bar->initWithType(type) ? bar : nullptr;
}

WyProgressBar::WyProgressBar() = default;

WyProgressBar::~WyProgressBar() = default;

bool WyProgressBar::initWithType(EnumProgressBarType type) { return WyNode::init() && setType(type); }

bool WyProgressBar::setType(EnumProgressBarType type) {
    // The range test and all three loads come before any member is touched, so a failure leaves
    // the previous tiles in place.
    if (type < EnumProgressBarTypeGay || type > EnumProgressBarTypeGreen) return false;
    scene2d::Texture2D* left = loadPiece(type, "left");
    scene2d::Texture2D* middle = loadPiece(type, "mid");
    scene2d::Texture2D* right = loadPiece(type, "right");
    if (!left || !middle || !right) return false;
    m_pLeft.reset(WyTile::tileWithTexture(left));
    m_pMiddle.reset(WyTile::tileWithTexture(middle));
    m_pRight.reset(WyTile::tileWithTexture(right));
    const float leftW = m_pLeft->getWidth();
    m_pLeft->setPosition(Point(0, 0));
    m_pMiddle->setPosition(Point(leftW, 0));
    m_pRight->setPosition(Point(leftW + m_pMiddle->getWidth(), 0));
    setFullContentSize();
    return true;
}

// Measured from the whole textures and not from the cut strip, so the node keeps the same size
// whatever the value is.
void WyProgressBar::setFullContentSize() {
    const float width = m_pLeft->getTexture()->getContentSize().width +
                        m_pMiddle->getTexture()->getContentSize().width +
                        m_pRight->getTexture()->getContentSize().width;
    setContentSize(Size(width, m_pLeft->getTexture()->getContentSize().height));
}

void WyProgressBar::setMaxValue(unsigned max) {
    m_nMaxValue = max;
    setValue(m_nValue);
}

void WyProgressBar::setValue(unsigned value) {
    // Stored before the early return, so a value given while the maximum is still 0 takes effect
    // once setMaxValue calls back in here.
    m_nValue = value;
    if (m_nMaxValue == 0 || value == 0 || !m_pLeft || !m_pMiddle || !m_pRight) return;
    scene2d::Texture2D* strip = m_pMiddle->getTexture();
    const float W = static_cast<float>(strip->getPixelWidth());
    const float H = static_cast<float>(strip->getPixelHeight());
    // Value 30 of 120 with a strip 200 wide gives a fill of 50, and the right cap goes to 50 plus
    // the left cap's width. Working in float keeps the fraction and avoids overflow in the
    // unsigned product.
    float fill = static_cast<float>(value) * W / static_cast<float>(m_nMaxValue);
    if (fill > W) fill = W;  // above the maximum: the whole strip, never past its picture
    m_pMiddle->setTextureRect(Rect(0, 0, fill, H));
    m_pMiddle->setBounds(Size(fill, H));
    m_pRight->setPosition(Point(fill + m_pLeft->getWidth(), 0));
    setFullContentSize();
}

void WyProgressBar::draw() {
    WyNode::draw();
    // The same conditions under which setValue skips the cut, so a strip left over from an earlier
    // value is not painted when the value is 0.
    if (m_nMaxValue == 0 || m_nValue == 0 || !m_pLeft || !m_pMiddle || !m_pRight) return;
    m_pLeft->draw();
    m_pMiddle->draw();
    m_pRight->draw();
}

}  // namespace WyEngine
