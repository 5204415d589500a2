// The item info window (tag 3350), every item window's action menu: the item's title, icon and
// description, a special entry and up to six more. The chosen entry goes to the delegate and the
// window closes. The item is kept by id and looked up when chosen: an item gone meanwhile only
// closes the window.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyNode.h"
#include "Game/src/WyWindowController.h"
#include "WyString.h"

struct ItemEx;

namespace WyEngine {
class WyButton;
}

class ItemInfoUIDelegate {
public:
    virtual ~ItemInfoUIDelegate() = default;
    // Index 0 is the special entry, 1..6 the list's entries; text is the entry's label.
    virtual void onMenuBtnClick(ItemEx* item, int index, WyString text);
    virtual void onMenuBtnClick(uint32_t typeId, int index, WyString text);
};

class ItemInfoUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 3350,
        kTitleLabel = 3,
        kIconNode = 2,
        kDescription = 4,
        kSpecialButton = 5,  // index 0
        kFirstListButton = 6,
        kListButtons = 6,  // buttons 6..11
        kLabelTag = 1,     // an entry's label on its button
        kGuideSide = 0,
    };
    static constexpr float kMenuFontSize = 15;

    // Loads file 3350; false when it is missing.
    bool init();
    using WyEngine::WyWindowController::init;

    virtual ItemInfoUIDelegate* getDelegate() const { return m_pDelegate; }
    virtual void setDelegate(ItemInfoUIDelegate* delegate) { m_pDelegate = delegate; }
    // Forgets the delegate only while it is `owner`: an owner going away calls it.
    void clearDelegate(ItemInfoUIDelegate* owner);

    void loadItemUIData(ItemEx* item, const WyString& special, const std::vector<WyString>& entries,
                        ItemInfoUIDelegate* delegate);
    void loadItemUIData(int typeId, int iconId, const WyString& title, const WyString& special,
                        const std::vector<WyString>& entries, const WyString& description,
                        ItemInfoUIDelegate* delegate);

    void showItemInfo(ItemEx* item);
    void createMenu(const WyString& special, const std::vector<WyString>& entries);
    void createMenuStrLabel(const WyString& text, WyEngine::WyButton* button);
    void onMenuClick(scene2d::Node* button);

    // The item shown, looked up now; null when loaded by type or when it has gone.
    ItemEx* getItem() const;
    uint32_t getItemId() const { return m_nItemId; }
    uint32_t getItemTypeId() const { return m_nItemTypeId; }

private:
    WyEngine::WyNode* node(int tag) const;

    ItemInfoUIDelegate* m_pDelegate = nullptr;  // not owned
    uint32_t m_nItemId = 0;
    int m_nItemList = -1;  // ItemCtrl::ListKind of the item
    bool m_bHasItem = false;
    uint32_t m_nItemTypeId = 0;
};
