/*
 * Runs the trade window from its UI file up to the lock request. init fills the bag grid and puts
 * empty buttons into both offer boxes; a drag or the info window's menu then ends in putIntoOffer,
 * which moves the item's picture into an own cell and keeps a copy in offerItems. A cell knows its
 * item only by the id in its child tagged kOfferNode, and that child also marks the cell as taken.
 * Once locked is set, items and money stay as they are, the offer goes to the server and
 * confirming becomes possible.
 */
#include "Game/business/BusinessController.h"

#include <algorithm>
#include <string>

#include "Game/business/Business.h"
#include "Game/business/BusinessRecords.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemEx.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/Director.h"

namespace {

// Menu entries are shown with this text and later recognised by comparing with it again, so "fang
// ru" and "Xie Xia" must translate to different words.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

const scene2d::Color4B kBackground(165, 177, 191, 255);
const scene2d::Color4B kMarked(254, 95, 106, 255);
const scene2d::Color4B kGold(247, 213, 76, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kLockOverlay(244, 247, 253, 85);
constexpr const char* kButtonFont = "MarkerFelt-Wide";
constexpr float kButtonFontSize = 15;
constexpr float kNameFontSize = 8;

// Scaled by the design width and the content scale on every device type but 6.
float scaledSize(float size) {
    if (currentDeviceType() == 6) return size;
    // With a width scale of 1.5 and a content scale of 2, a name size of 8 becomes 24.
    return size * getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor();
}

// Serves the requests that consist of a sub-code alone, confirm and end. The lock request carries
// more fields and is built in onBusinessLockBtnClicked.
void sendSub(int16_t sub) {
    WyDataTransStream request(Business::kTradeMessage);
    request << sub;
    WyDataTransThread::getInstance()->transData(&request);
}

void nameLabel(WyEngine::WyButton* button, const char* name) {
    if (WyEngine::WyLabel* label =
            WyEngine::WyLabel::labelWithStringFont(name ? name : "", "Arial", scaledSize(kNameFontSize))) {
        label->setTag(BusinessController::kNameLabel);
        label->setAnchorPoint(scene2d::Point(0, 0));
        label->setPosition(0, 0);
        button->addChild(label);
    }
}

// Undoes addItemNodeToWyButton. The name label hangs on the button and not on the carrier, so both
// tags have to be removed; the loops go on until no child with the tag is left.
void emptyButton(WyEngine::WyButton* button) {
    if (!button) return;
    while (scene2d::Node* n = button->getChildByTag(BusinessController::kOfferNode))
        n->removeFromParentAndCleanup(true);
    while (scene2d::Node* n = button->getChildByTag(BusinessController::kNameLabel))
        n->removeFromParentAndCleanup(true);
}

}  // namespace

// The list owns its copies, so they are deleted here; the bag's own items are separate objects and
// stay untouched.
BusinessController::~BusinessController() {
    for (ItemEx* item : offerItems) delete item;
    offerItems.clear();
}

// Nodes of the UI file are found by their number written as decimal text, so tag 12 is looked up
// as "12". Null before the controller has a window, which callers must expect.
WyEngine::WyNode* BusinessController::node(int tag) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), getWindow())
                       : nullptr;
}

WyEngine::WyTableBox* BusinessController::box(int tag) const { return dynamic_cast<WyEngine::WyTableBox*>(node(tag)); }

