// What the check box and the radio button share: a box image, a selected image drawn under it while
// selected, a rendered description to its right, all tinted with one colour, and a press that a
// touch ending inside the widget turns into a flip of the selected flag.
#pragma once
#include "Game/src/WyNode.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

namespace scene2d {
class Texture2D;
}

namespace WyEngine {

class WyToggleNode : public WyNode {
public:
    // Inside a scroll container a press ends when the container's clip origin moves further than
    // this along x or y (the content scrolling under it does not move the clip).
    static constexpr float kClipSlop = 5.0f;

    ~WyToggleNode() override;

    // Touches on, the two standard images.
    bool init() override;

    // Sets the flag and reports the change.
    virtual void onSelect(bool selected) = 0;
    // Sets the flag without a report.
    void setSelect(bool selected) { m_bSelected = selected; }
    bool isSelect() const { return m_bSelected; }
    bool isPressed() const { return m_bPressed; }
    const WyString& getDescribe() const { return m_describe; }
    const scene2d::Color4B& getColor() const { return m_colour; }

    scene2d::Texture2D* getBackgroundTexture() const { return m_pBackground.get(); }
    scene2d::Texture2D* getSelectedTexture() const { return m_pSelected.get(); }
    scene2d::Texture2D* getDescribeTexture() const { return m_pDescribe.get(); }

    void draw() override;
    void registerWithTouchDispatcher() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;

protected:
    WyToggleNode();

    // The picture from the texture cache, aliased; a missing file leaves none.
    void loadBackgroundImage(const char* file);
    void loadSelectedImage(const char* file);
    // Keeps the text and the colour and renders the text (no texture when rendering fails).
    void renderDescribe(const char* text, const char* fontName, float size, const scene2d::Color4B& colour);
    // (background width + description width, background height) in points, 0 for what is missing.
    scene2d::Size toggleSize() const;

private:
    bool touchInside(scene2d::Touch* touch) const;

    scene2d::Color4B m_colour{255, 255, 255, 255};
    scene2d::RefPtr<scene2d::Texture2D> m_pDescribe;
    scene2d::RefPtr<scene2d::Texture2D> m_pBackground;
    scene2d::RefPtr<scene2d::Texture2D> m_pSelected;
    WyString m_describe;
    bool m_bPressed = false;
    bool m_bSelected = false;
    scene2d::Point m_pressOrigin;
};

}  // namespace WyEngine
