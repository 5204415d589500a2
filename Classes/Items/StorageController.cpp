/*
 * Shows the storage pages beside a grid of the bag's items and moves items between the two.
 * Clicking an item opens the info window, whose button text comes back to say which way the item
 * goes; a stack first passes through a window that asks for the amount. Between these steps only
 * the item's id is kept, and the item is looked up again before the request is sent. ItemCtrl owns
 * the lists and sends the moves, while this controller redraws its cells from them. The grid and
 * the info window hold it as their delegate, so it must detach itself before it goes.
 */
#include "Items/StorageController.h"

#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCodes.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/NPCDialog.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

const scene2d::Color4B kBackground(165, 177, 191, 255);
constexpr const char* kCellFilePath = "4900-101";

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* find(WyEngine::WyNode* root, int tag) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root) : nullptr;
}

// The first page's rows and columns stand for each page. The result is 0 without a box or a first
// page, and callers must not divide by it then.
int cellsPerPage(WyEngine::WyTableBox* box) {
    WyEngine::WyTable* first = box ? box->getTableByIndex(0) : nullptr;
    return first ? static_cast<int>(first->getNumberOfRows() * first->getNumberOfColumns()) : 0;
}

// The storage item an image carries, looked up by its id.
ItemEx* itemOfImage(scene2d::Node* image) {
    // The image carries a BagCellItem as raw bytes, and the size check turns away other content.
    // Looking the item up by id means that one removed meanwhile gives null instead of a stale
    // pointer. The singleton is read directly so that ItemCtrl is not made just for this.
    void* data = nullptr;
    unsigned size = 0;
    if (auto* node = dynamic_cast<WyEngine::WyNode*>(image)) node->getScriptContent(&data, size);
    ItemCtrl* items = ItemCtrl::_singleton;
    if (!data || size != sizeof(BagCellItem) || !items) return nullptr;
    BagCellItem carried;
    std::memcpy(&carried, data, sizeof carried);
    return items->findItem(carried.itemId, ItemCtrl::ListKind::Storage);
}

// The sum is made in 64 bits and held at the top of int: 2147483640 + 50 gives 2147483647. There
// is no lower bound, as the steps added are positive.
int saturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
}

}  // namespace

// Repeats the detaching done in cleanup, so that neither the grid nor an open info window keeps a
// pointer to a destroyed delegate when cleanup has not run.
StorageController::~StorageController() {
    if (bagGrid) bagGrid->clearBagDelegate(this);
    if (auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(kInfoWindowTag)))
        info->clearDelegate(this);
}

// Required nodes are checked before the grid is built and the base init takes the window, so a bad
// window file fails without leaving a half-wired controller.
bool StorageController::init() {
    UIEditorParser* parser = UIEditorParser::getSingleton();
    auto* window = dynamic_cast<WyEngine::WyWindow*>(parser->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("StorageController: window file %d is missing", kWindowTag);
        return false;
    }
    WyEngine::WyNode* gridHolder = find(window, kGridHolder);
    auto* box = dynamic_cast<WyEngine::WyTableBox*>(find(window, kStorageBox));
    auto* tidy = dynamic_cast<WyEngine::WyButton*>(find(window, kTidyButton));
    auto* extend = dynamic_cast<WyEngine::WyButton*>(find(window, kExtendButton));
    if (!gridHolder || !box || !tidy || !extend) {
        wyLog("StorageController: window file %d lacks a required node", kWindowTag);
        return false;
    }
    BagNode* grid = BagNode::bagNode(kGridPages, text("Arrangement"), "", "", true);
    if (!grid || !WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kBackground);
    window->setTitle(text("cangku"));
    bagGrid.reset(grid);
    gridHolder->addChild(grid);
    grid->setBagDelegate(this);
    storageBox = box;
    tidy->setSelectorOnButtonClicked(this, S2D_NODEFN(StorageController::onClearUpBtnClick));
    extend->setSelectorOnButtonClicked(this, S2D_NODEFN(StorageController::onDilatationBtnClick));
    // This comes last because it fills both sides and needs storageBox and bagGrid to be set.
    refreshStorageItems();
    return true;
}

// The chooser hangs in the scene's UI node and not in this window, so it has to be removed here or
// it would stay on screen.
void StorageController::cleanup() {
    closeChooser();
    if (bagGrid) bagGrid->clearBagDelegate(this);
    if (auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(kInfoWindowTag)))
        info->clearDelegate(this);
    WyEngine::WyWindowController::cleanup();
}

// Empties each cell of the existing pages and wires it again. Cells rebuilt by a change of page
// count have no handler yet, so this has to run after such a change too.
void StorageController::clearStorageItems() {
    const int perPage = cellsPerPage(storageBox);
    const int cells = perPage * (storageBox ? static_cast<int>(storageBox->getPageCount()) : 0);
    for (int i = 0; i < cells; ++i) {
        auto* holder = dynamic_cast<WyEngine::WyButton*>(getTableBoxCellNode(storageBox, i, "101"));
        if (!holder) continue;
        if (holder->getChildByTag(kItemTag)) holder->removeChildByTag(kItemTag, true);
        const int32_t index = i;
        holder->setScriptContent(&index, sizeof index);
        holder->setSelectorOnButtonClicked(this, S2D_NODEFN(StorageController::onStorageNodeClick));
    }
}