// Builds the window in a fixed order: the base init has to come before initItemBusinessBag,
// because node() searches getWindow() and would find none of the boxes and buttons earlier.
bool BusinessController::init() {
    const __SRV_USER_INFO__* info = Hero::_singleton ? Hero::_singleton->getUserInfo() : nullptr;
    if (!info) return false;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("BusinessController: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kBackground);
    window->setTitle(
        TextFormat::format(text("wan jia deng ji"), {info->strName.getData(), int(info->ucLevel)}).c_str());
    initItemBusinessBag(window);
    return true;
}

void BusinessController::initItemBusinessBag(WyEngine::WyNode* window) {
    const WyString frame = resourceImagePath(kFrameImage), selected = resourceImagePath(kFrameSelectImage);
    // If either frame picture is missing, the method ends here: no grid, no cell buttons and no
    // click handlers are set, though init still reports success.
    if (!window || frame.isEmpty() || selected.isEmpty()) return;
    if (WyEngine::WyNode* holder = node(kGridHolder)) {
        BagNode* grid = BagNode::bagNode(kGridPages, text("Chat"), "", "", true);
        if (grid) {
            // A reference of its own besides the holder's, so that cleanup, reFlushBagScreen and
            // the offer methods can reach the grid without searching the node tree.
            bagGrid.reset(grid);
            grid->setBagDelegate(this);
            holder->addChild(grid);
            if (ItemCtrl* items = ItemCtrl::_singleton) grid->loadBagItemEx(items->bagItems, false, true, true);
        }
    }
    // Both offer boxes get one button per cell of their first page. The boxes differ only in the
    // click handler: own cells open the removable item, partner cells ask for details.
    for (int tag : {int(kOwnOffer), int(kPartnerOffer)}) {
        WyEngine::WyTableBox* offer = box(tag);
        WyEngine::WyTable* table = offer && offer->getPageCount() > 0 ? offer->getTableByIndex(0) : nullptr;
        if (!table) continue;
        const int cells = int(table->getNumberOfRows() * table->getNumberOfColumns());
        for (int t = 0; t < cells; ++t) {
            scene2d::Node* cell = table->getChildByTag(t);
            WyEngine::WyButton* button = cell ? WyEngine::WyButton::button() : nullptr;
            if (!button) continue;
            button->setBackgroundImage(frame.getData());
            button->setSelectedImage(selected.getData());
            // The button takes the same number as its cell, which getItemBagCellBtn relies on when
            // it looks for the cell and then for the button. A table of 2 rows and 5 columns gets
            // the tags 0 to 9.
            button->setTag(t);
            button->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size& size = cell->getContentSize();
            button->setPosition(size.width / 2, size.height / 2);
            button->setSelectorOnButtonClicked(this, tag == kOwnOffer
                                                         ? S2D_NODEFN(BusinessController::operateOwnerItem)
                                                         : S2D_NODEFN(BusinessController::operateOtherPlayerItem));
            cell->addChild(button);
        }
    }
    // A node that is absent or is no button is passed over, so a changed UI file costs that one
    // handler and not the whole window.
    const auto handle = [&](int tag, scene2d::NodeFn fn) {
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(node(tag))) button->setSelectorOnButtonClicked(this, fn);
    };
    handle(kCancelButton, S2D_NODEFN(BusinessController::onBusinessCancelBtnClicked));
    handle(kConfirmButton, S2D_NODEFN(BusinessController::onBusinessSureBtnClicked));
    handle(kLockButton, S2D_NODEFN(BusinessController::onBusinessLockBtnClicked));
    handle(kMoneyButton, S2D_NODEFN(BusinessController::onMoneyInputSureBtnClicked));
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(kPutInLabel))) {
        label->setText(text("fang ru"));
        label->setColor(kGold);
    }
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(kHintLabel))) label->setColor(kGold);
    if (auto* edit = dynamic_cast<WyEngine::WyEdit*>(node(kMoneyEdit))) {
        edit->setBackgroundColor(kWhite);
        edit->setContentText("");
    }
}

// The grid and an open info window were given this controller as their delegate, so they are
// detached before the base class cleans up. The info window is looked for under both its original
// tag and the one openInfo gives it.
void BusinessController::cleanup() {
    if (bagGrid) bagGrid->clearBagDelegate(this);
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController()) {
        for (int tag : {int(kInfoWindowTag), int(kInfoRetag)})
            if (auto* info = dynamic_cast<ItemInfoUI*>(stack->getWindowControllerByTag(tag))) info->clearDelegate(this);
    }
    WyEngine::WyWindowController::cleanup();
}

// Leaving the window ends the trade on the server too, whichever way the window is popped. This is
// also the one place that releases the lock.
void BusinessController::onPopBegan() {
    locked = false;
    sendSub(Business::kSubEnd);
}

void BusinessController::reFlushBagScreen(const char*) {
    if (bagGrid && ItemCtrl::_singleton) bagGrid->loadBagItemEx(ItemCtrl::_singleton->bagItems, false, true, true);
}

