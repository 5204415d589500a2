/*
 * Lays out text, images and buttons along a pen that counts in pixels and moves to negative y as
 * lines are added. addNormalText turns glyph pieces into quads of a run, while images and buttons
 * become child nodes through placeItem; both share the pen and the line height. Typed text arrives
 * in insertText and goes to the owner box if there is one, otherwise straight into a run.
 * deleteBackward has no way to take back a single glyph, so it clears the control and has the box
 * set the shortened text again.
 */
#include "Game/src/WyText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/stringObj.h"
#include "WyDetectLog.h"
#include "WyDraw.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"
#include "scene2d/Touch.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyText)

namespace {

const char* const kTracePath = "Classes/Game/src/WyText";
const char* const kDefaultFont = "MarkerFelt-Wide";
constexpr float kDefaultFontSize = 13;
const Color4B kTypedColour(255, 255, 255, 255);
const Color4B kCaretColour(0, 0, 255, 255);
constexpr float kCaretWidth = 2;
constexpr float kEmptyCaretHeight = 13;

float contentScale() {
    const float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    // Callers divide by this, so a factor that is not positive counts as 1.
    return cs > 0 ? cs : 1;
}

WyString resourcePath(const char* image) {
    if (!image || !*image) return WyString();
    return WyPath::getInstance()->getResourceFile("", image);
}

// The whole picture in points, through the texture cache; false when it cannot be loaded.
bool wholeImageRect(const WyString& path, Rect& rect) {
    scene2d::Texture2D* texture = scene2d::TextureCache::getInstance()->addImage(path.getData());
    if (!texture) return false;
    rect = Rect(Point(0, 0), texture->getContentSize());
    return true;
}

}  // namespace

// ---- WyTextAtlas

WyTextAtlas::WyTextAtlas() = default;

WyTextAtlas::~WyTextAtlas() = default;

bool WyTextAtlas::initWithString(const char* text, const char* fontName, float size) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 68);
    if (!text || !fontName) return false;
    auto texture = scene2d::RefPtr<WyTexture2D>::adopt(new WyTexture2D());
    // Fills m_pieces along with the texture; a failure empties the list again so that no pieces
    // remain without an atlas.
    if (!texture->initWithTextPieces(text, fontName, size, m_pieces) || m_pieces.empty()) {
        m_pieces.clear();
        return false;
    }
    m_pAtlas.reset(scene2d::TextureAtlas::create(texture.get(), kInitialCapacity));
    return m_pAtlas != nullptr;
}

Size WyTextAtlas::atlasSize() const {
    if (!m_pAtlas) return Size(0, 0);
    return m_pAtlas->getTexture()->getContentSizeInPixels();
}

int WyTextAtlas::quadCount() const { return m_pAtlas ? m_pAtlas->getQuadCount() : 0; }

int WyTextAtlas::quadCapacity() const { return m_pAtlas ? m_pAtlas->getCapacity() : 0; }

void WyTextAtlas::addQuad(const scene2d::Quad& quad) {
    if (!m_pAtlas) return;
    const int count = m_pAtlas->getQuadCount();
    // The room goes from 29 to 58 to 116. A count of 0 needs its own case, as doubling it would
    // give no room.
    if (count == m_pAtlas->getCapacity()) m_pAtlas->setCapacity(count > 0 ? count * 2 : kInitialCapacity);
    m_pAtlas->setQuad(quad, count);
}

const scene2d::Quad* WyTextAtlas::getQuad(int index) const { return m_pAtlas ? m_pAtlas->getQuad(index) : nullptr; }

void WyTextAtlas::draw() {
    if (!m_pAtlas) return;
    const float cs = contentScale();
    // Quads are laid out in pixels while the node draws in points: at a scale of 2, a quad 20 wide
    // covers 10 points.
    scene2d::render::pushTransform(scene2d::AffineTransform::scaling(1 / cs, 1 / cs));
    m_pAtlas->draw();
    scene2d::render::popTransform();
}

// ---- WyText: construction

WyText* WyText::text() {
    WyText* t = new WyText();
    t->autorelease();
    return t->init() ? t : nullptr;
}

WyText* WyText::textWithWidth(unsigned width) {
    WyText* t = new WyText();
    t->autorelease();
    return t->initWithWidth(width) ? t : nullptr;
}

WyText* WyText::textWithWidthFont(unsigned width, const char* fontName, float size) {
    WyText* t = new WyText();
    t->autorelease();
    return t->initWithWidthFont(width, fontName, size) ? t : nullptr;
}

WyText::WyText() : m_pRuns(scene2d::Array::create()) {}

