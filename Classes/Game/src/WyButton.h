// A pressable widget: background image, optional pressed image, a title (image or rendered text)
// and an optional underline. A touch that begins and ends inside its touch rectangle within 0.8 s
// is a click, reported to a target object and then to a script handler.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyTile;

namespace WyEngine {

class WyButton : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyButton)

public:
    // A press held longer than this does not click.
    static constexpr float kPressExpiry = 0.8f;
    // Inside a scroll container a press ends when the button moves further than this.
    static constexpr float kScrollSlop = 10.0f;

    static WyButton* button();

    WyButton();
    ~WyButton() override;

    bool init() override;

    // A null file only removes the current picture of that kind.
    void setBackgroundImage(const char* file);
    void setBackgroundImage(const char* file, const scene2d::Rect& rect);
    void setSelectedImage(const char* file);
    void setSelectedImage(const char* file, const scene2d::Rect& rect);
    void setTitle(const char* imageFile);
    void setTitle(const char* imageFile, const scene2d::Rect& rect);
    void setTitle(const char* text, const char* fontName, float size);
    void setTitle(const char* text, const char* fontName, float size, const scene2d::Color4B& colour);

    void setSelectorOnButtonClicked(scene2d::Ref* target, scene2d::NodeFn selector);
    void luaSetSelectorOnClicked(int handler);
    // Forgets the click selector when it targets `target`.
    void clearSelectorForTarget(scene2d::Ref* target);

    void setUnderlineVisibled(bool visible) { m_bUnderlineVisible = visible; }
    void setTouchRectScale(float sx, float sy);
    void getRectWithTouchScale(scene2d::Rect& rect) const;

    void clearTouchStatus(float dt);
    bool isPressed() const { return m_bPressed; }

    WyTile* getBackgroundTile() const { return m_pBackground.get(); }
    WyTile* getSelectedTile() const { return m_pSelected.get(); }
    WyTile* getTitleTile() const { return m_pTitle.get(); }
    const scene2d::Color4B& getTitleColor() const { return m_titleColor; }
    int getClickHandler() const { return m_click.getScriptHandler(); }

    void draw() override;
    void registerWithTouchDispatcher() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;

private:
    bool setPicture(scene2d::RefPtr<WyTile>& slot, const char* file, const scene2d::Rect* rect,
                    scene2d::Rect& usedRectPts);
    bool touchInside(scene2d::Touch* touch) const;

    bool m_bPressed = false;
    WyHandler m_click;
    scene2d::Color4B m_titleColor{255, 255, 255, 255};
    scene2d::RefPtr<WyTile> m_pBackground;
    scene2d::RefPtr<WyTile> m_pSelected;
    scene2d::RefPtr<WyTile> m_pTitle;
    bool m_bUnderlineVisible = false;
    float m_fTouchScaleX = 1, m_fTouchScaleY = 1;
    scene2d::Point m_pressPosition;
};

}  // namespace WyEngine
