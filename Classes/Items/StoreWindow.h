// The store window (tag 2003): the shop's goods on page 0 of a multipage and the player's bag items
// on page 1, the list of what was bought during the visit and a money line. A touched good or bag
// item opens the item info window with a buy or sell menu, which becomes a request of the store
// control.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindowController.h"
#include "Items/ItemInfoUI.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyTableBox;
class WyTable;
class WyNode;
}  // namespace WyEngine
struct __stShopGood_Type_;
struct stBuyItemInfo;
struct ItemEx;
#include "Items/ConfirmationWindow.h"

class StoreWindow : public WyEngine::WyWindowController,
                    public ItemInfoUIDelegate,
                    public WyEngine::WyMultiPageDelegate {
public:
    enum : int {
        kWindowTag = 2003,
        kPages = 1,        // the multipage: goods on page 0, bag items on page 1
        kGoodsPage = 201,  // page file of the goods
        kBagPage = 202,    // page file of the bag items
        kPageBox = 1,      // the table box on either page
        kBoughtBox = 10,   // the bought list's table box
        kMoneyLabel = 2,
        kMoneyImage = 20,
        kCellPart = 203,    // a good or bag item: 1 name, 2 price, 3 currency image
        kBoughtPart = 204,  // a bought entry: 2 count
        kNameLabel = 1,
        kPriceLabel = 2,
        kCurrencyImage = 3,
        kCountLabel = 2,
        kCountZOrder = 100,
        kInfoWindowTag = 3350,
        kMagicPriceShift = 20,  // the magic price moves left by this many points
    };
    static constexpr const char* kGoldImage = "img/StoreGoldBg.png";

    ~StoreWindow() override;
    // Refuses while a node "2003" exists.
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;

    void refleshShop();
    void refleshUserItem();
    void refleshMoney();
    void bulidStroeItemList();
    void bulidStroeItem(const __stShopGood_Type_& good);
    void bulidUserItemList();
    void bulidUserItem(const ItemEx& item, int index);
    void bulidBuyItemList();
    void bulidBuyItem(const stBuyItemInfo& entry, int index);
    void refreshBuyItemNum(int index, int goodsId);
    void refreshBuyItem(int count, uint32_t itemId);
    // The shop's goods went (a new shop): the goods pages are built again from nothing.
    void clearGoodsPages();

    void onClickStoreItem(scene2d::Node* node);
    void onClickUserItem(scene2d::Node* node);
    void onMenuBtnClick(ItemEx* item, int index, WyString text) override;
    void onMenuBtnClick(uint32_t typeId, int index, WyString text) override;
    void onPageSelected(WyEngine::WyMultiPage* control, int index) override;
    void canclePageSelected();

    void showPayConfirmtionWnd();
    void onClickPayBtn(scene2d::Node* node);
    void onLuaClickPayBtn(scene2d::Node* node);
    void onClickPayRefuseBtn(scene2d::Node*) {}

    // The money line's text for an amount.
    static std::string moneyText(uint32_t amount);
    // The professions that may use a good, by its profession digits.
    static std::string professionText(uint32_t professionDigits);

    WyEngine::WyTableBox* goodsBox() const;
    WyEngine::WyTableBox* bagBox() const;
    WyEngine::WyTableBox* boughtBox() const;
    uint32_t getSelectedId() const { return selectedId; }
    int getGoodsBuilt() const { return goodsBuilt; }
    ConfirmationWindow* getPayConfirmation() const { return m_pPay.get(); }

private:
    // A table's layout, kept so that pages can be made again after all of them went.
    struct Layout {
        unsigned rows = 0, columns = 0;
        std::vector<unsigned> widths, heights;
        unsigned perPage() const { return rows * columns; }
    };
    static Layout layoutOf(WyEngine::WyTableBox* box);
    static void addPages(WyEngine::WyTableBox* box, const Layout& layout, int pages);
    // Pages added once `needed` is more than `built`, which then counts them.
    static void growPages(WyEngine::WyTableBox* box, const Layout& layout, int needed, int& built);
    // The cell `cell` of page `page`, emptied; null when either does not exist.
    static WyEngine::WyNode* emptyCell(WyEngine::WyTableBox* box, int page, int cell);
    WyEngine::WyNode* node(const char* path) const;
    WyEngine::WyNode* cellPart(int part, WyEngine::WyNode* cell, int tag, scene2d::NodeFn onClick);
    void openInfo(uint32_t id, uint32_t iconId, const WyString& title, const WyString& special,
                  const std::vector<WyString>& entries, const std::string& description);

    uint32_t selectedId = 0;
    int selectedAmount = 0;
    int goodsTablesBuilt = 1;
    int goodsBuilt = 0;
    int boughtTablesBuilt = 1;
    int boughtBuilt = 0;
    Layout m_bagLayout;
    scene2d::RefPtr<ConfirmationWindow> m_pPay;  // the pay question last shown
};