WyText::~WyText() {
    // The keyboard belongs to the control typing into it: it goes away with it.
    if (m_bInputting) {
        if (scene2d::GLView* view = scene2d::Director::getInstance()->getGLView()) view->setKeyboardShown(false);
    }
}

bool WyText::init() {
    return initWithWidth(static_cast<unsigned>(scene2d::Director::getInstance()->getWindowSize().width));
}

bool WyText::initWithWidth(unsigned width) { return initWithWidthFont(width, kDefaultFont, kDefaultFontSize); }

bool WyText::initWithWidthFont(unsigned width, const char* fontName, float size) {
    if (!WyNode::init()) return false;
    m_fontName = fontName;
    m_fFontSize = size;
    m_nWidth = width;
    m_pen = Point(0, 0);
    setContentSize(Size(float(width), size));
    return true;
}

// ---- Flow layout

void WyText::newLine() { m_pen = Point(0, m_pen.y - float(m_nLineHeight)); }

void WyText::growLineHeight(float heightPx) {
    // The height never shrinks before clear, so a tall item also spaces the lines after it.
    // Fractions round up: 15.2 becomes 16.
    if (heightPx > float(m_nLineHeight)) m_nLineHeight = static_cast<unsigned>(std::ceil(heightPx));
}

void WyText::adjustmentFocusWithWidth(float widthPx) {
    // An item that fits exactly stays on the line.
    if (m_pen.x + widthPx > float(m_nWidth) * contentScale()) newLine();
}

void WyText::addNormalText(const char* text, const Color4B& colour) {
    auto atlas = scene2d::RefPtr<WyTextAtlas>::adopt(new WyTextAtlas());
    // Text that cannot be rendered leaves the pen and the runs as they were.
    if (!atlas->initWithString(text, m_fontName.getData(), m_fFontSize)) return;
    const Size texSize = atlas->atlasSize();
    // Avoids a division by zero in the texture coordinates below.
    const float tw = texSize.width > 0 ? texSize.width : 1;
    const float th = texSize.height > 0 ? texSize.height : 1;
    const float wrapWidth = float(m_nWidth) * contentScale();
    for (const WyGlyphPiece& piece : atlas->getPieces()) {
        // A break piece only moves the pen and gets no quad.
        if (piece.lineBreak) {
            newLine();
            continue;
        }
        if (m_pen.x + piece.w > wrapWidth) newLine();
        // Lines grow towards negative y: with the pen at (0, -16), a piece 10 wide and 16 high
        // spans x 0 to 10 and y -16 to -32.
        const float left = m_pen.x, top = m_pen.y, right = m_pen.x + piece.w, bottom = m_pen.y - piece.h;
        // Texture coordinates are fractions of the texture with v growing downwards: a piece at y
        // 32 in a texture 64 high starts at v 0.5.
        const float u0 = piece.x / tw, v0 = piece.y / th;
        const float u1 = (piece.x + piece.w) / tw, v1 = (piece.y + piece.h) / th;
        scene2d::Quad q;
        q.tl = {left, top, 0, colour, u0, v0};
        q.bl = {left, bottom, 0, colour, u0, v1};
        q.tr = {right, top, 0, colour, u1, v0};
        q.br = {right, bottom, 0, colour, u1, v1};
        atlas->addQuad(q);
        m_pen.x += piece.w;
        growLineHeight(piece.h);
    }
    m_pRuns->add(atlas.get());
}

// The item's top-left corner goes to the pen; its size counts in pixels, like the pen.
void WyText::placeItem(WyNode* item, float widthPx, float heightPx) {
    const float cs = contentScale();
    item->setAnchorPoint(Point(0, 1));
    addChild(item);
    // May move the pen to a new line, so it has to run before the position is taken from the pen.
    adjustmentFocusWithWidth(widthPx);
    item->setPosition(Point(m_pen.x / cs, m_pen.y / cs));
    m_pen.x += widthPx;
    growLineHeight(heightPx);
}

void WyText::addNormalImage(const char* image) {
    const WyString path = resourcePath(image);
    Rect rect;
    if (path.length() == 0 || !wholeImageRect(path, rect)) return;
    addNormalImage(image, rect);
}

void WyText::addNormalImage(const char* image, const Rect& rect) {
    const WyString path = resourcePath(image);
    if (path.length() == 0) return;
    WyImage* picture = WyImage::imageWithFile(path.getData(), rect);
    if (!picture) return;
    const float cs = contentScale();
    // The rectangle is in points, and layout needs pixels.
    placeItem(picture, rect.size.width * cs, rect.size.height * cs);
}

