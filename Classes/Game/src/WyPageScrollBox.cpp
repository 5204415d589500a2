/*
 * Turns a free drag into page moves and remembers which pages have been shown. touchesBegan
 * records the finger position and the offset; touchesEnded moves the offset to a page boundary,
 * compares it with the recorded one and reports next or previous to the delegate and then to the
 * script handler. The shown flags live in an array indexed by page, grown as children are added
 * and cut as they are removed. Page hints are held as plain pointers, so the box and its hints
 * have to tell each other when one goes.
 */
#include "Game/src/WyPageScrollBox.h"

#include <cmath>

#include "Game/src/WyPageHint.h"
#include "WyNumber.h"
#include "scene2d/Touch.h"

using scene2d::Point;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyPageScrollBox)

namespace {

using Flag = WyNumber<bool>;

// The offset on one axis at release moved to a page boundary. A page below 1 point never divides:
// the offset stays where it is.
float snapAxis(float offset, float page, float extent, bool towardsPrevious) {
    // The remainder is taken in whole points, so a page that truncates to 0 has to leave before
    // the modulo.
    const int whole = int(page);
    if (whole == 0) return offset;
    const int r = int(offset) % whole;
    if (r == 0) return offset;
    const float pages = std::trunc(offset / page);
    // With pages of 100, going back from 200 to 170 leaves a remainder of 70, below 75, and lands
    // on 100; at 180 the drag was too short and returns to 200. A negative offset, pulled before
    // the first page, goes to 0.
    if (towardsPrevious) {
        if (float(r) < (1 - WyPageScrollBox::kPageTurnShare) * page && offset > 0) return page * pages;
        if (offset < 0) return 0;
        return page * (pages + 1);
    }
    // With pages of 100 and an extent of 300, an offset of 130 leaves 30, above 25, and goes on to
    // 200, while 120 falls back to 100. From 200 on there is no further page, so 230 also returns
    // to 200.
    if (float(r) > WyPageScrollBox::kPageTurnShare * page && offset < extent - page) return page * (pages + 1);
    return page * pages;
}

}  // namespace

// Empty bodies rather than pure virtuals, so a delegate may override only the direction it cares
// about.
void WyPageScrollBoxDelegate::onPageScrollBoxScrollToPrevious(WyPageScrollBox*) {}

void WyPageScrollBoxDelegate::onPageScrollBoxScrollToNext(WyPageScrollBox*) {}

