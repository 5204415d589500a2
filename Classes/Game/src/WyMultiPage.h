// A tabbed control: a strip of tab buttons centred on its top edge above an area that shows one
// page node at a time. The control keeps every page; only the current one is its child.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "WyString.h"
#include "scene2d/Array.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

class WyButton;
class WyMultiPage;

// Tab look and touch area.
enum EnumMultiPageType { EnumMultiPageTypeLarge = 0, EnumMultiPageTypeSmall = 1 };

// Hears page selections; not retained by the control.
class WyMultiPageDelegate {
public:
    virtual void onPageSelected(WyMultiPage* control, int index);

protected:
    ~WyMultiPageDelegate() = default;
};

class WyMultiPage : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyMultiPage)

public:
    // Tab i has tag kFirstTabTag + i.
    static constexpr int kFirstTabTag = 10086;
    // Z order of the current tab and of the others.
    static constexpr int kCurrentTabZOrder = 10;
    static constexpr int kOtherTabZOrder = 0;
    // Pages 0 to 4 remember whether they have been selected.
    static constexpr int kFirstTimeFlagCount = 5;

    // Autoreleased and initialised; null when initWithType fails.
    static WyMultiPage* pageWithType(EnumMultiPageType type);

    WyMultiPage();
    ~WyMultiPage() override;

    virtual WyMultiPageDelegate* getDelegate() const { return m_pDelegate; }
    virtual void setDelegate(WyMultiPageDelegate* delegate) { m_pDelegate = delegate; }
    virtual bool initWithType(EnumMultiPageType type);

    // Appends the page with its tab; the first page is shown. A null page adds nothing.
    void addPage(WyNode* page);
    WyNode* getPageWithIndex(unsigned index) const;
    // The first page with the tag (tabs are not found).
    WyNode* getPageWithTag(int tag) const;
    WyNode* getChildByTag(int tag) override;
    WyNode* getCurrentPage() const;
    // -1 without pages.
    int selectedPageIndex() const;
    unsigned getPageCount() const { return unsigned(m_pPages->count()); }
    WyButton* getTabWithIndex(unsigned index) const;
    EnumMultiPageType getType() const { return m_type; }

    void selectPageWithIndex(unsigned index);
    // The tabs' click target.
    void onPageSelected(scene2d::Node* tab);

    // The tab's title: an image, part of an image, or text in white. Nothing beyond the tabs.
    void setTitleAtPage(const char* imageFile, unsigned index);
    void setTitleAtPage(const char* imageFile, const scene2d::Rect& rect, unsigned index);
    void setTitleAtPage(const char* text, const char* fontName, float size, unsigned index);

    // True beyond the five flags.
    bool isPageFirstTimeSelected(unsigned index) const;
    void canclePageSelectedFlag(unsigned index);

    // Called with (control tag, index).
    void luaSetSelectorOnPageSelected(int handler) { m_selected.setScriptHandler(handler); }
    int getPageSelectedHandler() const { return m_selected.getScriptHandler(); }

    // The node's size, then the tabs are laid out again.
    void setContentSize(const scene2d::Size& size) override;

private:
    void resetTabBackgrounds();
    void resetTabPositions();
    // The full path of the tab picture, empty when it cannot be found.
    WyString tabImage(bool current) const;

    WyMultiPageDelegate* m_pDelegate = nullptr;
    scene2d::RefPtr<scene2d::Array> m_pTabs;
    EnumMultiPageType m_type = EnumMultiPageTypeLarge;
    scene2d::RefPtr<scene2d::Array> m_pPages;
    int m_nCurrentIndex = 0;
    WyHandler m_selected;
    unsigned char m_firstTime[kFirstTimeFlagCount] = {1, 1, 1, 1, 1};
};

}  // namespace WyEngine
