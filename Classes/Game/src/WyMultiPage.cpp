/*
 * Shows one of several pages at a time, with a row of tab buttons standing on its top edge.
 * addPage fills a page array and a tab array side by side, and a tab's tag carries the index of
 * its page. A click goes from the button through onPageSelected to selectPageWithIndex, which
 * restyles the tabs, swaps the pages in the node tree and then tells the delegate and the script
 * handler. Pages not on show are out of the tree but stay in the array.
 */
#include "Game/src/WyMultiPage.h"

#include "Game/src/WyButton.h"
#include "WyDetectLog.h"
#include "WyPath.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyMultiPage)

namespace {
const char* const kTracePath = "Classes/Game/src/WyMultiPage";
}  // namespace

void WyMultiPageDelegate::onPageSelected(WyMultiPage*, int) {}

WyMultiPage* WyMultiPage::pageWithType(EnumMultiPageType type) {
    WyMultiPage* control = new WyMultiPage();
    control->autorelease();
    return control->initWithType(type) ? control : nullptr;
}

// Both arrays exist from construction on, because the destructor and setContentSize read them
// whether or not initWithType has succeeded.
WyMultiPage::WyMultiPage() : m_pTabs(scene2d::Array::create()), m_pPages(scene2d::Array::create()) {}

WyMultiPage::~WyMultiPage() {
    // A tab kept alive elsewhere must not click into a freed control.
    for (scene2d::Ref* tab : m_pTabs->items()) static_cast<WyButton*>(tab)->clearSelectorForTarget(this);
}

bool WyMultiPage::initWithType(EnumMultiPageType type) {
    if (!WyNode::init()) return false;
    m_nCurrentIndex = 0;
    m_type = type;
    return true;
}

// A type other than EnumMultiPageTypeSmall gets the large pictures.
WyString WyMultiPage::tabImage(bool current) const {
    const char* name;
    if (m_type == EnumMultiPageTypeSmall) {
        name = current ? "multi-page-small-current.png" : "multi-page-small-other.png";
    } else {
        name = current ? "multi-page-large-current.png" : "multi-page-large-other.png";
    }
    return WyPath::getInstance()->getResourceFile("kernal", name);
}

void WyMultiPage::addPage(WyNode* page) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 72);
    if (!page) return;
    // The first page goes on show at once. This does not pass through selectPageWithIndex, so
    // neither the delegate nor the script handler hears of it, and its first-time flag is cleared
    // here instead.
    if (m_pPages->count() == 0) {
        m_nCurrentIndex = 0;
        m_firstTime[0] = 0;
        WyNode::addChild(page);
    }
    m_pPages->add(page);
    WyButton* tab = WyButton::button();
    if (!tab) return;
    // The page is already counted, so the first tab gets kFirstTabTag itself and onPageSelected
    // gets index 0 back by subtracting it.
    tab->setTag(kFirstTabTag - 1 + m_pPages->count());
    tab->setSelectorOnButtonClicked(this, S2D_NODEFN(WyMultiPage::onPageSelected));
    WyNode::addChild(tab);
    m_pTabs->add(tab);
    if (m_type == EnumMultiPageTypeSmall) tab->setTouchRectScale(1, 1.5f);
    resetTabBackgrounds();
    resetTabPositions();
}

void WyMultiPage::resetTabBackgrounds() {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 171);
    for (int i = 0; i < m_pTabs->count(); ++i) {
        auto* tab = static_cast<WyButton*>(m_pTabs->at(i));
        const bool current = i == m_nCurrentIndex;
        const WyString image = tabImage(current);
        // A picture that cannot be found leaves the tab as it was.
        if (image.isEmpty() || !scene2d::TextureCache::getInstance()->addImage(image.getData())) continue;
        tab->setBackgroundImage(image.getData());
        // One pass gives the current tab its own z order and returns the previous one to that of
        // the others; tabs already in place are not reordered.
        const int z = current ? kCurrentTabZOrder : kOtherTabZOrder;
        if (tab->getZOrder() != z) reorderChild(tab, z);
    }
}

void WyMultiPage::resetTabPositions() {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 105);
    const int count = m_pTabs->count();
    if (count == 0) return;
    const WyString image = tabImage(false);
    scene2d::Texture2D* other =
        image.isEmpty() ? nullptr : scene2d::TextureCache::getInstance()->addImage(image.getData());
    if (!other) return;
    // The picture of an unselected tab sets the spacing for the whole row, the current tab
    // included.
    const float tw = other->getContentSize().width;
    const Size& size = getContentSize();
    // Centres the row on whole points. In a control 320 wide, three tabs of 80 start at x 40, 120
    // and 200. A row wider than the control starts at a negative x and sticks out on both sides.
    float x = float(int((size.width - tw * float(count)) * 0.5f));
    for (int i = 0; i < count; ++i) {
        auto* tab = static_cast<WyButton*>(m_pTabs->at(i));
        tab->setAnchorPoint(Point(0, 0));
        // With the anchor at the lower left corner, the tabs stand on the top edge, outside the
        // content area.
        tab->setPosition(Point(x, size.height));
        x = float(int(x + tw));
    }
}