void StorageController::loadStorageItems() {
    if (!storageBox) return;
    clearStorageItems();
    ItemCtrl* items = ItemCtrl::getSingleton();
    std::set<int> taken;
    for (ItemEx* item : items->storageItems) {
        if (!item) continue;
        auto* holder = dynamic_cast<WyEngine::WyButton*>(getTableBoxCellNode(storageBox, item->gridIndex, "101"));
        // A cell index beyond the present pages finds no button. The item is logged and skipped
        // but stays in ItemCtrl's list, so a later load with more pages can show it.
        if (!holder) {
            wyLog("StorageController: storage item %u at cell %d beyond the pages, not shown", item->itemId,
                  item->gridIndex);
            continue;
        }
        // The first item in list order keeps a cell. The cell is marked before the image is made,
        // so an item without an image still holds it.
        if (!taken.insert(item->gridIndex).second) {
            wyLog("StorageController: storage item %u at the taken cell %d, not shown", item->itemId, item->gridIndex);
            continue;
        }
        WyEngine::WyImage* image = item->getItemImage();
        if (!image) continue;
        image->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = holder->getContentSize();
        image->setPosition(size.width / 2, size.height / 2);
        image->setTag(kItemTag);
        BagCellItem carried;
        // These are the bytes that itemOfImage reads back when the cell is clicked.
        carried.itemId = item->itemId;
        carried.list = static_cast<int32_t>(ItemCtrl::ListKind::Storage);
        image->setScriptContent(&carried, sizeof carried);
        holder->addChild(image);
    }
}

void StorageController::refreshStorageItems() {
    loadStorageItems();
    if (bagGrid) bagGrid->loadBagItemEx(ItemCtrl::getSingleton()->bagItems, false, true, true);
}

// Sets how many cells are usable, adding pages as needed and hiding the cells past the limit. It
// needs a page with cells to count from; that and a capacity of 0 or less are logged and ignored.
void StorageController::setStorageCapacity(int capacity) {
    const int perPage = cellsPerPage(storageBox);
    if (perPage <= 0) {
        wyLog("StorageController: the storage pages have no cell; capacity %d ignored", capacity);
        return;
    }
    if (capacity <= 0) {
        wyLog("StorageController: storage capacity %d ignored", capacity);
        return;
    }
    // With 20 cells a page, a capacity of 50 gives 50 / 20 = 2 pages and one more for the
    // remainder, so 3 pages with a limit of 50, and cells 50 to 59 are hidden. A capacity of 15
    // gives one page, which is shown whole, so its limit is 20.
    int pages = capacity / perPage + (capacity % perPage != 0 ? 1 : 0);
    int limit = capacity % perPage != 0 && pages > 1 ? capacity : pages * perPage;
    const bool clamped = pages > kMaxPages;
    if (clamped) {
        pages = kMaxPages;
        limit = pages * perPage;
    }
    // For a single page the box is left as it is; should it have more pages from before, the loop
    // below hides their cells.
    if (pages > 1) resetTableBoxPageCount(storageBox, pages, kCellFilePath);
    // Every cell's visibility is set anew, so cells an earlier capacity hid come back.
    const int shownPages = static_cast<int>(storageBox->getPageCount());
    for (int page = 0; page < shownPages; ++page) {
        WyEngine::WyTable* table = storageBox->getTableByIndex(static_cast<unsigned>(page));
        for (int tag = 0; table && tag < perPage; ++tag)
            if (scene2d::Node* cell = table->getChildByTag(tag)) cell->setIsVisible(page * perPage + tag < limit);
    }
    // Items are placed again because the page reset may have replaced the cells, and an item that
    // had no cell before may have one now.
    loadStorageItems();
    if (clamped) wyLog("StorageController: storage capacity %d clamped to %d pages", capacity, kMaxPages);
}

ItemEx* StorageController::storageItemInCell(int index) const {
    WyEngine::WyNode* holder = getTableBoxCellNode(storageBox, index, "101");
    return holder ? itemOfImage(holder->getChildByTag(kItemTag)) : nullptr;
}

// The key's text labels the info window's button and is also what onMenuBtnClick compares to find
// the direction, so both must use the same keys.
void StorageController::openInfo(ItemEx* item, const char* key) {
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kInfoWindowTag));
    if (!info || !item) return;
    info->loadItemUIData(item, WyString(text(key)), {}, this);
    pushWindowControllerToCurentScene(info);
}

void StorageController::onBagNodeTouch(WyEngine::WyButton*, ItemEx* item, int) { openInfo(item, "storage save"); }