// Counts the cells of the first page only, and gives 0 for a missing box or table, so loops over
// an offer then simply do not run.
int BusinessController::cellCount(WyEngine::WyTableBox* offer) const {
    WyEngine::WyTable* table = offer && offer->getPageCount() > 0 ? offer->getTableByIndex(0) : nullptr;
    return table ? int(table->getNumberOfRows() * table->getNumberOfColumns()) : 0;
}

WyEngine::WyButton* BusinessController::getItemBagCellBtn(WyEngine::WyTableBox* offer, int index) const {
    const int perPage = cellCount(offer);
    // The zero test has to stand first because the page number is found by division. With 12 cells
    // per page, index 7 is cell 7 of page 0, while index 12 needs a second page and gives null if
    // the box has one page.
    if (perPage == 0 || index < 0 || index / perPage >= offer->getPageCount()) return nullptr;
    WyEngine::WyTable* table = offer->getTableByIndex(unsigned(index / perPage));
    scene2d::Node* cell = table ? table->getChildByTag(index % perPage) : nullptr;
    return cell ? dynamic_cast<WyEngine::WyButton*>(cell->getChildByTag(index)) : nullptr;
}

// An empty cell also yields id 0, so callers must look at has before they use the result. Ids pass
// through a signed integer unchanged: 3000000000 is read as -1294967296 and the cast restores it.
uint32_t BusinessController::offeredId(WyEngine::WyButton* button, bool& has) {
    has = false;
    auto* carrier = button ? dynamic_cast<WyEngine::WyNode*>(button->getChildByTag(kOfferNode)) : nullptr;
    int32_t id = 0;
    has = carrier && getScriptContentInt(carrier, id);
    return uint32_t(id);
}

ItemEx* BusinessController::getItemFromWyButton(WyEngine::WyButton* button) const {
    bool has = false;
    const uint32_t id = offeredId(button, has);
    if (!has) return nullptr;
    for (ItemEx* item : offerItems)
        if (item->itemId == id) return item;
    return nullptr;
}

// Puts a carrier node with the item's id over the whole button, with the icon inside it. The
// carrier's tag is what offeredId looks for, so from here on the cell counts as taken. The button
// should be empty beforehand, since old children are not removed.
void BusinessController::addItemNodeToWyButton(ItemEx* item, WyEngine::WyButton* button, bool dragEnabled) {
    if (!item || !button) return;
    WyEngine::WyDragNode* carrier = WyEngine::WyDragNode::node();
    if (!carrier) return;
    carrier->setContentSize(button->getContentSize());
    carrier->setTag(kOfferNode);
    carrier->setAnchorPoint(scene2d::Point(0, 0));
    carrier->setPosition(0, 0);
    const uint32_t id = item->itemId;
    carrier->setScriptContent(&id, sizeof id);
    carrier->setDelegate(this);
    carrier->setDragEnabled(dragEnabled);
    if (WyEngine::WyImage* icon = item->getItemImage()) {
        icon->setTag(kOfferIcon);
        icon->setAnchorPoint(scene2d::Point(0, 0));
        icon->setPosition(2, 13);
        carrier->addChild(icon);
    }
    button->addChild(carrier);
    nameLabel(button, item->name.getData());
}

// ---- putting in and taking out

void BusinessController::onBagNodeDragToPosition(ItemEx* item, const scene2d::Point& point) {
    if (!item) return;
    if (item->bindState != 0) {
        showMessage(text("gai wu pin bu jiaoyi"));
        return;
    }
    // A drop on a locked offer is ignored without a message, unlike in onAddBtn. The bound-item
    // test comes earlier, so such an item still gets its message while locked.
    if (locked) return;
    WyEngine::WyTableBox* offer = box(kOwnOffer);
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!offer || !offer->getParent() || !scene || !scene->getUINode()) return;
    // The drop point is in the UI node's space; the box's rectangle is in its parent's.
    const scene2d::Point at = offer->getParent()->toNodeSpace(scene->getUINode()->toWorld(point));
    const scene2d::Size& size = offer->getContentSize();
    // Lower left corner of the box, found by taking the anchor offset from the position. A box of
    // 200 by 80 at (100, 50) with a centred anchor has its origin at (0, 10), so drops from x 0 to
    // 200 and y 10 to 90 count, edges included.
    const scene2d::Point origin(offer->getPosition().x - offer->getAnchorPointInPoints().x,
                                offer->getPosition().y - offer->getAnchorPointInPoints().y);
    if (at.x < origin.x || at.y < origin.y || at.x > origin.x + size.width || at.y > origin.y + size.height) return;
    putIntoOffer(item);
}