// The box is autoreleased before it is initialised, so a failed initialisation needs no delete
// here.
WyPageScrollBox* WyPageScrollBox::boxWithWidthHeight(unsigned width, unsigned height) {
    WyPageScrollBox* box = new WyPageScrollBox();
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

// The flag array exists from construction on, because the flag methods and addChild use it without
// a null check.
WyPageScrollBox::WyPageScrollBox() : m_pFlags(scene2d::Array::create()) {}

// The hints keep an unretained pointer to the box; without this loop they would go on reading a
// destroyed one.
WyPageScrollBox::~WyPageScrollBox() {
    for (WyPageHint* hint : m_hints) hint->forgetBoundPageScrollBox();
}

bool WyPageScrollBox::initWithWidthHeight(unsigned width, unsigned height) {
    if (!WyScrollBox::initWithWidthHeight(width, height)) return false;
    m_pageSize = Size(float(width), float(height));
    return true;
}

int WyPageScrollBox::getPageCount() {
    WyNode* content = getContentNode();
    return content ? content->getChildren()->count() : 0;
}

// When the box scrolls both ways the horizontal axis decides. An offset of 250 with pages of 100
// gives 2, and a small overscroll such as -30 truncates to 0.
int WyPageScrollBox::getPageIndex() const {
    const bool across = getScrollHorizontal();
    const int page = int(across ? m_pageSize.width : m_pageSize.height);
    if (page == 0) return 0;
    return int(across ? getOffset().x : getOffset().y) / page;
}

bool WyPageScrollBox::isPageFirstTimeSelected(unsigned index) const {
    if (index >= getPageFlagCount()) return true;
    return static_cast<Flag*>(m_pFlags->at(int(index)))->getValue();
}

void WyPageScrollBox::setPageIndexSelected(unsigned index, bool firstTime) {
    if (index < getPageFlagCount()) static_cast<Flag*>(m_pFlags->at(int(index)))->setValue(firstTime);
}

void WyPageScrollBox::addChild(WyNode* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void WyPageScrollBox::addChild(WyNode* child, int z) {
    if (child) addChild(child, z, child->getTag());
}

// The other two overloads end here, so the flags are kept in step in one place. They are grown to
// the real child count instead of by one per call. The first page is in view without a drag, so no
// touch would ever mark it; its flag is cleared at once.
void WyPageScrollBox::addChild(WyNode* child, int z, int tag) {
    WyScrollBox::addChild(child, z, tag);
    const int pages = getPageCount();
    while (m_pFlags->count() < pages) {
        auto flag = scene2d::adoptRef(new Flag(true));
        m_pFlags->add(flag.get());
    }
    if (pages == 1) setPageIndexSelected(0, false);
}

void WyPageScrollBox::removeChild(WyNode* child, bool cleanup) {
    if (!child) return;
    const bool across = getScrollHorizontal();
    const int page = int(across ? m_pageSize.width : m_pageSize.height);
    // The flag is found from the node's position, not from its order among the children: x = 200
    // with pages of 100 drops flag 2. The flags after it move down by one.
    if (page != 0) {
        const int index = int(across ? child->getPosition().x : child->getPosition().y) / page;
        if (index >= 0 && index < m_pFlags->count()) m_pFlags->removeAt(index);
    }
    WyScrollBox::removeChild(child, cleanup);
}

void WyPageScrollBox::removeAllChildrenWithCleanup(bool cleanup) {
    WyScrollBox::removeAllChildrenWithCleanup(cleanup);
    m_pFlags->clear();
}

void WyPageScrollBox::touchesBegan(scene2d::TouchSet* touches) {
    WyScrollBox::touchesBegan(touches);
    // isTouching is asked after the base class has handled the touch; when it is false, the start
    // values of an earlier touch stay as they are.
    if (!isTouching()) return;
    m_touchStart = touchToNodeSpace(touches->first());
    m_startOffset = getOffset();
}

void WyPageScrollBox::touchesEnded(scene2d::TouchSet* touches) {
    if (!isTouching() || !touches || touches->empty()) return;
    endTouchWithoutInertia();
    const Point t = touchToNodeSpace(touches->first());
    const Size& extent = getContentSize();
    // The directions differ by axis: a finger moving right goes to the previous page, and so does
    // one moving towards smaller y. An axis that does not scroll is forced to 0 afterwards.
    float x = snapAxis(getOffset().x, m_pageSize.width, extent.width, t.x > m_touchStart.x);
    float y = snapAxis(getOffset().y, m_pageSize.height, extent.height, t.y < m_touchStart.y);
    if (!getScrollHorizontal()) x = 0;
    if (!getScrollVertical()) y = 0;
    setOffset(Point(x, y));

    // The handlers may close the window holding the box.
    scene2d::RefPtr<WyPageScrollBox> hold(this);
    // The snapped offset is compared with the one at touch start, so a drag that falls back to its
    // own page reports nothing and leaves the flags alone. The new offset is already set, so
    // handlers that ask for the page index get the new page.
    if (x > m_startOffset.x || y > m_startOffset.y) {
        if (m_pDelegate) m_pDelegate->onPageScrollBoxScrollToNext(this);
        m_next.runScript(getTag());
    } else if (x < m_startOffset.x || y < m_startOffset.y) {
        if (m_pDelegate) m_pDelegate->onPageScrollBoxScrollToPrevious(this);
        m_previous.runScript(getTag());
    } else {
        return;
    }
    // The page is marked as shown only after the handlers have run, so that
    // isPageFirstTimeSelected still answers true inside them on the first visit. The index is read
    // again here because a handler may have moved the offset.
    const int shown = getPageIndex();
    if (shown >= 0) setPageIndexSelected(unsigned(shown), false);
}

// A cancelled drag is snapped and reported like a finished one, otherwise the box could rest
// between two pages.
void WyPageScrollBox::touchesCancelled(scene2d::TouchSet* touches) { touchesEnded(touches); }

// A hint already known is not added twice, so one detachHint is enough to remove it.
void WyPageScrollBox::attachHint(WyPageHint* hint) {
    for (WyPageHint* known : m_hints) {
        if (known == hint) return;
    }
    m_hints.push_back(hint);
}

void WyPageScrollBox::detachHint(WyPageHint* hint) {
    for (auto it = m_hints.begin(); it != m_hints.end(); ++it) {
        if (*it == hint) {
            m_hints.erase(it);
            return;
        }
    }
}

}  // namespace WyEngine
