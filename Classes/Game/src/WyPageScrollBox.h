// A scroll box whose children are pages of one size laid side by side: a drag snaps to a page
// boundary on release (no inertia) and reports a move to the previous or next page. It remembers
// which pages have not been shown yet.
#pragma once
#include <vector>

#include "Game/src/WyHandler.h"
#include "Game/src/WyScrollBox.h"
#include "scene2d/Array.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

class WyPageHint;
class WyPageScrollBox;

// Hears moves to the previous and next page; not retained by the box.
class WyPageScrollBoxDelegate {
public:
    virtual void onPageScrollBoxScrollToPrevious(WyPageScrollBox* box);
    virtual void onPageScrollBoxScrollToNext(WyPageScrollBox* box);

protected:
    ~WyPageScrollBoxDelegate() = default;
};

class WyPageScrollBox : public WyScrollBox {
    WY_DECLARE_RUNTIME_CLASS(WyPageScrollBox)

public:
    // A drag further than this share of a page moves one page on.
    static constexpr float kPageTurnShare = 0.25f;

    // Autoreleased and initialised; null when initWithWidthHeight fails.
    static WyPageScrollBox* boxWithWidthHeight(unsigned width, unsigned height);

    WyPageScrollBox();
    ~WyPageScrollBox() override;

    // The scroll box's initialisation, then the page size is the viewport.
    bool initWithWidthHeight(unsigned width, unsigned height) override;
    virtual const scene2d::Size& getPageSize() const { return m_pageSize; }
    virtual void setPageSize(const scene2d::Size& size) { m_pageSize = size; }
    virtual WyPageScrollBoxDelegate* getDelegate() const { return m_pDelegate; }
    virtual void setDelegate(WyPageScrollBoxDelegate* delegate) { m_pDelegate = delegate; }

    // The children of the content node.
    int getPageCount();
    // The offset on the scroll axis over the page size, both truncated; 0 when the page size on
    // that axis is below 1.
    int getPageIndex() const;

    // True (not shown yet) for a page beyond the flags.
    bool isPageFirstTimeSelected(unsigned index) const;
    void setPageIndexSelected(unsigned index, bool firstTime);
    // The page counts as not shown again.
    void canclePageSelectedFlag(unsigned index) { setPageIndexSelected(index, true); }
    unsigned getPageFlagCount() const { return unsigned(m_pFlags->count()); }

    // Called with (box tag).
    void luaSetSelectorOnScrollToPrevious(int handler) { m_previous.setScriptHandler(handler); }
    void luaSetSelectorOnScrollToNext(int handler) { m_next.setScriptHandler(handler); }
    int getScrollToPreviousHandler() const { return m_previous.getScriptHandler(); }
    int getScrollToNextHandler() const { return m_next.getScriptHandler(); }

    // Adding grows the flags (new pages not shown yet); the first page counts as shown.
    void addChild(WyNode* child) override;
    void addChild(WyNode* child, int z) override;
    void addChild(WyNode* child, int z, int tag) override;
    using WyScrollBox::addChild;
    // Drops the flag of the page at the node's place on the scroll axis.
    void removeChild(WyNode* child, bool cleanup) override;
    using WyScrollBox::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void touchesBegan(scene2d::TouchSet* touches) override;
    void touchesEnded(scene2d::TouchSet* touches) override;
    void touchesCancelled(scene2d::TouchSet* touches) override;

    // The page hints bound to the box; they forget it when it goes.
    void attachHint(WyPageHint* hint);
    void detachHint(WyPageHint* hint);

private:
    scene2d::Size m_pageSize;
    WyPageScrollBoxDelegate* m_pDelegate = nullptr;
    scene2d::Point m_touchStart;
    scene2d::Point m_startOffset;
    WyHandler m_previous;
    WyHandler m_next;
    scene2d::RefPtr<scene2d::Array> m_pFlags;  // WyNumber<bool>: true = not shown yet
    std::vector<WyPageHint*> m_hints;
};

}  // namespace WyEngine
