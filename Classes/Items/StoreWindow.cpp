/*
 * Draws the store window and turns clicks into trades. Goods, bag items and purchases fill paged
 * tables: a list index or grid position gives page and cell, and a part loaded from the window
 * file goes into that cell with the record's id as its tag. A click reads the id back from the
 * tag, stores it in selectedId and opens the info window with a menu; the chosen text later
 * returns through onMenuBtnClick, which sends the trade through StoreCtrl. The goods and bought
 * lists are drawn incrementally by counters, while the bag page is rebuilt whole.
 */
#include "Items/StoreWindow.h"

#include <algorithm>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "Items/StoreCtrl.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "World/WorldRecords.h"
#include "scene2d/ScriptEngine.h"

namespace {

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// True when the text holds the key's text; an empty text never matches.
bool holds(const WyString& chosen, const char* key) {
    const std::string part = text(key);
    return !part.empty() && std::string(chosen.getData()).find(part) != std::string::npos;
}

// Compares the whole text, where holds accepts a part of it; the sell menu needs this to tell its
// entries apart.
bool isText(const WyString& chosen, const char* key) { return std::string(chosen.getData()) == text(key); }

// Searches below root and gives null for a null root, a missing node or a node of another type, so
// callers need to test just the result.
template <typename T>
T* childOf(WyEngine::WyNode* root, int tag) {
    return root ? dynamic_cast<T*>(UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root))
                : nullptr;
}

// Without a path for the name the image keeps what it showed before.
void setImageOf(WyEngine::WyImage* image, const char* name) {
    const WyString path = resourceImagePath(name);
    if (image && !path.isEmpty()) image->setImage(path.getData());
}

const scene2d::Color4B kBackground(13, 27, 38, 255);

}  // namespace

// Confirmation selectors point at this object, so they are cleared here too, in case cleanup did
// not run.
StoreWindow::~StoreWindow() { ConfirmationWindow::clearSelectorsOfTarget(this); }