WyNode* WyMultiPage::getPageWithIndex(unsigned index) const {
    return index < getPageCount() ? static_cast<WyNode*>(m_pPages->at(int(index))) : nullptr;
}

WyNode* WyMultiPage::getPageWithTag(int tag) const {
    for (int i = 0; i < m_pPages->count(); ++i) {
        auto* page = static_cast<WyNode*>(m_pPages->at(i));
        if (page->getTag() == tag) return page;
    }
    return nullptr;
}

// Searches the pages alone: a tab is not found by its tag here, while a page is found even when it
// is out of the tree.
WyNode* WyMultiPage::getChildByTag(int tag) { return getPageWithTag(tag); }

WyNode* WyMultiPage::getCurrentPage() const { return getPageWithIndex(unsigned(m_nCurrentIndex)); }

// The stored index is 0 even without pages, so the empty control is told apart by the count.
int WyMultiPage::selectedPageIndex() const { return m_pPages->count() == 0 ? -1 : m_nCurrentIndex; }

WyButton* WyMultiPage::getTabWithIndex(unsigned index) const {
    return index < unsigned(m_pTabs->count()) ? static_cast<WyButton*>(m_pTabs->at(int(index))) : nullptr;
}

// An index without a page is ignored. Selecting the page already on show leaves it in the tree but
// still notifies the delegate and the script.
void WyMultiPage::selectPageWithIndex(unsigned index) {
    if (index >= getPageCount()) return;
    m_nCurrentIndex = int(index);
    resetTabBackgrounds();
    // The handlers may close the window holding the control.
    scene2d::RefPtr<WyMultiPage> hold(this);
    for (int i = 0; i < m_pPages->count(); ++i) {
        auto* page = static_cast<WyNode*>(m_pPages->at(i));
        if (i == m_nCurrentIndex) {
            if (page->getParent() != this) WyNode::addChild(page);
        } else if (page->getParent()) {
            page->removeFromParentAndCleanup(true);
        }
    }
    if (m_pDelegate) m_pDelegate->onPageSelected(this, int(index));
    m_selected.runScript(getTag(), int(index));
    // Cleared after the handlers, so that they can still ask isPageFirstTimeSelected about this
    // visit. It uses the argument, not m_nCurrentIndex, which a handler may have changed by
    // selecting another page.
    if (index < unsigned(kFirstTimeFlagCount)) m_firstTime[index] = 0;
}

void WyMultiPage::onPageSelected(scene2d::Node* tab) {
    if (!tab) return;
    const int index = tab->getTag() - kFirstTabTag;
    // A tag below kFirstTabTag gives a negative index and is dropped before the conversion to
    // unsigned.
    if (index >= 0) selectPageWithIndex(unsigned(index));
}

// An index without a tab does nothing, here and in the two forms below.
void WyMultiPage::setTitleAtPage(const char* imageFile, unsigned index) {
    if (WyButton* tab = getTabWithIndex(index)) tab->setTitle(imageFile);
}

void WyMultiPage::setTitleAtPage(const char* imageFile, const Rect& rect, unsigned index) {
    if (WyButton* tab = getTabWithIndex(index)) tab->setTitle(imageFile, rect);
}

void WyMultiPage::setTitleAtPage(const char* text, const char* fontName, float size, unsigned index) {
    if (WyButton* tab = getTabWithIndex(index))
        tab->setTitle(text, fontName, size, scene2d::Color4B(255, 255, 255, 255));
}

// A flag of 1 means not selected yet. Pages beyond the flag array have no flag, so they count as
// new on each visit.
bool WyMultiPage::isPageFirstTimeSelected(unsigned index) const {
    return index >= unsigned(kFirstTimeFlagCount) || m_firstTime[index] == 1;
}

// Sets the flag back to 1, so the page counts as new again until it is next selected.
void WyMultiPage::canclePageSelectedFlag(unsigned index) {
    if (index < unsigned(kFirstTimeFlagCount)) m_firstTime[index] = 1;
}

// The tab row depends on both width and height, so it is laid out again after each change. The
// pages are not resized here.
void WyMultiPage::setContentSize(const Size& size) {
    WyNode::setContentSize(size);
    resetTabPositions();
}

}  // namespace WyEngine
