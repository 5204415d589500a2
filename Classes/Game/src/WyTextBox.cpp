/*
 * Wraps one text control in a scroll box and keeps a plain-text copy of what the box was given.
 * Text enters through setText, addText and addLine, which hand it to the parser delegate if one is
 * set and to the control as a plain run otherwise, then regrow the scroll extent and update the
 * copy. The control calls back through the onTextControl methods and the typed-text pair, which
 * pass typing to the input delegate and the script handlers. A successful init must come before
 * the text methods, since they use the control that it creates.
 */
#include "Game/src/WyTextBox.h"

#include "Game/src/DesignScale.h"
#include "WyDetectLog.h"
#include "scene2d/Director.h"
#include "scene2d/ScriptEngine.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyTextBox)

namespace {
const char* const kTracePath = "Classes/Game/src/WyTextBox";
const char* const kDefaultFont = "MarkerFelt-Wide";
constexpr float kDefaultFontPoints = 13;
const Color4B kTypedColour(255, 255, 255, 255);
}  // namespace

WyTextBox* WyTextBox::boxWithWidthHeight(unsigned width, unsigned height) {
    WyTextBox* box = new WyTextBox();
    // The pool takes the box before setup runs, so a failed setup can return null without a
    // release.
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

WyTextBox* WyTextBox::boxWithWidthHeightFont(unsigned width, unsigned height, const char* fontName, float size) {
    WyTextBox* box = new WyTextBox();
    box->autorelease();
    return box->initWithWidthHeightFont(width, height, fontName, size) ? box : nullptr;
}

WyTextBox::WyTextBox() = default;

WyTextBox::~WyTextBox() {
    // A script may still hold the control after the box is gone.
    if (m_pText) m_pText->setOwnerBox(nullptr);
}

bool WyTextBox::initWithWidthHeight(unsigned width, unsigned height) {
    const float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    // With a content scale of 2 and a width factor of 1.5 the font size is 2 x 13 x 1.5 = 39.
    return initWithWidthHeightFont(width, height, kDefaultFont, cs * kDefaultFontPoints * getUIScale().x);
}

bool WyTextBox::initWithWidthHeightFont(unsigned width, unsigned height, const char* fontName, float size) {
    // The call names the base class because the plain name would reach the override above, which
    // calls back into this method without end.
    if (!WyScrollBox::initWithWidthHeight(width, height)) return false;
    // The extent starts at the visible size, and resetContentSize grows it from there.
    setContentSize(Size(float(width), float(height)));
    setIncreaseRender(false);
    auto* text = new WyText();
    if (!text->initWithWidthFont(width, fontName, size)) {
        // The control is not yet a child, so the reference from new is the one to give back.
        text->release();
        return false;
    }
    text->setOwnerBox(this);
    text->setPosition(Point(0, float(height)));
    addChild(text);
    text->release();  // the content node holds it
    // Set once the control is in place, so the destructor of a box whose setup failed finds null
    // here.
    m_pText = text;
    setScrollHorizontal(false);
    return true;
}

bool WyTextBox::getIsInputing() const { return m_pText && m_pText->isInputting(); }

void WyTextBox::stopInput() {
    if (m_pText) m_pText->detachWithIME();
}

void WyTextBox::setInputEnabled(bool enabled) {
    if (m_pText) m_pText->setIsTouchEnabled(enabled);
    // Either value drops the parser delegate, so a caller that wants markup sets the delegate
    // after this call.
    m_pParserDelegate = nullptr;
}

void WyTextBox::setMaxCharCount(unsigned count) { m_pText->setMaxCharCount(count); }
unsigned WyTextBox::getMaxCharCount() const { return m_pText->getMaxCharCount(); }
unsigned WyTextBox::getCharCount() const { return m_pText->getCharCount(); }
void WyTextBox::setKeyboardType(WyKeyboardType type) { m_pText->setKeyboardType(type); }
WyKeyboardType WyTextBox::getKeyboardType() const { return m_pText->getKeyboardType(); }
void WyTextBox::setReturnKeyType(WyReturnKeyType type) { m_pText->setReturnKeyType(type); }
WyReturnKeyType WyTextBox::getReturnKeyType() const { return m_pText->getReturnKeyType(); }

void WyTextBox::setText(const char* text, const Color4B& colour) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 128);
    if (!text) return;
    const WyString copy(text);  // the text may be this box's own plain text, which clearing empties
    if (m_pParserDelegate) {
        m_pParserDelegate->setText(this, copy.getData());
    } else {
        m_pText->clear();
        m_pText->addNormalText(copy.getData(), colour);
    }
    resetContentSize();
    // Stored after the control is cleared, because that clear would empty a copy stored earlier.
    m_plainText = copy;
    // Runs last, so a script that reads the box's text finds the new one. The argument 1 marks a
    // replacement, where addText sends 0 for an append.
    if (const int handler = getScriptHandler()) scene2d::ScriptEngineManager::runHandler(handler, 1, copy.getData());
}