// Fails when a node with the window's tag can already be found, which prevents a second store
// window, or when the window file cannot be loaded.
bool StoreWindow::init() {
    UIEditorParser* parser = UIEditorParser::getSingleton();
    if (parser->getNodeByID(std::to_string(kWindowTag).c_str())) return false;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(parser->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("StoreWindow: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kBackground);
    if (auto* pages = childOf<WyEngine::WyMultiPage>(window, kPages)) pages->setDelegate(this);
    // Taken now, while the first bag page from the file still exists; bulidUserItemList removes
    // all tables and needs these sizes to build new ones.
    m_bagLayout = layoutOf(bagBox());
    return true;
}

// Cuts the links that lead back to this window before the base class cleans up: the pay question,
// its selectors, the page control's delegate and the delegate of an info window still on the
// stack.
void StoreWindow::cleanup() {
    if (m_pPay && m_pPay->getParent()) m_pPay->removeFromParentAndCleanup(true);
    m_pPay.reset();
    ConfirmationWindow::clearSelectorsOfTarget(this);
    if (auto* pages = childOf<WyEngine::WyMultiPage>(getWindow(), kPages))
        if (pages->getDelegate() == this) pages->setDelegate(nullptr);
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        if (auto* info = dynamic_cast<ItemInfoUI*>(stack->getWindowControllerByTag(kInfoWindowTag)))
            info->clearDelegate(this);
    WyEngine::WyWindowController::cleanup();
}

WyEngine::WyNode* StoreWindow::node(const char* path) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(path, getWindow()) : nullptr;
}

WyEngine::WyTableBox* StoreWindow::goodsBox() const { return dynamic_cast<WyEngine::WyTableBox*>(node("1-201-1")); }

WyEngine::WyTableBox* StoreWindow::bagBox() const { return dynamic_cast<WyEngine::WyTableBox*>(node("1-202-1")); }

WyEngine::WyTableBox* StoreWindow::boughtBox() const { return dynamic_cast<WyEngine::WyTableBox*>(node("10")); }

// ---- pages

StoreWindow::Layout StoreWindow::layoutOf(WyEngine::WyTableBox* box) {
    // Copies the grid of the first page, which serves as the pattern for added pages. A missing
    // box or an empty one gives a default layout, and callers stop when perPage is 0.
    Layout layout;
    WyEngine::WyTable* first = box && box->getPageCount() > 0 ? box->getTableByIndex(0) : nullptr;
    if (!first) return layout;
    layout.rows = first->getNumberOfRows();
    layout.columns = first->getNumberOfColumns();
    for (unsigned c = 0; c < layout.columns; ++c) layout.widths.push_back(first->getWidthForColumn(c));
    for (unsigned r = 0; r < layout.rows; ++r) layout.heights.push_back(first->getHeightForRow(r));
    return layout;
}

// Appends tables until the box has the wanted number of pages; it never removes one. The column
// and row counts are set before the sizes that refer to them, and the table is refreshed before it
// joins the box.
void StoreWindow::addPages(WyEngine::WyTableBox* box, const Layout& layout, int pages) {
    if (!box || layout.perPage() == 0) return;
    while (box->getPageCount() < pages) {
        WyEngine::WyTable* table = WyEngine::WyTable::table();
        if (!table) return;
        table->setNumberOfColumns(layout.columns);
        table->setNumberOfRows(layout.rows);
        for (unsigned c = 0; c < layout.columns; ++c) table->setWidthForColumn(layout.widths[c], c);
        for (unsigned r = 0; r < layout.rows; ++r) table->setHeightForRow(layout.heights[r], r);
        table->reflashData();
        box->addTable(table);
    }
}

// built remembers the page count already asked for, so repeated redraws with enough pages return
// at once. It must be reset when pages are removed, as clearGoodsPages does.
void StoreWindow::growPages(WyEngine::WyTableBox* box, const Layout& layout, int needed, int& built) {
    if (needed <= built) return;
    addPages(box, layout, needed);
    built = needed;
}

// Finds the cell by its tag, which is its index within the page, and removes its old content so
// that a redraw does not stack parts. A page outside the box gives null, which cellPart passes on.
WyEngine::WyNode* StoreWindow::emptyCell(WyEngine::WyTableBox* box, int page, int cell) {
    if (!box || page < 0 || page >= box->getPageCount()) return nullptr;
    WyEngine::WyTable* table = box->getTableByIndex(unsigned(page));
    auto* holder = table ? dynamic_cast<WyEngine::WyNode*>(table->getChildByTag(cell)) : nullptr;
    if (holder) holder->removeAllChildrenWithCleanup(true);
    return holder;
}

// Loads a part of the window file, centers it in the cell and tags it with the record's id. The
// click handlers and refreshBuyItemNum depend on that tag.
WyEngine::WyNode* StoreWindow::cellPart(int part, WyEngine::WyNode* cell, int tag, scene2d::NodeFn onClick) {
    if (!cell) return nullptr;
    WyEngine::WyNode* content = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, part);
    if (!content) return nullptr;
    content->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& size = cell->getContentSize();
    content->setPosition(size.width / 2, size.height / 2);
    content->setTag(tag);
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(content)) button->setSelectorOnButtonClicked(this, onClick);
    cell->addChild(content);
    return content;
}

void StoreWindow::refleshShop() {
    refleshMoney();
    bulidStroeItemList();
}

void StoreWindow::refleshUserItem() {
    refleshMoney();
    bulidUserItemList();
}

// Keeps the first page, emptied, because layoutOf reads the grid from it. The counters go back to
// nothing drawn and one page, so the next bulidStroeItemList draws from the start.
void StoreWindow::clearGoodsPages() {
    WyEngine::WyTableBox* box = goodsBox();
    goodsBuilt = 0;
    goodsTablesBuilt = 1;
    if (!box) return;
    while (box->getPageCount() > 1) box->removeTableByIndex(unsigned(box->getPageCount() - 1));
    WyEngine::WyTable* first = box->getPageCount() > 0 ? box->getTableByIndex(0) : nullptr;
    if (!first) return;
    for (scene2d::Node* cell : *first->getChildren())
        if (auto* holder = dynamic_cast<WyEngine::WyNode*>(cell)) holder->removeAllChildrenWithCleanup(true);
}