// The way in from the info window's menu; it makes the same two checks as a drag but answers both
// with a message.
void BusinessController::onAddBtn(ItemEx* item) {
    if (!item) return;
    if (locked) {
        showMessage(text("duibuqi, wufa caozuo"));
        return;
    }
    if (item->bindState != 0) {
        showMessage(text("duibuqi, bunneg jiaoyi"));
        return;
    }
    putIntoOffer(item);
}

// Shared end of dragging and the menu. Callers have already checked the item, its binding and the
// lock. Does nothing when the item's id is already offered or no own cell is free, and both are
// settled before the bag grid is touched.
void BusinessController::putIntoOffer(ItemEx* item) {
    WyEngine::WyTableBox* offer = box(kOwnOffer);
    for (ItemEx* offered : offerItems)
        if (offered->itemId == item->itemId) return;
    WyEngine::WyButton* free = nullptr;
    for (int i = 0, n = cellCount(offer); i < n && !free; ++i) {
        WyEngine::WyButton* button = getItemBagCellBtn(offer, i);
        bool has = false;
        // For a missing button has comes back false as well, so the next line must test the button
        // too.
        offeredId(button, has);
        if (button && !has) free = button;
    }
    if (!free) return;
    // Only the picture leaves the bag grid. The item stays in ItemCtrl, from where
    // onDelLockBagItemClicked draws it again.
    if (bagGrid)
        if (WyEngine::WyButton* cell = bagGrid->getItemBagCellBtn(item->gridIndex))
            while (scene2d::Node* n = cell->getChildByTag(BagNode::kItemCell)) n->removeFromParentAndCleanup(true);
    addItemNodeToWyButton(item, free, false);
    // The bag item belongs to another list, so the offer gets an object of its own; the assignment
    // after this brings over the fields that addItem was not given, such as the name and icon.
    ItemEx* copy = ItemCtrl::getSingleton()->addItem(item->itemId, item->typeId, item->amount, offerItems);
    *copy = *item;
}

// Reverses putIntoOffer: the picture returns to the bag grid, the own cell is emptied and the copy
// is deleted last. An id that is not on offer changes nothing.
void BusinessController::onDelLockBagItemClicked(uint32_t itemId) {
    if (locked) {
        showMessage(text("duibuqi"));
        return;
    }
    ItemEx* offered = nullptr;
    for (ItemEx* item : offerItems)
        if (item->itemId == itemId) offered = item;
    if (!offered) return;
    // Back into its bag cell, when the bag still holds it.
    ItemEx* inBag = ItemCtrl::_singleton ? ItemCtrl::_singleton->GetItemEx(itemId) : nullptr;
    if (bagGrid && inBag) bagGrid->addItemNodeToWyButton(inBag, bagGrid->getItemBagCellBtn(inBag->gridIndex), true);
    WyEngine::WyTableBox* offer = box(kOwnOffer);
    for (int i = 0, n = cellCount(offer); i < n; ++i) {
        WyEngine::WyButton* button = getItemBagCellBtn(offer, i);
        bool has = false;
        // offeredId runs first and sets has, which is then tested; without that test an item with
        // id 0 would match the empty cells.
        if (offeredId(button, has) == itemId && has) emptyButton(button);
    }
    ItemCtrl::getSingleton()->delItem(itemId, offerItems);
}

// Opens the info window with a single menu entry. Bag items come with a pointer and the entry for
// putting in, offered ones with a null item and the entry for taking out; the chosen text comes
// back through onMenuBtnClick.
void BusinessController::openInfo(ItemEx* item, uint32_t itemId, const char* entryKey) {
    ItemEx* offered = nullptr;
    for (ItemEx* o : offerItems)
        if (o->itemId == itemId) offered = o;
    if (!item && !offered) return;
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kInfoWindowTag));
    if (!info) return;
    // Offered copies are in no item list: they are shown by id.
    if (item)
        info->loadItemUIData(item, WyString(text(entryKey)), {}, this);
    else
        info->loadItemUIData(int(itemId), int(offered->iconId), offered->displayName, WyString(text(entryKey)), {},
                             WyString(), this);
    pushWindowControllerToCurentScene(info);
    // The new tag is the one the menu handlers pass to closeWindow, which removes a controller
    // only if its window carries that tag.
    if (info->getWindow()) info->getWindow()->setTag(kInfoRetag);
}

