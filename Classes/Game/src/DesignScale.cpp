/*
 * Converts between the design layout and engine points using two cached values, the device type
 * and the design scale. The conversion helpers take their factors from getUIScale, which works
 * them out from the window size on first use, and the Point, Rect and Size overloads unpack their
 * argument and forward to the float versions. gFontSizeMake uses both caches and the director's
 * content scale. Both values stay as first computed until resetDesignScaleCaches runs, so a
 * changed window has no effect on results before that call.
 */
#include "Game/src/DesignScale.h"

#include "scene2d/Director.h"
#include "scene2d/Node.h"

namespace {

int s_deviceType = -1;  // not computed yet
bool s_uiScaleReady = false;

// Lower bounds are inclusive and upper bounds exclusive, so neighbouring rows can share a limit
// without both matching.
struct DeviceRow {
    int type;
    float lMin, lMax;  // l in [lMin, lMax)
    float sMin, sMax;  // s in [sMin, sMax)
    const char* name;
};

constexpr float kNoLimit = 1e30f;

const DeviceRow kDeviceRows[] = {
    {6, 480, 800, 320, 480, "ANDROID480x320"},
    {0, 960, 1136, 640, kNoLimit, "ANDROID960x640"},
    {5, 1136, 1280, 640, 720, "IPHONE5.x"},
    {3, 1280, kNoLimit, 720, 800, "ANDROID1280x720"},
    {4, 1280, kNoLimit, 800, kNoLimit, "ANDROID1280x800"},
    {2, 960, kNoLimit, 540, 640, "ANDROID960x540"},
    {1, 800, 960, 480, kNoLimit, "ANDROID800x480"},
};

float contentScale() { return scene2d::Director::getInstance()->getContentScaleFactor(); }

}  // namespace

scene2d::Point uiScale(1, 1);

// No two rows overlap, so at most one matches; sizes in the gaps between rows fall through to 6.
// For example s = 640, l = 1136 misses the 960 to 1136 row and gives 5, while s = 640, l = 1280
// matches nothing and gives 6.
int deviceTypeForSides(float s, float l) {
    for (const DeviceRow& row : kDeviceRows) {
        if (l >= row.lMin && l < row.lMax && s >= row.sMin && s < row.sMax) return row.type;
    }
    return 6;
}

int currentDeviceType() {
    if (s_deviceType < 0) {
        scene2d::Director* director = scene2d::Director::getInstance();
        scene2d::Size px = director->getWindowSizeInPixels();
        scene2d::Orientation o = director->getOrientation();
        bool portrait = o == scene2d::Orientation::Portrait || o == scene2d::Orientation::PortraitUpsideDown;
        // The table wants the short side first: that is the width in both portrait orientations
        // and the height otherwise.
        s_deviceType = portrait ? deviceTypeForSides(px.width, px.height) : deviceTypeForSides(px.height, px.width);
    }
    return s_deviceType;
}

const char* deviceTypeName(int type) {
    for (const DeviceRow& row : kDeviceRows) {
        if (row.type == type) return row.name;
    }
    return "ANDROID480x320";
}

const scene2d::Point& getUIScale() {
    // The flag is needed because (1, 1) is also a valid computed scale. A 640 x 960 window gives
    // (2, 2). The result refers to the global itself, so a reference held by a caller sees later
    // resets.
    if (!s_uiScaleReady) {
        scene2d::Size size = scene2d::Director::getInstance()->getWindowSize();
        uiScale = scene2d::Point(size.width / 320.0f, size.height / 480.0f);
        s_uiScaleReady = true;
    }
    return uiScale;
}

// Puts uiScale back to (1, 1) too, so code that reads the global directly does not see the old
// window's scale.
void resetDesignScaleCaches() {
    s_deviceType = -1;
    s_uiScaleReady = false;
    uiScale = scene2d::Point(1, 1);
}

int gFontSizeMake(int n) {
    // Type 6 is also the fallback for unmatched windows, so their fonts stay unscaled as well.
    // Elsewhere, n = 15 with scale 1.5 and content scale 1 gives 22.5, cut to 22.
    if (currentDeviceType() == 6) return n;
    return static_cast<int>(n * getUIScale().x * contentScale());
}

scene2d::Point setPoint(float x, float y) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Point(x * k.x, y * k.y);
}

scene2d::Point setPoint(const scene2d::Point& p) { return setPoint(p.x, p.y); }

scene2d::Point getPoint(float x, float y) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Point(x / k.x, y / k.y);
}

scene2d::Point getPoint(const scene2d::Point& p) { return getPoint(p.x, p.y); }

scene2d::Rect setRealRect(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x * k.x, y * k.y, w * k.x, h * k.y);
}

scene2d::Rect setRealRect(const scene2d::Rect& r) {
    return setRealRect(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

scene2d::Rect getRealRect(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x / k.x, y / k.y, w / k.x, h / k.y);
}

scene2d::Rect getRealRect(const scene2d::Rect& r) {
    return getRealRect(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// Using k.x for the height as well as the width keeps the item's proportions when the two scales
// differ. At scale (2, 2.5), (20, 50, 40, 40) becomes (10, 20, 20, 20).
scene2d::Rect setRealRectForItem(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x / k.x, y / k.y, w / k.x, h / k.x);
}

scene2d::Rect setRealRectForItem(const scene2d::Rect& r) {
    return setRealRectForItem(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// Undoes setRealRectForItem: at scale (2, 2.5), (10, 20, 20, 20) becomes (20, 50, 40, 40) again.
scene2d::Rect getRealRectForItem(float x, float y, float w, float h) {
    const scene2d::Point& k = getUIScale();
    return scene2d::Rect(x * k.x, y * k.y, w * k.x, h * k.x);
}

scene2d::Rect getRealRectForItem(const scene2d::Rect& r) {
    return getRealRectForItem(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void setNodePostion(scene2d::Node* node, float x, float y) {
    if (node) node->setPosition(setPoint(x, y));
}

void setNodePostion(scene2d::Node* node, const scene2d::Point& p) { setNodePostion(node, p.x, p.y); }

// A null node gives the same result as a node at the origin, so callers that must tell them apart
// have to test the pointer first.
scene2d::Point getNodePostion(scene2d::Node* node) {
    return node ? getPoint(node->getPosition()) : scene2d::Point(0, 0);
}

void setNodeContentSize(scene2d::Node* node, float w, float h) {
    if (!node) return;
    const scene2d::Point& k = getUIScale();
    node->setContentSize(scene2d::Size(w * k.x, h * k.y));
}

void setNodeContentSize(scene2d::Node* node, const scene2d::Size& s) { setNodeContentSize(node, s.width, s.height); }

scene2d::Size getNodeContentSize(scene2d::Node* node) {
    if (!node) return scene2d::Size(0, 0);
    const scene2d::Point& k = getUIScale();
    const scene2d::Size& s = node->getContentSize();
    return scene2d::Size(s.width / k.x, s.height / k.y);
}