void WyText::addLinkButton(WyButton* button, const void* record, unsigned size) {
    button->setUnderlineVisibled(true);
    button->setScriptContent(record, size);
    // Clicks come back to this control, which passes them on to the owner box.
    button->setSelectorOnButtonClicked(this, S2D_NODEFN(WyText::onButtonClicked));
    const float cs = contentScale();
    const Size s = button->getContentSize();
    placeItem(button, s.width * cs, s.height * cs);
}

void WyText::addImageButton(const char* image, const void* record, unsigned size) {
    const WyString path = resourcePath(image);
    Rect rect;
    if (path.length() == 0 || !wholeImageRect(path, rect)) return;
    addImageButton(image, rect, record, size);
}

void WyText::addImageButton(const char* image, const Rect& rect, const void* record, unsigned size) {
    const WyString path = resourcePath(image);
    if (path.length() == 0) return;
    WyButton* button = WyButton::button();
    if (!button) return;
    button->setBackgroundImage(path.getData(), rect);
    // Without a tile the image did not load, and an invisible button must not take up room on the
    // line.
    if (!button->getBackgroundTile()) return;
    addLinkButton(button, record, size);
}

void WyText::addTextButton(const char* text, const Color4B& colour, const void* record, unsigned size) {
    if (!text || !*text) return;
    WyButton* button = WyButton::button();
    if (!button) return;
    button->setTitle(text, m_fontName.getData(), m_fFontSize, colour);
    if (!button->getTitleTile()) return;
    button->setTouchRectScale(1.2f, 1);
    addLinkButton(button, record, size);
}

const stringObj* WyText::getLinkRecord(const WyNode* button) {
    if (!button) return nullptr;
    void* data = nullptr;
    unsigned size = 0;
    button->getScriptContent(&data, size);
    // A shorter content must not be read as a record, since its last fields would lie past the end
    // of the data.
    if (!data || size < sizeof(stringObj)) return nullptr;
    return static_cast<const stringObj*>(data);
}

void WyText::clear() {
    m_pRuns->clear();
    removeAllChildrenWithCleanup(true);
    // Pen and line height go back together, so the next item starts at the top with no spacing
    // inherited from earlier content. Width and font stay.
    m_pen = Point(0, 0);
    m_nLineHeight = 0;
    m_nCharCount = 0;
    // The box's plain text goes too; a caller that still needs it has to copy it first, as
    // deleteBackward does.
    if (m_pOwnerBox) m_pOwnerBox->clearPlainText();
}

unsigned WyText::getTextHeight() const {
    // The pen's y is zero or negative, so its absolute value is the height of the lines above. Two
    // lines of 16 pixels give 16 + 16 = 32, or 16 points at a scale of 2.
    float height = float(m_nLineHeight) + std::fabs(m_pen.y);
    const float cs = contentScale();
    if (cs != 1) height /= cs;
    return static_cast<unsigned>(height);
}

void WyText::onButtonClicked(scene2d::Node* button) {
    // Without an owner box the click has no effect.
    if (m_pOwnerBox) m_pOwnerBox->onTextControlLinkClicked(static_cast<WyButton*>(button));
}

// ---- Drawing

void WyText::setIsTouchEnabled(bool enabled) {
    WyNode::setIsTouchEnabled(enabled);
    // Unscheduling first keeps a repeated enable from running into a timer that is already set.
    unschedule(S2D_SCHEDULE(WyText::toggleCaret));
    if (enabled) schedule(S2D_SCHEDULE(WyText::toggleCaret), kCaretInterval);
}

void WyText::toggleCaret(float) { m_bCaretPhase = !m_bCaretPhase; }

void WyText::draw() {
    WyNode::draw();
    for (scene2d::Ref* run : m_pRuns->items()) static_cast<WyTextAtlas*>(run)->draw();
    // The caret shows only while the control is touchable, is being typed into and is in the
    // visible half of its blink.
    if (!getIsTouchEnabled() || !m_bInputting || !m_bCaretPhase) return;
    const float cs = contentScale();
    const float height = m_nLineHeight ? float(m_nLineHeight) : kEmptyCaretHeight;
    WyDraw::drawLine(Point(m_pen.x / cs, m_pen.y / cs), Point(m_pen.x / cs, (m_pen.y - height) / cs), kCaretColour,
                     kCaretWidth);
}

// ---- Typing

void WyText::touchesBegan(scene2d::TouchSet* touches) {
    // A new touch starts without a press, so one left from an earlier touch cannot open the
    // keyboard.
    m_bPressed = false;
    if (!getIsVisible()) return;
    scene2d::Touch* touch = touches ? touches->first() : nullptr;
    if (touch && isClipEnabled()) {
        // Remembered so that touchesMoved can tell how far the container has scrolled since the
        // press.
        m_pressClipOrigin = getClipRect().origin;
        m_bPressed = isTouchInClip(touch);
    }
    WyNode::touchesBegan(touches);
}