void BusinessController::onBagNodeTouch(WyEngine::WyButton*, ItemEx* item, int) {
    if (item) openInfo(item, item->itemId, "fang ru");
}

void BusinessController::operateOwnerItem(scene2d::Node* button) {
    if (ItemEx* offered = getItemFromWyButton(dynamic_cast<WyEngine::WyButton*>(button)))
        openInfo(nullptr, offered->itemId, "Xie Xia");
}

// The partner's items have no copies in offerItems, so the id stored in the cell is handed to
// ItemCtrl for the details.
void BusinessController::operateOtherPlayerItem(scene2d::Node* button) {
    auto* cell = button ? dynamic_cast<WyEngine::WyNode*>(button->getChildByTag(kOfferNode)) : nullptr;
    int32_t id = 0;
    if (cell && getScriptContentInt(cell, id)) ItemCtrl::getSingleton()->seeItemDetailInfoByItemId(id);
}

void BusinessController::onMenuBtnClick(ItemEx* item, int, WyString chosen) {
    const std::string choice = chosen.getData();
    if (item && choice == text("fang ru")) onAddBtn(item);
    if (item && choice == text("Xie Xia")) onDelLockBagItemClicked(item->itemId);
    closeWindow(kInfoRetag);
}

// Taking out needs just the id, because offerItems is searched by it. Putting in needs the bag's
// item, and is skipped when the bag no longer holds that id.
void BusinessController::onMenuBtnClick(uint32_t itemId, int, WyString chosen) {
    const std::string choice = chosen.getData();
    if (choice == text("Xie Xia")) onDelLockBagItemClicked(itemId);
    if (choice == text("fang ru"))
        if (ItemEx* item = ItemCtrl::_singleton ? ItemCtrl::_singleton->GetItemEx(itemId) : nullptr) onAddBtn(item);
    closeWindow(kInfoRetag);
}

// The stack may know a retagged info window by its old number, so the controller is looked up
// under both tags, and its window's tag decides whether it goes. A node with the tag left directly
// in the UI node is removed afterwards.
void BusinessController::closeWindow(int tag) {
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        for (int t : {tag, int(kInfoWindowTag)})
            if (WyEngine::WyWindowController* c = stack->getWindowControllerByTag(t))
                if (c->getWindow() && c->getWindow()->getTag() == tag) stack->removeWindowController(c);
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (scene && scene->getUINode())
        if (scene2d::Node* left = scene->getUINode()->getChildByTag(tag)) left->removeFromParentAndCleanup(true);
}

// ---- money, lock, confirm, cancel

void BusinessController::onMoneyInputSureBtnClicked(scene2d::Node*) {
    if (locked) {
        showMessage(text("duibuqi, wufa caozuo"));
        return;
    }
    auto* edit = dynamic_cast<WyEngine::WyEdit*>(node(kMoneyEdit));
    const __SRV_USER_INFO__* info = Hero::_singleton ? Hero::_singleton->getUserInfo() : nullptr;
    if (!edit || !info) return;
    const WyString typed(edit->getContentText());
    // Input with a minus sign is dropped before conversion, leaving the earlier offer and the
    // typed text as they were.
    if (std::string(typed.getData()).find('-') != std::string::npos) return;
    int value = int(typed);
    // Compared in 64 bits so that a balance beyond the int range is not misread. Asking for more
    // than the hero has gives 0, not the balance: with 500 held, 800 becomes 0. With 300000000
    // held, 250000000 is cut to 200000000.
    if (int64_t(info->uMoney) < int64_t(value)) {
        showMessage(text("money is not enough"));
        value = 0;
    } else if (value > kMaxTradeMoney) {
        showMessage(text("max trade is"));
        value = kMaxTradeMoney;
    }
    // The amount is only remembered and displayed here; the server learns it with the lock
    // request.
    m_nOfferMoney = value;
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(kOwnMoneyLabel)))
        label->setText(std::to_string(value).c_str());
    edit->setContentText("");
}

