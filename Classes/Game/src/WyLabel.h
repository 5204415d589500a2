// A line of text rendered once into a texture, drawn with a colour and an optional shadow one point
// to the left.
#pragma once
#include "Game/src/WyNode.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

namespace scene2d {
class Texture2D;
}

namespace WyEngine {

class WyLabel : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyLabel)

public:
    // Null when the text cannot be rendered.
    static WyLabel* labelWithStringFont(const char* text, const char* fontName, float size);

    WyLabel();
    ~WyLabel() override;

    // False for a null text or font, or a text that cannot be rendered. An empty text gives size 0.
    bool initWithString(const char* text, const char* fontName, float size);
    // Re-renders only when the text changes; null does nothing.
    void setText(const char* text);
    const char* getText() const { return m_text.getData(); }
    void setColor(const scene2d::Color4B& colour) { m_color = colour; }
    const scene2d::Color4B& getColor() const { return m_color; }
    // A shadow colour with alpha 0 means no shadow.
    void setDoubleRenderWithColor(const scene2d::Color4B& colour) { m_shadowColor = colour; }
    const scene2d::Color4B& getShadowColor() const { return m_shadowColor; }

    scene2d::Texture2D* getTexture() const { return m_pTexture.get(); }
    // Texture draws made by draw() so far (tests count the shadow pass).
    int getTextureDrawCount() const { return m_nDrawCount; }
    float getFontSize() const { return m_fFontSize; }
    const char* getFontName() const { return m_fontName.getData(); }

    void draw() override;

private:
    bool render();

    WyString m_text;
    WyString m_fontName;
    scene2d::RefPtr<scene2d::Texture2D> m_pTexture;
    float m_fFontSize = 0;
    scene2d::Color4B m_color{255, 255, 255, 255};
    scene2d::Color4B m_shadowColor{0, 0, 0, 0};
    int m_nDrawCount = 0;
};

}  // namespace WyEngine
