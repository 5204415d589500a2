/*
 * Draws a progress bar from a bottom image, a fill image cropped in proportion to the value, and
 * an end marker at the maximum. init has to succeed first, since setValue does nothing without
 * both images. setMaxValue only stores its number, so the picture follows it at the next setValue.
 */
#include "Game/src/WyLoadBar.h"

#include <cstdint>

#include "Game/src/DesignScale.h"
#include "Game/src/WyImage.h"
#include "WyPath.h"

using scene2d::Point;

namespace WyEngine {

namespace {

WyString imagePath(const char* name) { return WyPath::getInstance()->getResourceFile("img", name); }

// Where the fill starts on the bottom image, in design units.
Point fillPosition(int deviceType) {
    switch (deviceType) {
        case 1:
            return Point(12, 15);
        case 3:
        case 4:
            return Point(16, 20);
        default:
            return Point(20, 28);
    }
}

}  // namespace

bool WyLoadBar::init() {
    if (!WyNode::init()) return false;
    const WyString bottomFile = imagePath("loadBarBottom2.png");
    const WyString fillFile = imagePath("loadBar2.png");
    if (bottomFile.isEmpty() || fillFile.isEmpty()) return false;
    WyImage* bottom = WyImage::imageWithFile(bottomFile.getData());
    // The fill starts as a strip 1 wide and 8 high. setValue changes the width and reads the
    // height back from the node, so the height is decided here.
    WyImage* fill = WyImage::imageWithFile(fillFile.getData(), setRealRect(0, 0, 1, 8));
    if (!bottom || !fill) return false;
    addChild(bottom);
    m_pBottom = bottom;
    setNodeContentSize(this, getNodeContentSize(bottom));
    setNodePostion(fill, fillPosition(currentDeviceType()));
    bottom->addChild(fill);
    m_pFill = fill;
    return true;
}

void WyLoadBar::setValue(unsigned value) {
    if (!m_pBottom || !m_pFill) return;
    unsigned shown = value;
    if (value < m_nMaxValue) {
        if (m_pBottom->getChildByTag(kFullMarkerTag)) m_pBottom->removeChildByTag(kFullMarkerTag, true);
    } else {
        shown = m_nMaxValue;
        const WyString markerFile = imagePath("loadBarFull.png");
        // A marker already in place is kept, so repeated full values do not stack up several.
        WyImage* marker = m_pBottom->getChildByTag(kFullMarkerTag) || markerFile.isEmpty()
                              ? nullptr
                              : WyImage::imageWithFile(markerFile.getData());
        if (marker) {
            const scene2d::Size& bottom = m_pBottom->getContentSize();
            marker->setTag(kFullMarkerTag);
            marker->setAnchorPoint(Point(0.5f, 0));
            // The anchor is the middle of the marker's lower edge, so this lines up the right
            // edges: on a bottom image 260 wide, a marker of 20 sits at x 250 and covers 240 to
            // 260.
            marker->setPosition(Point(bottom.width - marker->getContentSize().width / 2, bottom.height / 10));
            m_pBottom->addChild(marker);
        }
    }
    m_nValue = shown;
    // Keeps the division below from dividing by zero; the value is stored, but the fill stays as
    // it is.
    if (m_nMaxValue == 0) return;
    // In 64 bits: a large maximum cannot wrap the product.
    const uint64_t width = static_cast<uint64_t>(shown) * kFullLength / m_nMaxValue;
    const float height = getNodeContentSize(m_pFill).height;
    m_pFill->setImage(imagePath("loadBar2.png").getData(), setRealRect(0, 0, static_cast<float>(width), height));
}

}  // namespace WyEngine