// Draws the goods added since the last call, from goodsBuilt on, which suits lists that arrive in
// parts.
void StoreWindow::bulidStroeItemList() {
    StoreCtrl* store = StoreCtrl::_singleton;
    WyEngine::WyTableBox* box = goodsBox();
    const Layout layout = layoutOf(box);
    const int perPage = int(layout.perPage());
    if (!store || perPage == 0) return;
    const std::vector<__stShopGood_Type_>& goods = store->getGoodsList();
    // A list shorter than what was drawn cannot be an extension of it, so the pages are cleared
    // and drawn anew.
    if (goodsBuilt > int(goods.size())) clearGoodsPages();
    // Dividing and adding one always leaves at least one page; with 12 cells a page, 11 goods need
    // one page and 12 already give two.
    growPages(box, layout, int(goods.size()) / perPage + 1, goodsTablesBuilt);
    for (size_t i = size_t(goodsBuilt); i < goods.size(); ++i) bulidStroeItem(goods[i]);
    goodsBuilt = int(goods.size());
}

// The server's grid position, not the list index, decides the cell. Positions below 1 are skipped,
// and those beyond the built pages find no cell.
void StoreWindow::bulidStroeItem(const __stShopGood_Type_& good) {
    WyEngine::WyTableBox* box = goodsBox();
    const int perPage = int(layoutOf(box).perPage());
    if (perPage == 0 || good.gridPosition < 1 || !StoreCtrl::_singleton) return;
    // Positions count from 1. With 12 cells a page, position 14 becomes 13, which is page 1, cell
    // 1, both counted from 0.
    const int at = good.gridPosition - 1;
    WyEngine::WyNode* cell = emptyCell(box, at / perPage, at % perPage);
    WyEngine::WyNode* part = cellPart(kCellPart, cell, int(good.goodsId), S2D_NODEFN(StoreWindow::onClickStoreItem));
    if (!part) return;
    const int type = StoreCtrl::_singleton->shopType;
    if (auto* name = childOf<WyEngine::WyLabel>(part, kNameLabel)) name->setText(good.name.getData());
    if (auto* price = childOf<WyEngine::WyLabel>(part, kPriceLabel)) {
        std::string shown = std::to_string(good.price);
        // Magic prices carry the currency as text in front of the number, so the label moves left
        // to make room and the currency image is hidden below.
        if (type == StoreCtrl::kMagicType) {
            shown = text("magic jing") + shown;
            price->setPosition(price->getPosition().x - kMagicPriceShift, price->getPosition().y);
        }
        price->setText(shown.c_str());
    }
    if (auto* currency = childOf<WyEngine::WyImage>(part, kCurrencyImage)) {
        if (type == StoreCtrl::kMagicType)
            currency->setIsVisible(false);
        else
            setImageOf(currency, StoreCtrl::currencyImage(type));
    }
    if (WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(int(good.iconId), 0)) {
        icon->setAnchorPoint(scene2d::Point(0, 0));
        icon->setPosition(currentDeviceType() == 3 ? scene2d::Point(8, 6) : scene2d::Point(5, 5));
        part->addChild(icon);
    }
}

// Rebuilds every bag page, since items may have changed anywhere in the list. The pages come from
// the layout saved in init.
void StoreWindow::bulidUserItemList() {
    WyEngine::WyTableBox* box = bagBox();
    const int perPage = int(m_bagLayout.perPage());
    if (!box || perPage == 0) return;
    const ItemList items = ItemCtrl::getSingleton()->bagItems;
    // Read before the tables are removed, so the player can be returned to the same page
    // afterwards.
    const int shown = box->getPageIndex();
    box->removeAllTables();
    const int pages = int(items.size()) / perPage + 1;
    addPages(box, m_bagLayout, pages);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) bulidUserItem(*items[i], int(i));
    // The bag may have shrunk: from page 3 with two pages left, the view goes to page 1, the last
    // one counted from 0. The offset is that page times the page width.
    const int page = std::clamp(shown, 0, pages - 1);
    box->setOffset(scene2d::Point(float(page) * float(m_bagLayout.widths[0]) * float(m_bagLayout.columns), 0));
}

