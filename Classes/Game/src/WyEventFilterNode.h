// The tutorial's full-screen filter: a frameless window that blocks every touch on it except those
// inside one pass-through rectangle, with an arrow and a text panel pointing at that rectangle.
#pragma once
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyWindow.h"

class WyAnimation;

namespace WyEngine {

class WyEventFilterNode : public WyWindow {
public:
    enum : int {
        kArrowAnimationGroup = 7160,  // + side for sides 0-2; side 3 and above use 7162 (side 3 mirrored)
        // The panel's text box, in design units.
        kPanelTextWidth = 150,
        kPanelTextHeight = 40,
        kPanelTextX = 10,
    };
    enum : uint8_t {
        kSideBelow = 0,
        kSideAbove = 1,
        kSideRight = 2,
        kSideLeft = 3,
    };

    // Autoreleased; null when init fails.
    static WyEventFilterNode* node();

    // A window without frame, close button or auto close, never announced as a window on stage.
    bool init() override;
    // Engine points in the node's own coordinates.
    void unFilterRect(const scene2d::Rect& rect) { m_unFilterRect = rect; }
    const scene2d::Rect& getUnFilterRect() const { return m_unFilterRect; }
    // rect in design units; side: where the arrow stands. The panel shows the text as markup in
    // colour 3.
    void showGuideTitle(const char* text, const scene2d::Rect& rect, uint8_t side);

    // Null until a guide is shown, or once the node's children were taken away.
    WyNode* getArrowNode() const { return shown(m_pArrow); }
    WyNode* getPanel() const { return shown(m_pPanel); }
    WyAnimation* getArrowAnimation() const;

    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;
    void touchesCancelled(scene2d::TouchSet* touches) override;

private:
    void filter(scene2d::TouchSet* touches);
    WyNode* shown(WyNode* child) const;

    scene2d::Rect m_unFilterRect;
    WyAnimationNode* m_pArrow = nullptr;  // children, held by the node; compared, not used, once gone
    WyNode* m_pPanel = nullptr;
};

}  // namespace WyEngine