void WyText::touchesMoved(scene2d::TouchSet* touches) {
    if (m_bPressed && isClipEnabled()) {
        const Point now = getClipRect().origin;
        // A swipe is not a tap: a shift of 10 on either axis still keeps the press, 11 ends it,
        // and lifting the finger then does not open the keyboard.
        if (std::fabs(now.x - m_pressClipOrigin.x) > kScrollSlop ||
            std::fabs(now.y - m_pressClipOrigin.y) > kScrollSlop) {
            m_bPressed = false;
        }
    }
    WyNode::touchesMoved(touches);
}

void WyText::touchesEnded(scene2d::TouchSet* touches) {
    // Without a press the event stops here and does not reach the base class either.
    if (!m_bPressed) return;
    scene2d::Touch* touch = touches ? touches->first() : nullptr;
    if (touch && isClipEnabled() && isTouchInClip(touch) && !m_bInputting) {
        attachWithIME();
        // The tap is used up, so the base class below gets an empty set.
        touches->clear();
    }
    WyNode::touchesEnded(touches);
    m_bPressed = false;
}

bool WyText::canAttachWithIME() {
    // The same flag guards attaching and detaching; while it is false, typing can neither start
    // here nor end. insertText sets it once a text is accepted.
    if (!s_can_detach_input) return false;
    // The box is told before the flag changes, so isInputting still gives false during this call.
    if (m_pOwnerBox) m_pOwnerBox->onTextControlBeginInput();
    m_bInputting = true;
    return true;
}

bool WyText::canDetachWithIME() {
    if (!s_can_detach_input) return false;
    // As at the start, the box is told first and still sees isInputting as true.
    if (m_pOwnerBox) m_pOwnerBox->onTextControlEndInput();
    m_bInputting = false;
    return true;
}

bool WyText::attachWithIME() {
    // The keyboard is touched only after the base class has accepted the attachment.
    if (!scene2d::TextInputDelegate::attachWithIME()) return false;
    if (scene2d::GLView* view = scene2d::Director::getInstance()->getGLView()) {
        view->setKeyboardType(m_keyboardType);
        view->setReturnKeyType(m_returnKeyType);
        view->setKeyboardShown(true);
    }
    return true;
}

bool WyText::detachWithIME() {
    if (!scene2d::TextInputDelegate::detachWithIME()) return false;
    if (scene2d::GLView* view = scene2d::Director::getInstance()->getGLView()) view->setKeyboardShown(false);
    return true;
}

void WyText::insertText(const char* text, int length) {
    if (!text) return;
    // Scripts reach this with any length: only the bytes that are there, none for a negative one.
    const int bytes = length > 0 ? static_cast<int>(strnlen(text, static_cast<std::size_t>(length))) : 0;
    const WyString typed(text, bytes);
    const unsigned n = _calcCharCount(typed.getData());
    // All or nothing: with 9998 of 10000 used, a text counting 3 is dropped whole, not cut to 2.
    if (m_nCharCount + n > m_nMaxCharCount) return;
    // Asked before the count changes, so a refused text leaves no trace in it.
    if (m_pOwnerBox && m_pOwnerBox->onTextControlInsertText(typed.getData(), bytes)) return;
    m_nCharCount += n;
    s_can_detach_input = true;
    // The box's addText may reach back into this control; hold it for the call.
    scene2d::RefPtr<WyText> hold(this);
    if (m_pOwnerBox) {
        m_pOwnerBox->appendTypedText(typed.getData());
    } else {
        addNormalText(typed.getData(), kTypedColour);
    }
}

void WyText::deleteBackward() {
    // The text to shorten is kept by the box, so without one there is nothing to delete from.
    if (!m_pOwnerBox) return;
    // A copy, because clear below empties the box's own text while these bytes are still needed.
    const WyString plain = m_pOwnerBox->getPlainText();
    int end = plain.length();
    if (end == 0) return;
    const char* bytes = plain.getData();
    // Steps back over UTF-8 continuation bytes to the start of the last character, so that it goes
    // as a whole. For 61 C3 A9 the index moves from 2 to 1, and the prefix keeps the single byte
    // 61.
    int last = end - 1;
    while (last > 0 && (static_cast<unsigned char>(bytes[last]) & 0xC0) == 0x80) --last;
    clear();
    // The only character was deleted, and clear has already left everything empty.
    if (last == 0) return;
    const WyString prefix(bytes, last);
    m_pOwnerBox->replaceTypedText(prefix.getData());
    // Setting the text clears the control again, so the count comes after it.
    m_nCharCount = _calcCharCount(prefix.getData());
}

}  // namespace WyEngine