void BusinessController::titleButton(int tag, const char* key) {
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(node(tag)))
        button->setTitle(text(key), kButtonFont, scaledSize(kButtonFontSize), kMarked);
}

// Freezes the own offer and sends it. The flag is set before anything else, so a second click
// sends nothing and the items sent are those on show.
void BusinessController::onBusinessLockBtnClicked(scene2d::Node*) {
    if (locked) return;
    locked = true;
    titleButton(kLockButton, "lock up");
    WyEngine::WyTableBox* offer = box(kOwnOffer);
    // Without the frame picture only the marks are left out; the lock is still sent.
    if (!resourceImagePath(kFrameSelectImage).isEmpty()) {
        for (int i = 0, n = cellCount(offer); i < n; ++i) {
            WyEngine::WyButton* button = getItemBagCellBtn(offer, i);
            bool has = false;
            offeredId(button, has);
            if (!has) continue;
            WyEngine::WyNode* mark = WyEngine::WyNode::node();
            if (!mark) continue;
            mark->setContentSize(button->getContentSize());
            mark->setBackgroundColor(kLockOverlay);
            // The high z order lays the tint over the carrier and the name label already in the
            // button.
            button->addChild(mark, kLockOverlayZ);
        }
    }
    // The count travels as one byte, so at most 255 items are sent. The same n bounds the loop
    // below, which keeps the announced count and the number of ids equal: 300 items would give a
    // count of 255 and 255 ids.
    const size_t n = std::min<size_t>(offerItems.size(), 255);
    WyDataTransStream request(Business::kTradeMessage);
    // Field order of the request: sub-code in 16 bits, money in 32, count in 8, then one 32-bit id
    // per item.
    request << static_cast<int16_t>(Business::kSubLock) << m_nOfferMoney << static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) request << static_cast<int32_t>(offerItems[i]->itemId);
    WyDataTransThread::getInstance()->transData(&request);
}

void BusinessController::onBusinessSureBtnClicked(scene2d::Node*) {
    if (locked)
        sendSub(Business::kSubConfirm);
    else
        showMessage(text("wei suoding, wufa jiaoyi"));
}

// Only tells the server; the window stays open until it is closed from elsewhere.
void BusinessController::onBusinessCancelBtnClicked(scene2d::Node*) { sendSub(Business::kSubEnd); }

void BusinessController::showPartnerConfirmed() { titleButton(kConfirmButton, "que ding"); }

void BusinessController::showPartnerOffer(const __stLockObjList__& offer) {
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(kPartnerMoneyLabel))) {
        label->setText(std::to_string(offer.money).c_str());
        label->setColor(kWhite);
    }
    WyEngine::WyTableBox* partner = box(kPartnerOffer);
    const int cells = cellCount(partner);
    // Kept across the items, so the cells are walked once. The loop steps past a cell after
    // choosing it, and the next item starts its search behind it.
    int next = 0;
    for (const __stLockObj__& item : offer.items) {
        WyEngine::WyButton* free = nullptr;
        for (; next < cells && !free; ++next) {
            WyEngine::WyButton* button = getItemBagCellBtn(partner, next);
            // Cells filled by an earlier offer are skipped, so a further record adds to what is
            // shown instead of replacing it.
            if (button && !button->getChildByTag(kOfferNode)) free = button;
        }
        if (!free) break;  // more items than free cells: the rest are dropped
        WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(int(item.iconId), item.amount);
        if (!icon) continue;
        const scene2d::Size& cell = free->getContentSize();
        const scene2d::Size& size = icon->getContentSize();
        icon->setAnchorPoint(scene2d::Point(0, 0));
        // Centres the icon: a 40 wide icon in a 60 wide cell starts at 10.
        icon->setPosition((cell.width - size.width) / 2, (cell.height - size.height) / 2);
        // Here the icon itself plays the carrier's part, holding the tag and the id that
        // operateOtherPlayerItem reads.
        icon->setTag(kOfferNode);
        const uint32_t id = item.itemId;
        icon->setScriptContent(&id, sizeof id);
        free->addChild(icon);
        nameLabel(free, item.name.getData());
    }
}
