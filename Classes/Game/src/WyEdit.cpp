/*
 * Turns keyboard input into rendered text: a tap inside the field attaches it to text input and
 * raises the keyboard, insertText and deleteBackward edit the string, and setContentText renders
 * it again and recounts its characters. draw works from those results, so text, texture and count
 * have to change together. The shared flag s_can_detach_input, refreshed by edits, keeps input on
 * a field with too few characters: while it is false, attaching and detaching are refused. The
 * delegate and script handlers may remove the field, hence the references held around those calls.
 */
#include "Game/src/WyEdit.h"

#include <cmath>
#include <cstring>

#include "Game/src/DesignScale.h"
#include "Game/src/WyScissor.h"
#include "WyDraw.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Texture2D.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyEdit)

namespace {

// The top two bits decide: 0xA9 gives 0x80 and continues a character, 0xC3 gives 0xC0 and starts
// one.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Null when the text cannot be rendered (an empty text included).
scene2d::RefPtr<scene2d::Texture2D> renderText(const char* text, const WyString& font, unsigned size) {
    if (!text || !*text) return nullptr;
    auto texture = scene2d::adoptRef(new scene2d::Texture2D());
    if (!texture->initWithText(text, font.getData(), static_cast<float>(size))) return nullptr;
    texture->setSmoothFiltering(true);
    return texture;
}

}  // namespace

unsigned _calcCharCount(const char* text) {
    if (!text) return 0;
    unsigned count = 0;
    for (const char* p = text; *p; ++p)
        if (!isContinuationByte(*p)) ++count;
    return count;
}

WyEdit* WyEdit::edit() {
    WyEdit* e = new WyEdit();
    e->autorelease();
    return e->init() ? e : nullptr;
}

WyEdit* WyEdit::editWithFont(const char* font, float size) {
    WyEdit* e = new WyEdit();
    e->autorelease();
    return e->initWithFont(font, size) ? e : nullptr;
}

WyEdit::WyEdit() = default;

WyEdit::~WyEdit() {
    if (m_bInputting) {
        // The flag is shared, so left false it would make other fields refuse to attach after this
        // one is gone.
        s_can_detach_input = true;
        if (scene2d::GLView* view = scene2d::GLView::shared()) view->setKeyboardShown(false);
    }
    // Typing after the field is gone must not reach it.
    scene2d::TextInput::getInstance()->forget(this);
}

bool WyEdit::init() {
    const float size = getUIScale().x * 18 * scene2d::Director::getInstance()->getContentScaleFactor();
    return initWithFont("MarkerFelt-Wide", size);
}

bool WyEdit::initWithFont(const char* font, float size) {
    if (!WyNode::init()) return false;
    m_fontName = WyString(font);
    // The step through unsigned gives a size above 255 a defined result, wrapped modulo 256; 27.9
    // becomes 27.
    m_nFontSize = static_cast<uint8_t>(static_cast<unsigned>(size));
    m_pMaskTexture = renderText("*", m_fontName, m_nFontSize);
    setIsTouchEnabled(true);
    return true;
}

void WyEdit::setContentText(const char* text) {
    if (!text || m_contentText == text) return;
    m_pContentTexture = nullptr;
    // An empty text gives no texture, and with a count of 0 draw then shows the placeholder.
    m_pContentTexture = renderText(text, m_fontName, m_nFontSize);
    m_contentText = WyString(text);
    m_nCharCount = _calcCharCount(text);
}

void WyEdit::setPlaceHolder(const char* text) {
    if (!text) return;
    m_pPlaceHolderTexture = renderText(text, m_fontName, m_nFontSize);
}

bool WyEdit::canAttachWithIME() {
    if (!s_can_detach_input) return false;
    scene2d::RefPtr<WyEdit> hold(this);
    if (m_pDelegate) m_pDelegate->onEditBeginInput(this);
    m_beginInput.runScript(getTag());
    // Set after the handlers, so getIsInputing() is still false while they run; canDetachWithIME
    // clears it before its own.
    m_bInputting = true;
    return true;
}

