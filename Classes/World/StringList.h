// A modal menu of labelled buttons in columns. The chosen entry goes to the delegate, then to the
// script handler, and the list closes itself.
#pragma once
#include <vector>

#include "Game/src/WyHandler.h"
#include "Game/src/WyWindow.h"
#include "WyString.h"

class StringList;

// Hears the chosen entry; not retained by the list.
class StringListDelegate {
public:
    // `index` counts from 0; `text` is the entry's label.
    virtual void onStringListSelected(StringList* list, int index, const char* text);

protected:
    ~StringListDelegate() = default;
};

class StringList : public WyEngine::WyWindow {
public:
    enum : int {
        kEntryLabelTag = 1,  // the label child of each entry button
    };
    // Entry images, under img/.
    static constexpr const char* kNormalImage = "img/itemViewNormalBtn.png";
    static constexpr const char* kPressedImage = "img/itemViewClickBtn.png";
    // Tutorial steps during which the list points at its first entry.
    static bool isGuideStep(int step) { return step == 100 || step == 3; }

    // Autoreleased and initialised; null when init fails.
    static StringList* getStringListWindow();

    StringList();
    ~StringList() override;

    // Centred on the window, with its translucent grey background.
    bool init() override;
    // Entry i is a button tagged i; rows fill left to right from the top. Nothing for fewer than
    // one column or when an entry image is missing.
    void createMenu(const std::vector<WyString>& items, int columns, const char* title);

    void setDelegate(StringListDelegate* delegate) { m_pDelegate = delegate; }
    StringListDelegate* getDelegate() const { return m_pDelegate; }
    // Handed back to the script handler unchanged. The text is copied; null means none.
    void setData(int data) { m_nData = data; }
    int getData() const { return m_nData; }
    void setString(const char* text);
    const char* getString() const { return m_bHasString ? m_string.getData() : nullptr; }
    // Runs with (index, data, string) after the delegate.
    void luasetStringListSelector(int handler) { m_selection.setScriptHandler(handler); }
    int getSelectionHandler() const { return m_selection.getScriptHandler(); }

    // The entries' click selector.
    void onMenuClikced(scene2d::Node* button);

private:
    StringListDelegate* m_pDelegate = nullptr;
    WyEngine::WyHandler m_selection;
    int m_nData = 0;
    WyString m_string;
    bool m_bHasString = false;
};
