// A modal panel: a nine-patch frame, an optional title, a close button and a back button. While
// visible it swallows every touch that reaches it; a touch that ends outside it may close it.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyTile;
class WyPoint9Atlas;

namespace WyEngine {

class WyButton;

class WyWindow : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyWindow)

public:
    enum : int {
        kButtonZOrder = 98,  // close and back buttons lie above the window's content
    };
    // Height of the title band and the buttons' distance from the top edge, in design units.
    static constexpr float kTitleBand = 28.0f;
    static constexpr float kButtonInset = 16.0f;

    static WyWindow* window();

    WyWindow();
    ~WyWindow() override;

    // Needs the close and back images under kernal/; false when one is missing.
    bool init() override;
    // Lays out the buttons, the title and the frame for the new size.
    void setContentSize(const scene2d::Size& size) override;
    // Straight on a scene's UI node, the window is announced to the host as on stage.
    void onEnter() override;
    // Fires the close selector, then the close script handler.
    void onExit() override;
    // Keeps the close and back buttons.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The frame, then the title; nothing when the frame is hidden.
    void draw() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;
    void touchesCancelled(scene2d::TouchSet* touches) override;
    void registerWithTouchDispatcher() override;

    void setCloseButtonVisibled(bool visible);
    void setBackButtonVisibled(bool visible);
    void setCloseButtonSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    void setBackButtonSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    void setFrameVisibled(bool visible) { m_bFrameVisible = visible; }
    void setAutoCloseOnTouchSpace(bool autoClose) { m_bAutoCloseOnTouchSpace = autoClose; }
    // Whether coming on stage straight on a scene's UI node announces the window (the default). A
    // window the stack slides or zooms in is announced when its animation ends instead.
    void setAnnouncedOnStage(bool announced) { m_bAnnouncedOnStage = announced; }
    void setSelectorOnClose(scene2d::Ref* target, scene2d::NodeFn selector);
    void setSelectorOnTouched(scene2d::Ref* target, scene2d::NodeFn selector);
    void luaSetSelectorOnClose(int handler);
    void luaSetSelectorOnTouched(int handler);
    // Forgets every selector of the window and its buttons that targets `target` (an owner that
    // goes away while the window lives on).
    void clearSelectorsForTarget(scene2d::Ref* target);

    // "MarkerFelt-Wide", 18 x content scale x uiScale.x, white.
    void setTitle(const char* text);
    void setTitle(const char* text, const char* fontName, float size);
    void setTitle(const char* text, const char* fontName, float size, const scene2d::Color4B& colour);
    void setTitleWithImage(const char* file);
    void setTitleWithImage(const char* file, const scene2d::Rect& rect);

    // The close button's default action: leave the parent.
    void onCloseButtonClicked(scene2d::Node* button);

    WyButton* getCloseButton() const { return m_pCloseButton; }
    WyButton* getBackButton() const { return m_pBackButton; }
    bool isAutoCloseOnTouchSpace() const { return m_bAutoCloseOnTouchSpace; }
    bool isFrameVisible() const { return m_bFrameVisible; }
    WyPoint9Atlas* getFrame() const { return m_pFrame.get(); }
    WyTile* getTitle() const { return m_pTitle.get(); }

private:
    void layoutTitle();

    bool m_bAutoCloseOnTouchSpace = true;
    bool m_bFrameVisible = true;
    bool m_bAnnouncedOnStage = true;
    WyHandler m_close;
    WyHandler m_touched;
    // Children of the window, which holds them.
    WyButton* m_pCloseButton = nullptr;
    WyButton* m_pBackButton = nullptr;
    scene2d::RefPtr<WyTile> m_pTitle;
    scene2d::RefPtr<WyPoint9Atlas> m_pFrame;
};

}  // namespace WyEngine