void StoreWindow::bulidUserItem(const ItemEx& item, int index) {
    const int perPage = int(m_bagLayout.perPage());
    if (perPage == 0 || !StoreCtrl::_singleton) return;
    WyEngine::WyNode* cell = emptyCell(bagBox(), index / perPage, index % perPage);
    WyEngine::WyNode* part = cellPart(kCellPart, cell, int(item.itemId), S2D_NODEFN(StoreWindow::onClickUserItem));
    if (!part) return;
    if (auto* name = childOf<WyEngine::WyLabel>(part, kNameLabel)) name->setText(item.name.getData());
    if (auto* price = childOf<WyEngine::WyLabel>(part, kPriceLabel)) {
        // The first sell rate is per mille, and a negative one counts as 0. A price of 250 at rate
        // 500 shows 125; the division drops any fraction.
        const int64_t rate = std::max<int32_t>(StoreCtrl::_singleton->getSellRate(0), 0);
        const int64_t value = int64_t(static_cast<uint32_t>(item.price)) * rate / 1000;
        price->setText(std::to_string(value).c_str());
    }
    setImageOf(childOf<WyEngine::WyImage>(part, kCurrencyImage), kGoldImage);
    if (WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(int(item.iconId), item.getAmount())) {
        icon->setAnchorPoint(scene2d::Point(0, 0));
        icon->setPosition(5, 5);
        part->addChild(icon);
    }
}

// Draws the entries appended since the last call. Changed counts of entries already drawn go
// through refreshBuyItemNum instead.
void StoreWindow::bulidBuyItemList() {
    StoreCtrl* store = StoreCtrl::_singleton;
    WyEngine::WyTableBox* box = boughtBox();
    const Layout layout = layoutOf(box);
    const int perPage = int(layout.perPage());
    if (!store || perPage == 0) return;
    const std::vector<stBuyItemInfo>& bought = store->boughtList;
    // Fewer entries than drawn means the list was restarted, so drawing begins again at the first
    // cell.
    if (boughtBuilt > int(bought.size())) boughtBuilt = 0;
    growPages(box, layout, int(bought.size()) / perPage + 1, boughtTablesBuilt);
    for (size_t i = size_t(boughtBuilt); i < bought.size(); ++i) bulidBuyItem(bought[i], int(i));
    boughtBuilt = int(bought.size());
}

// Here the list index decides the cell, so boughtList must keep its order while the window is
// open.
void StoreWindow::bulidBuyItem(const stBuyItemInfo& entry, int index) {
    WyEngine::WyTableBox* box = boughtBox();
    const int perPage = int(layoutOf(box).perPage());
    if (perPage == 0 || !StoreCtrl::_singleton) return;
    WyEngine::WyNode* cell = emptyCell(box, index / perPage, index % perPage);
    WyEngine::WyNode* part = cellPart(kBoughtPart, cell, entry.goodsId, S2D_NODEFN(StoreWindow::onClickStoreItem));
    if (!part) return;
    if (auto* count = childOf<WyEngine::WyLabel>(part, kCountLabel)) {
        // Taking the label out of its parent could release its last reference, so it is held until
        // it has been added again at its own z-order.
        scene2d::RefPtr<WyEngine::WyLabel> hold(count);
        count->setText(std::to_string(entry.count).c_str());
        count->removeFromParentAndCleanup(false);
        part->addChild(count, kCountZOrder);
    }
    // The good is looked up in the current shop's list; a purchase that is not in it gets the
    // missing-icon image, placed at the corner instead of the center.
    const __stShopGood_Type_* good = StoreCtrl::_singleton->getGoodByID(uint32_t(entry.goodsId));
    WyEngine::WyImage* icon =
        good ? ItemCtrl::getSingleton()->getItemImage(int(good->iconId), 0) : resourceImage(kMissingIconImage);
    if (!icon) return;
    if (good) {
        icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = part->getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
    } else {
        icon->setAnchorPoint(scene2d::Point(0, 0));
        icon->setPosition(5, 5);
    }
    part->addChild(icon);
}