void WyTextBox::addText(const char* text, const Color4B& colour) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 149);
    if (!text) return;
    // Copied first, so the box's own text can be appended to itself: "ab" becomes "abab".
    const WyString copy(text);
    if (m_pParserDelegate) {
        m_pParserDelegate->addText(this, copy.getData());
    } else {
        m_pText->addNormalText(copy.getData(), colour);
    }
    resetContentSize();
    m_plainText += copy;
    if (const int handler = getScriptHandler()) scene2d::ScriptEngineManager::runHandler(handler, 0, copy.getData());
}

// The break goes before the line, not after it: "a" followed by addLine("b") gives "a\nb", and a
// first line in an empty box starts with a break. A parser delegate gets the line without the
// break, while the plain copy has it.
void WyTextBox::addLine(const char* text, const Color4B& colour) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 167);
    if (!text) return;
    const WyString copy(text);
    if (m_pParserDelegate) {
        m_pParserDelegate->addLine(this, copy.getData());
    } else {
        m_pText->addNormalText("\n", colour);
        m_pText->addNormalText(copy.getData(), colour);
    }
    resetContentSize();
    m_plainText += "\n";
    m_plainText += copy;
}

void WyTextBox::clear() {
    m_pText->clear();
    resetContentSize();
}

// Keeps the width. An extent of 200 x 100 becomes 200 x 260 for text 260 high, and stays so when
// later text is 40 high.
void WyTextBox::resetContentSize() {
    const float height = float(m_pText->getTextHeight());
    const Size extent = getContentSize();
    if (height > extent.height) setContentSize(Size(extent.width, height));
}

void WyTextBox::luaSetSelectorOnBeginInput(int handler) { m_beginInput.setScriptHandler(handler); }
void WyTextBox::luaSetSelectorOnEndInput(int handler) { m_endInput.setScriptHandler(handler); }
void WyTextBox::luaSetSelectorOnInsertText(int handler) { m_insertText.setScriptHandler(handler); }

void WyTextBox::onTextControlBeginInput() {
    if (m_pInputDelegate) m_pInputDelegate->onTextBoxBeginInput(this);
    m_beginInput.runScript(getTag());
}

void WyTextBox::onTextControlEndInput() {
    if (m_pInputDelegate) m_pInputDelegate->onTextBoxEndInput(this);
    m_endInput.runScript(getTag());
}

// The script handler is told first, even of text that the delegate then refuses. Its result is not
// used: without a delegate the answer is false and the text is accepted.
bool WyTextBox::onTextControlInsertText(const char* text, int length) {
    m_insertText.runScript(getTag(), length, text);
    return m_pInputDelegate && m_pInputDelegate->onTextBoxInsertText(this, text, length);
}

void WyTextBox::onTextControlLinkClicked(WyButton* button) {
    if (m_pParserDelegate) m_pParserDelegate->onScriptButtonClicked(button);
}

// Typing takes the same path as text set by code, so the extent, the plain copy and the script
// handler follow it.
void WyTextBox::appendTypedText(const char* text) { addText(text, kTypedColour); }

void WyTextBox::replaceTypedText(const char* text) { setText(text, kTypedColour); }

}  // namespace WyEngine
