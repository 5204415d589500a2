// A framed tip box with a rich-text message above a grid of buttons in two columns. It reports the
// chosen button's index (1024 when it closes without a choice) as its own tag to a return selector,
// and runs a script handler on every close. It keeps every touch from what lies below it while it
// is shown, and it is never picked up like other drag nodes.
#pragma once
#include <vector>

#include "Game/src/WyDragNode.h"
#include "Game/src/WyHandler.h"
#include "WyString.h"

namespace WyEngine {
class WyTextBox;
}

class TipWindow : public WyEngine::WyDragNode {
public:
    enum : int {
        kNoChoiceTag = 1024,  // the tip's tag when it closes without a choice
    };
    // Layout in design units.
    static constexpr float kWidth = 130;
    static constexpr float kHeight = 140;  // above the buttons
    static constexpr float kMargin = 10;
    static constexpr float kRowGap = 2;
    static constexpr float kTextHeight = 120;
    static constexpr const char* kFrameImage = "frame.png";        // under kernal/
    static constexpr const char* kFrameDescription = "frame.txt";  // under kernal/
    static constexpr const char* kButtonImage = "img/btn0120.png";
    static constexpr const char* kButtonPressedImage = "img/btn0121.png";

    // Autoreleased and initialised; null when init fails.
    static TipWindow* newWindow();

    TipWindow();
    ~TipWindow() override;

    // Needs the frame files; 130 x 140 design units, centred on the window, touches on.
    bool init() override;
    // The first call makes the message's text box; later calls replace its text.
    void setContent(const char* text);
    // Button i gets title i and tag i, left column for even i, right for odd, from the top row
    // down. Only the first `count` titles are used, and never more than there are.
    void setBtnList(const std::vector<WyString>& titles, int count);
    void setReturnSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    void luaSetReturnSelector(int handler) { m_return.setScriptHandler(handler); }
    void setOutSpaceClose(bool close) { m_bOutSpaceClose = close; }

    // The buttons' click selector: reports the button's tag and closes the tip.
    void onClickedBtn(scene2d::Node* button);
    // Straight on a scene's UI node, the tip is announced to the host as on stage.
    void onEnter() override;
    void onExit() override;

    // The tip takes every touch while shown; none starts a drag.
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;
    void touchesCancelled(scene2d::TouchSet* touches) override;

    WyEngine::WyTextBox* getTextBox() const { return m_pTextBox; }
    // The design-unit height the buttons take at the bottom.
    int getContentOffset() const { return m_nContentOffset; }
    bool isOutSpaceClose() const { return m_bOutSpaceClose; }
    int getReturnHandler() const { return m_return.getScriptHandler(); }

private:
    // The return selector, taken out so that it runs at most once.
    void report();

    WyEngine::WyTextBox* m_pTextBox = nullptr;  // a child of the tip, which holds it
    int m_nContentOffset = 0;
    WyEngine::WyHandler m_return;
    bool m_bOutSpaceClose = false;
};