void StorageController::onStorageNodeClick(scene2d::Node* button) {
    if (!button) return;
    if (ItemEx* item = itemOfImage(button->getChildByTag(kItemTag))) openInfo(item, "storage drawout");
}

void StorageController::onFuntionRightBtnClick(scene2d::Node*) {
    WyEngine::WyActivityIndicator::getSingleton()->show();
    WyDataTransStream s(ItemCtrl::kItemActionMessage);
    s << static_cast<int16_t>(ITEMACT_TIDYUP) << static_cast<uint8_t>(1);
    WyDataTransThread::getInstance()->transData(&s);
}

void StorageController::onClearUpBtnClick(scene2d::Node*) { ItemCtrl::getSingleton()->tidyUpStorage(); }

void StorageController::onDilatationBtnClick(scene2d::Node*) { ItemCtrl::getSingleton()->extendStorage(); }

// The direction follows from the button's text: the draw-out text means storage to bag, and any
// other text means saving. The id is kept instead of the pointer, since the item may be gone by
// the time an amount is confirmed.
void StorageController::onMenuBtnClick(ItemEx* item, int, WyString chosen) {
    if (!item) return;
    chosenItemId = item->itemId;
    isSave = !(chosen == WyString(text("storage drawout")));
    // The amount as the server sent it (unsigned 16 bits), not as a signed short.
    const int amount = static_cast<uint16_t>(item->amount);
    // An amount of 60000 is held as -5536 in a signed short; read unsigned it is a stack again and
    // gets the chooser. A single item moves at once.
    if (amount > 1) {
        chosenAmount = amount;
        chooseNumWnd();
        return;
    }
    sendMove(1);
}

// Looks the item up again in the list it leaves, the bag for a save and the storage for a draw,
// because that list may have changed while the chooser was open. Amounts of 0 or less are dropped
// silently.
void StorageController::sendMove(int amount) {
    if (amount <= 0) return;
    ItemCtrl* items = ItemCtrl::getSingleton();
    ItemEx* item = items->findItem(chosenItemId, isSave ? ItemCtrl::ListKind::Bag : ItemCtrl::ListKind::Storage);
    if (!item) {
        wyLog("StorageController: item %u has gone, nothing moved", chosenItemId);
        return;
    }
    const uint32_t npc = static_cast<uint32_t>(NPCDialog::getSingleton()->getCurNpcId());
    // The amount is at most the stack's 16-bit size, so the casts keep its bits: 60000 goes out as
    // -5536.
    items->stroageSaveOrDraw(isSave, npc, item->itemId, static_cast<int16_t>(static_cast<uint16_t>(amount)));
}

// An earlier chooser is closed first, so there is one at a time. The new window joins the scene
// only after the edit box and the buttons are found; a missing one means that nothing is shown.
// The loop relies on the button tags running without a gap from kAddFive to kCancel.
void StorageController::chooseNumWnd() {
    closeChooser();
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kChooserFile));
    if (!ui || !window) return;
    auto* edit = dynamic_cast<WyEngine::WyEdit*>(find(window, kAmountEdit));
    if (!edit) return;
    for (int tag = kAddFive; tag <= kCancel; ++tag) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(find(window, tag));
        if (!button) return;
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(StorageController::addOperator));
    }
    window->setBackgroundColor(kBackground);
    window->setTitle(text("choose number"));
    edit->setPlaceHolder(text("please input amount"));
    edit->setIsNumberText(true);
    ui->addChild(window);
    chooser.reset(window);
    amountEdit = edit;
}

// The edit box belongs to the chooser's window, so its pointer is cleared along with it;
// addOperator uses that pointer to tell whether a chooser is open. Calling this without a chooser
// does no harm.
void StorageController::closeChooser() {
    if (chooser && chooser->getParent()) chooser->removeFromParentAndCleanup(true);
    chooser.reset();
    amountEdit = nullptr;
}

void StorageController::addOperator(scene2d::Node* button) {
    if (!button || !amountEdit) return;
    const int number = static_cast<int>(WyString(amountEdit->getContentText()));
    const int tag = button->getTag();
    const int steps[] = {5, 10, 50};
    // The tag indexes the steps, so the three adding buttons must have consecutive tags in the
    // order 5, 10, 50. With 7 in the box, the second button writes 17. The stack's size is not
    // checked until confirm.
    if (tag >= kAddFive && tag <= kAddFifty) {
        amountEdit->setContentText(std::to_string(saturatingAdd(number, steps[tag - kAddFive])).c_str());
        return;
    }
    if (tag == kConfirm) {
        // Keeps the controller alive until closeChooser has run, even if the move leads to its
        // last other reference being dropped.
        scene2d::RefPtr<StorageController> hold(this);
        // Asking for more than the stack holds moves nothing and shows a message; the chooser
        // closes in either case.
        if (number > chosenAmount) {
            showMessage(text("beyond your own"));
        } else {
            sendMove(number);
        }
        closeChooser();
    } else if (tag == kCancel) {
        closeChooser();
    }
}