bool WyEdit::canDetachWithIME() {
    if (!s_can_detach_input) return false;
    scene2d::RefPtr<WyEdit> hold(this);
    m_bInputting = false;
    if (m_pDelegate) m_pDelegate->onEditEndInput(this);
    m_endInput.runScript(getTag());
    return true;
}

bool WyEdit::attachWithIME() {
    if (!scene2d::TextInputDelegate::attachWithIME()) return false;
    if (scene2d::GLView* view = scene2d::GLView::shared()) {
        view->setKeyboardType(m_keyboardType);
        view->setReturnKeyType(m_returnKeyType);
        view->setKeyboardShown(true);
    }
    return true;
}

bool WyEdit::detachWithIME() {
    if (!scene2d::TextInputDelegate::detachWithIME()) return false;
    if (scene2d::GLView* view = scene2d::GLView::shared()) view->setKeyboardShown(false);
    return true;
}

void WyEdit::insertText(const char* text, int length) {
    // Only the bytes that are there: a length beyond the text stops at its end.
    const int taken = (text && length > 0) ? static_cast<int>(strnlen(text, static_cast<size_t>(length))) : 0;
    const WyString s(text, taken);
    const bool newline = s.find("\n") >= 0;
    // The newline counts too: at 10 of 10 characters a return makes 11, which is why the branch
    // for too many also closes the field.
    const unsigned n = _calcCharCount(s.getData()) + m_nCharCount;

    // The handlers may remove the field.
    scene2d::RefPtr<WyEdit> hold(this);
    if (n > m_nMaxCharCount) {
        if (newline) detachWithIME();
        return;
    }
    // Must be current before detachWithIME below, which is refused while it is false.
    s_can_detach_input = n >= m_nMinCharCount;
    if (newline && n < m_nMinCharCount) return;
    // In number mode the return key's "\n" is no digit either: it neither closes nor adds.
    if (m_bNumberOnly && !(s.getData()[0] >= '0' && s.getData()[0] <= '9')) return;
    m_insertText.runScript(getTag(), taken, s.getData());
    // The script has been told by now; true from the delegate rejects the text, so it is neither
    // added nor closes the field.
    if (m_pDelegate && m_pDelegate->onEditInsertText(this, s.getData(), taken)) return;
    // A text holding a newline closes the field and none of it is added.
    if (!newline) {
        WyString longer(m_contentText);
        longer.append(s);
        setContentText(longer.getData());
    } else {
        detachWithIME();
    }
}

void WyEdit::deleteBackward() {
    if (m_contentText.isEmpty()) return;
    const char* data = m_contentText.getData();
    // Steps back from the last byte to the lead byte, so a whole character goes: for "aé" start is
    // 2, then 1, and "a" is left.
    int start = m_contentText.length() - 1;
    while (start > 0 && isContinuationByte(data[start])) --start;
    if (start == 0) {
        setContentText("");
        m_nCharCount = 0;
    } else {
        setContentText(m_contentText.substr(0, start).getData());
    }
    // Dropping below the minimum keeps input on this field: with a minimum of 2, going from "ab"
    // to "a" sets false.
    s_can_detach_input = m_nCharCount >= m_nMinCharCount;
}

void WyEdit::onEnter() {
    WyNode::onEnter();
    // The timer runs with or without input; draw shows the caret just while m_bInputting is set.
    schedule(S2D_SCHEDULE(WyEdit::visibleFocus), kCaretInterval);
}

void WyEdit::visibleFocus(float) { m_bCaretPhase = !m_bCaretPhase; }

