// The scrolling container of the toolkit: a fixed viewport through which a larger content area is
// dragged with a finger. Everything added to the box lies on an inner content node; the box clips
// drawing to the viewport, hands the viewport down as the clip rectangle, hides children out of
// view, keeps scrolling with inertia after a flick, springs back into range and shows two optional
// scroll bars. Its content size is the scrollable extent, not the viewport.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

class WySlider;

class WyScrollBox : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyScrollBox)

public:
    // The spring back and animated scrolls take this long.
    static constexpr float kScrollDuration = 0.3f;
    // Inertia keeps this share of the velocity from frame to frame.
    static constexpr float kDeceleration = 0.95f;
    // Tag of the scroll moves the box runs on its content node and sliders.
    static constexpr int kScrollActionTag = 0x5C7011;

    // Autoreleased and initialised; null when initWithWidthHeight fails.
    static WyScrollBox* boxWithWidthHeight(unsigned width, unsigned height);

    WyScrollBox();
    ~WyScrollBox() override;

    virtual bool getScrollHorizontal() const { return m_bScrollHorizontal; }
    virtual void setScrollHorizontal(bool scroll) { m_bScrollHorizontal = scroll; }
    virtual bool getScrollVertical() const { return m_bScrollVertical; }
    virtual void setScrollVertical(bool scroll) { m_bScrollVertical = scroll; }
    virtual bool getVisibleHorizontalSlider() const { return m_bHorizontalSliderVisible; }
    virtual void setVisibleHorizontalSlider(bool visible);
    virtual bool getVisibleVerticalSlider() const { return m_bVerticalSliderVisible; }
    virtual void setVisibleVerticalSlider(bool visible);
    virtual const scene2d::Point& getOffset() const { return m_offset; }
    // Clamps the point into range and scrolls there with the 0.3 s move.
    virtual void setOffset(const scene2d::Point& offset);
    virtual unsigned getWidth() const { return m_nWidth; }
    virtual unsigned getHeight() const { return m_nHeight; }
    virtual bool getIncreaseRender() const { return m_bIncreaseRender; }
    virtual void setIncreaseRender(bool increase) { m_bIncreaseRender = increase; }
    // False when the content node cannot be initialised.
    virtual bool initWithWidthHeight(unsigned width, unsigned height);

    // Sets the offset as given (no clamping) and moves content and sliders there.
    void setOffset(const scene2d::Point& offset, bool animated);
    // Stores the point clamped into range; moves nothing. On an axis where the extent is smaller
    // than the viewport a negative point clamps to 0 and any other to extent - viewport (negative).
    void relocateOffset(const scene2d::Point& offset);
    // The per-frame inertia step.
    void deaccelerateScrolling(float dt);

    // The extent.
    const scene2d::Size& getContentSize() const override { return m_extent; }
    // A new extent: both sliders resized at once, then the offset clamped and animated into range.
    void setContentSize(const scene2d::Size& size) override;

    // These act on the content node.
    scene2d::NodeArray* getChildren() override;
    void addChild(WyNode* child) override;
    void addChild(WyNode* child, int z) override;
    void addChild(WyNode* child, int z, int tag) override;
    using WyNode::addChild;
    void removeChild(WyNode* child, bool cleanup) override;
    using WyNode::removeChild;
    void removeChildByTag(int tag, bool cleanup) override;
    WyNode* getChildByTag(int tag) override;
    // Empties the content node, then the extent becomes the viewport again.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit() override;
    void registerWithTouchDispatcher() override;
    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesMoved(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;
    void touchesCancelled(scene2d::TouchSet* touches) override;

    WyNode* getContentNode() const { return m_pContent.get(); }
    WySlider* getHorizontalSlider() const { return m_pHorizontalSlider.get(); }
    WySlider* getVerticalSlider() const { return m_pVerticalSlider.get(); }
    const scene2d::Point& getVelocity() const { return m_velocity; }
    // A drag that began inside the viewport is in progress.
    bool isTouching() const { return m_bTouching; }

protected:
    // Ends the drag without the inertia that the ended handler starts.
    void endTouchWithoutInertia() { m_bTouching = false; }

private:
    bool m_bScrollHorizontal = true;
    bool m_bScrollVertical = true;
    bool m_bHorizontalSliderVisible = false;
    bool m_bVerticalSliderVisible = false;
    scene2d::Point m_offset;
    unsigned m_nWidth = 0;
    unsigned m_nHeight = 0;
    bool m_bIncreaseRender = true;
    scene2d::RefPtr<WyNode> m_pContent;
    scene2d::Point m_lastTouch;
    scene2d::Size m_extent;
    bool m_bTouching = false;
    scene2d::RefPtr<WySlider> m_pHorizontalSlider;
    scene2d::RefPtr<WySlider> m_pVerticalSlider;
    scene2d::Point m_velocity;
};

}  // namespace WyEngine
