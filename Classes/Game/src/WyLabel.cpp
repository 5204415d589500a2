/*
 * Renders a string into a texture and draws that texture in the label's colour. initWithString and
 * setText store the text and call render, which replaces the texture; the content size is then
 * taken from the new texture. A label without a texture draws nothing of its own.
 */
#include "Game/src/WyLabel.h"

#include "WyDetectLog.h"
#include "WyDraw.h"
#include "scene2d/Texture2D.h"

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyLabel)

WyLabel* WyLabel::labelWithStringFont(const char* text, const char* fontName, float size) {
    WyLabel* label = new WyLabel();
    label->autorelease();
    return label->initWithString(text, fontName, size) ? label : nullptr;
}

WyLabel::WyLabel() = default;

WyLabel::~WyLabel() = default;

bool WyLabel::render() {
    m_pTexture = nullptr;
    if (m_text.isEmpty()) return true;
    auto texture = scene2d::adoptRef(new scene2d::Texture2D());
    // The new texture reaches the member only after it has rendered, so a failure leaves the label
    // without one.
    if (!texture->initWithText(m_text.getData(), m_fontName.getData(), m_fFontSize)) return false;
    texture->setSmoothFiltering(true);
    m_pTexture = std::move(texture);
    return true;
}

bool WyLabel::initWithString(const char* text, const char* fontName, float size) {
    if (!text || !fontName || !WyNode::init()) return false;
    m_text = WyString(text);
    m_fFontSize = size;
    m_fontName = WyString(fontName);
    if (m_text.isEmpty()) {
        setContentSize(scene2d::Size(0, 0));
        return true;
    }
    if (!render()) return false;
    setContentSize(m_pTexture->getContentSize());
    return true;
}

void WyLabel::setText(const char* text) {
    WyDetectLogObject trace("Classes/Game/src/WyLabel", __PRETTY_FUNCTION__, 86);
    if (!text || m_text == WyString(text)) return;
    m_text = WyString(text);
    // An empty text renders successfully but gives no texture, hence the second test.
    if (render() && m_pTexture) setContentSize(m_pTexture->getContentSize());
}

void WyLabel::draw() {
    WyNode::draw();
    if (!m_pTexture) return;
    // The shadow goes first so that the text is painted over it.
    if (m_shadowColor.a != 0) {
        WyDraw::drawTextureAtPoint(m_pTexture.get(), scene2d::Point(-1, 0), m_shadowColor);
        ++m_nDrawCount;
    }
    WyDraw::drawTextureAtPoint(m_pTexture.get(), scene2d::Point(0, 0), m_color);
    ++m_nDrawCount;
}

}  // namespace WyEngine