// Finds the cell from the index as bulidBuyItem placed it, then the part by its goods id tag, and
// changes just the number. If the entry is not drawn, nothing happens.
void StoreWindow::refreshBuyItemNum(int index, int goodsId) {
    StoreCtrl* store = StoreCtrl::_singleton;
    WyEngine::WyTableBox* box = boughtBox();
    const int perPage = int(layoutOf(box).perPage());
    if (!store || perPage == 0 || index < 0 || index >= int(store->boughtList.size())) return;
    if (index / perPage >= box->getPageCount()) return;
    WyEngine::WyTable* table = box->getTableByIndex(unsigned(index / perPage));
    scene2d::Node* cell = table ? table->getChildByTag(index % perPage) : nullptr;
    auto* part = cell ? dynamic_cast<WyEngine::WyNode*>(cell->getChildByTag(goodsId)) : nullptr;
    if (auto* count = childOf<WyEngine::WyLabel>(part, kCountLabel))
        count->setText(std::to_string(store->boughtList[size_t(index)].count).c_str());
}

// Lowers the bought count of entries whose goods id equals the item's type id. The item must still
// be found by its id when this is called.
void StoreWindow::refreshBuyItem(int count, uint32_t itemId) {
    StoreCtrl* store = StoreCtrl::_singleton;
    ItemEx* item = ItemCtrl::_singleton ? ItemCtrl::_singleton->GetItemEx(itemId) : nullptr;
    if (!store || !item) return;
    for (size_t i = 0; i < store->boughtList.size(); ++i) {
        stBuyItemInfo& entry = store->boughtList[i];
        if (uint32_t(entry.goodsId) != item->typeId) continue;
        // Stops at 0, so 3 bought less 5 leaves 0. The entry stays in the list, which keeps the
        // cells of later entries in place.
        entry.count = int16_t(std::max<int>(entry.count - count, 0));
        refreshBuyItemNum(int(i), entry.goodsId);
    }
}

// ---- money line

std::string StoreWindow::moneyText(uint32_t amount) {
    // Amounts up to 99999 are shown in full. Above that they are cut to units of 10000, so 123456
    // shows 12 with its unit text.
    if (amount <= 99999u) return std::to_string(amount);
    // From 100000000 on there are two units: 123456789 shows 1 and 2345, each with its text. A
    // rest of up to 99999 is left out, so 100050000 shows just 1.
    if (amount > 99999999u) {
        std::string shown = std::to_string(amount / 100000000u) + text("billion chu shi");
        const uint32_t rest = amount % 100000000u;
        if (rest > 99999u) shown += std::to_string(rest / 10000u) + text("thousand sheng shi");
        return shown;
    }
    return std::to_string(amount / 10000u) + text("thousand sheng shi");
}

// Shows either the hero's money with the gold image or, while showShopCurrency is set, the balance
// and image of the current shop type. Without user info the line stays as it was.
void StoreWindow::refleshMoney() {
    StoreCtrl* store = StoreCtrl::_singleton;
    const __SRV_USER_INFO__* info = Hero::_singleton ? Hero::_singleton->getUserInfo() : nullptr;
    if (!store || !info) return;
    uint32_t amount = info->uMoney;
    const char* image = kGoldImage;
    if (store->showShopCurrency) {
        store->balanceOf(store->shopType, amount);
        image = StoreCtrl::currencyImage(store->shopType);
    }
    if (auto* label = childOf<WyEngine::WyLabel>(getWindow(), kMoneyLabel)) label->setText(moneyText(amount).c_str());
    setImageOf(childOf<WyEngine::WyImage>(getWindow(), kMoneyImage), image);
}