void WyEdit::draw() {
    WyNode::draw();
    const Size& size = getContentSize();
    const float w = size.width, h = size.height;
    const Rect frame(0, 0, w, h);
    // Alpha 0 means no background and no border. The border is opaque at half the colour, 255
    // giving 127.
    if (m_bottomColor.a != 0) {
        const Color4B edge(m_bottomColor.r / 2, m_bottomColor.g / 2, m_bottomColor.b / 2, 255);
        WyDraw::drawPolygon(frame, edge, 2);
        WyDraw::drawRecttangle(frame, m_bottomColor);
    }
    const float maskWidth = m_pMaskTexture ? m_pMaskTexture->getContentSize().width : 0;
    if (m_bPassword && m_nCharCount > 0) {
        // Tested inside the password branch: without a mask texture nothing is drawn, where
        // falling through would show the plain text.
        if (m_pMaskTexture) {
            const float maskHeight = m_pMaskTexture->getContentSize().height;
            for (unsigned i = 0; i < m_nCharCount; ++i)
                WyDraw::drawTextureAtPoint(m_pMaskTexture.get(), Point(i * maskWidth, (h - maskHeight) / 2),
                                           m_fontColor);
        }
    } else if (m_nCharCount > 0 && m_pContentTexture) {
        const Size ts = m_pContentTexture->getContentSize();
        // Text wider than the field keeps its end in view.
        const float x = ts.width > w ? w - ts.width : 0;
        WyDraw::drawTextureAtPoint(m_pContentTexture.get(), Point(x, (h - ts.height) / 2), m_fontColor);
    } else if (m_nCharCount == 0 && m_pPlaceHolderTexture) {
        Color4B faded = m_fontColor;
        faded.a = static_cast<unsigned char>(faded.a * 0.3f);
        WyDraw::drawTextureAtPoint(m_pPlaceHolderTexture.get(),
                                   Point(0, (h - m_pPlaceHolderTexture->getContentSize().height) / 2), faded);
    }
    if (m_bInputting && m_bCaretPhase) {
        float x = 1;
        if (m_bPassword) {
            x = 1 + m_nCharCount * maskWidth;
        } else if (m_pContentTexture) {
            const float tw = m_pContentTexture->getContentSize().width;
            // Follows the end of the text but stops at the right edge: a width of 40 gives 41, 130
            // in a field of 100 gives 100.
            x = tw > w ? w : 1 + tw;
        }
        WyDraw::drawLine(Point(x, 1), Point(x, h - 2), Color4B(0, 0, 255, 255), 2);
    }
}

void WyEdit::visit() {
    // Text wider than the field is cut at its edges, also inside a clipping container.
    WyScissorScope scissor(this);
    WyNode::visit();
}

void WyEdit::registerWithTouchDispatcher() { scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, -128); }

bool WyEdit::touchInside(scene2d::Touch* touch) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(touchToNodeSpace(touch));
}

void WyEdit::touchesBegan(scene2d::TouchSet* touches) {
    m_bPressed = false;
    if (!getIsVisible() || !touches || touches->empty()) return;
    scene2d::Touch* touch = touches->first();
    if (isClipEnabled() && !isTouchInClip(touch)) return;
    if (touchInside(touch)) {
        m_bPressed = true;
        if (isClipEnabled()) m_pressClipOrigin = getClipRect().origin;
    }
    WyNode::touchesBegan(touches);
}

void WyEdit::touchesMoved(scene2d::TouchSet*) {
    if (m_bPressed && isClipEnabled()) {
        const Point now = getClipRect().origin;
        // The limit is exclusive: a clip origin 10 units away keeps the press, 11 ends it, and the
        // release then opens no keyboard.
        if (std::abs(now.x - m_pressClipOrigin.x) > kScrollSlop || std::abs(now.y - m_pressClipOrigin.y) > kScrollSlop)
            m_bPressed = false;
    }
}

void WyEdit::touchesEnded(scene2d::TouchSet* touches) {
    if (!m_bPressed) return;
    if (!touches || touches->empty()) {
        m_bPressed = false;
        return;
    }
    scene2d::RefPtr<WyEdit> hold(this);
    if (touchInside(touches->first())) {
        attachWithIME();
        // Emptied once the tap is used; the base call below gets the set without touches.
        touches->clear();
    }
    WyNode::touchesEnded(touches);
    m_bPressed = false;
}

}  // namespace WyEngine