// Page 0 holds the goods and shows the shop's currency; page 1 holds the bag and shows the hero's
// money. The flag is changed before the money line is redrawn.
void StoreWindow::onPageSelected(WyEngine::WyMultiPage* control, int index) {
    StoreCtrl* store = StoreCtrl::_singleton;
    if (!store || !control) return;
    if (index == 0) {
        store->showShopCurrency = true;
    } else if (index == 1) {
        // The bag is built when its page is first selected, and again after canclePageSelected has
        // cleared the flag.
        if (control->isPageFirstTimeSelected(1)) bulidUserItemList();
        store->showShopCurrency = false;
    }
    refleshMoney();
}

void StoreWindow::canclePageSelected() {
    if (auto* pages = childOf<WyEngine::WyMultiPage>(getWindow(), kPages)) pages->canclePageSelectedFlag(1);
}

// ---- menus

std::string StoreWindow::professionText(uint32_t professionDigits) {
    static const char* const kKeys[10] = {"wu xian zhi", "soilder",     "batter",      "fashi",       "mushi",
                                          "wu xian zhi", "wu xian zhi", "wu xian zhi", "wu xian zhi", "wu xian zhi"};
    // The last digit is dropped and the rest is read from the right, one profession a digit: 1230
    // becomes 123 and lists the keys for 3, 2 and 1. No digits left means the unrestricted text.
    uint32_t digits = professionDigits / 10;
    if (digits == 0) return text("wu xian zhi");
    // One trailing zero is skipped, because the loop below ends at the first zero digit.
    if (digits % 10 == 0) digits /= 10;
    std::string shown;
    for (; digits > 0 && digits % 10 != 0; digits /= 10) {
        if (!shown.empty()) shown += " ";
        shown += text(kKeys[digits % 10]);
    }
    return shown;
}

// Fills the info window before pushing it and hands itself over as delegate; the menu choice comes
// back through that, and cleanup has to withdraw it.
void StoreWindow::openInfo(uint32_t id, uint32_t iconId, const WyString& title, const WyString& special,
                           const std::vector<WyString>& entries, const std::string& description) {
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kInfoWindowTag));
    if (!info) return;
    info->loadItemUIData(int(id), int(iconId), title, special, entries, WyString(description.c_str()), this);
    pushWindowControllerToCurentScene(info);
}

void StoreWindow::onClickStoreItem(scene2d::Node* node) {
    StoreCtrl* store = StoreCtrl::_singleton;
    if (!node || !store) return;
    // The tag carries the goods id set by cellPart. It is stored because the menu callback uses
    // selectedId to know what to buy.
    selectedId = uint32_t(node->getTag());
    const __stShopGood_Type_* good = store->getGoodByID(selectedId);
    // Cells of the bought list use this handler too, and their goods need not be in the current
    // shop's list.
    if (!good) return;
    WyString special;
    std::vector<WyString> entries;
    // Goods that allow several pieces get four menu entries; the others get a single button text.
    // onMenuBtnClick turns the entry's index into the count.
    if (good->multiBuy != 0) {
        for (const char* key : {"mai2 yi ge", "mai2 wu ge", "mai2 shi ge", "mai2 50 ge"})
            entries.push_back(WyString(text(key)));
    } else {
        special = WyString(text("bought in"));
    }
    const std::string professions = professionText(good->professionDigits);
    // The arguments follow the order of the placeholders in the language text: price, currency,
    // professions, level.
    std::string description = TextFormat::format(
        text("jiage123"),
        {good->price, text(StoreCtrl::currencyKey(store->shopType)), professions, int(good->requiredLevel)});
    description += "_";
    description += good->description.getData();
    openInfo(0, good->iconId, good->name, special, entries, description);
}

void StoreWindow::onClickUserItem(scene2d::Node* node) {
    StoreCtrl* store = StoreCtrl::_singleton;
    if (!node || !store) return;
    const uint32_t id = uint32_t(node->getTag());
    ItemEx* item = ItemCtrl::getSingleton()->GetItemEx(id);
    if (!item) return;
    const int amount = item->getAmount();
    std::vector<WyString> entries{WyString(text("mai yi ge"))};
    // Fixed amounts are offered just when the stack is larger than them: a stack of 5 gets one and
    // all, 6 adds five, 11 adds ten.
    if (amount > 5) entries.push_back(WyString(text("mai wu ge")));
    if (amount > 10) entries.push_back(WyString(text("mai shi ge")));
    entries.push_back(WyString(text("mai quan bu")));
    const char* currency = text(store->shopType == StoreCtrl::kMagicType ? "magic jing" : "jin bi");
    // Value of one piece, with the fraction kept: a price of 25 at a rate of 500 per mille gives
    // 12.5.
    const double value = double(static_cast<uint32_t>(item->price)) * store->getCount();
    const std::string description =
        TextFormat::format(text("dan jia zhi ye"), {value, currency, "", int(item->requiredLevel)});
    openInfo(item->itemId, item->iconId, item->name, WyString(), entries, description);
    // The menu callback reads both fields; the amount is the stack size at the time of the click
    // and is what selling all will send.
    selectedId = item->itemId;
    selectedAmount = amount;
}

// Both forms of the callback share one path. The item is not needed, since selectedId already
// names what was clicked.
void StoreWindow::onMenuBtnClick(ItemEx*, int index, WyString chosen) { onMenuBtnClick(0u, index, chosen); }

// Tells selling from buying by the language text of the chosen entry, so the menu texts must
// contain the words tested here. A text that matches neither is ignored.
void StoreWindow::onMenuBtnClick(uint32_t, int index, WyString chosen) {
    StoreCtrl* store = StoreCtrl::_singleton;
    if (!store) return;
    if (holds(chosen, "sold") || holds(chosen, "sold out")) {
        int count = 0;
        if (isText(chosen, "mai yi ge"))
            count = 1;
        else if (isText(chosen, "mai wu ge"))
            count = 5;
        else if (isText(chosen, "mai shi ge"))
            count = 10;
        else if (isText(chosen, "mai quan bu"))
            count = selectedAmount;
        // The message carries a 16-bit count, so a stack of 40000 is sent as 32767. A sell text
        // without a known amount leaves 0 and sends nothing.
        if (count > 0) store->sendSellMsg(int(selectedId), short(std::min(count, int(StoreCtrl::kMaxBoughtCount))));
        return;
    }
    if (!holds(chosen, "buy") && !holds(chosen, "bought in")) return;
    // Entries count from 1, so indexes 1 to 4 stand for 1, 5, 10 and 50 pieces; index 0 also buys
    // one piece.
    static const int kCounts[5] = {1, 1, 5, 10, 50};
    const int count = index >= 0 && index <= 4 ? kCounts[index] : 0;
    // This can fail just in the mall; the player is then asked about paying and no request is
    // sent.
    if (!store->IsEnoughEmoneyToBuyItem(selectedId, count)) {
        showPayConfirmtionWnd();
        return;
    }
    store->sendBuyMsg(int(selectedId), short(count));
}

// ---- paying

void StoreWindow::showPayConfirmtionWnd() {
    // Takes away a question still on screen, so that repeated attempts do not pile them up.
    if (m_pPay && m_pPay->getParent()) m_pPay->removeFromParentAndCleanup(true);
    ConfirmationWindow* ask = ConfirmationWindow::getConfirmationWindow();
    if (!ask) return;
    ask->setText(text("Open Pay Confirmation Window"));
    ask->setSureSelector(this, S2D_NODEFN(StoreWindow::onClickPayBtn));
    ask->setReturnSelector(this, S2D_NODEFN(StoreWindow::onClickPayRefuseBtn));
    ask->addToCurScene();
    // Kept so that cleanup can remove the question together with this window.
    m_pPay.reset(ask);
}

// Hands over to the script's global function for charging. It needs the hero's user info and a
// running script engine, and otherwise does nothing.
void StoreWindow::onClickPayBtn(scene2d::Node*) {
    if (!Hero::_singleton || !Hero::_singleton->getUserInfo()) return;
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(ScriptGlobals::createChargeWnd);
}

void StoreWindow::onLuaClickPayBtn(scene2d::Node* node) { onClickPayBtn(node); }
