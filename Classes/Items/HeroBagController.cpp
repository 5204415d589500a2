/*
 * Runs the hero's bag window: worn equipment around a figure, the bag grid, item menus, page tabs
 * and a sell mode. Touches and drags from the grid and the equipment cells end either in an item
 * menu, whose chosen text comes back to onMenuBtnClick, or directly in a message to the server.
 * The code here sends requests and does not change the item lists itself. Sell mode collects
 * entries in sellSlots, keeps the grid marks and the total in step with them, and sends the sale
 * when it ends. The grid node is static and shared, so each window must attach itself as delegate
 * and detach again.
 */
#include "Items/HeroBagController.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/EquipCultivationSystem.h"
#include "Items/ItemCodes.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "Items/PreciouStoneSystem.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Pets/PetSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/ScriptRequest.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyDetectLog.h"
#include "WyPath.h"
#include "scene2d/ScriptEngine.h"

// Outlives a single controller: the next window takes over the same grid instead of building and
// loading a new one.
scene2d::RefPtr<BagNode> HeroBagController::s_bagNode;

namespace {

constexpr const char* kTracePath = "Classes/Items/HeroBagController";

// Positions 1..9 -> equipment node numbers.
constexpr int kSlotNodes[HeroBagController::kSlots] = {7, 10, 4, 8, 9, 12, 13, 3, 5};
// Node numbers 2..14 -> empty-slot pictures; the ones marked unused are resolved but not shown.
struct SlotPicture {
    const char* file;
    // When false the slot gets a plain empty node instead of the picture, so worn items still have
    // a parent to be added to.
    bool shown;
};
// Indexed by node number minus the first one, so the order matters. Position 1 maps to node 7,
// which is entry 7 - 2 = 5, the weapon picture. Nodes 2, 6, 11 and 14 are not reached from any
// position in kSlotNodes.
constexpr SlotPicture kSlotPictures[] = {
    {"img/wing.png", false},     {"img/necklace.png", true}, {"img/helmet.png", false}, {"img/ring.png", true},
    {"img/treasure.png", false}, {"img/weapon.png", true},   {"img/clothes.png", true}, {"img/glove.png", true},
    {"img/shield.png", true},    {"img/pet.png", false},     {"img/pants.png", true},   {"img/shoes.png", true},
    {"img/horse.png", false},
};

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }
// Menu choices are compared by their translated text, so the same key must be used when the entry
// is offered and when it is handled.
bool is(const WyString& chosen, const char* key) { return chosen == text(key); }

void showBusy() { WyEngine::WyActivityIndicator::getSingleton()->show(); }

// Shared form of the item requests; the last two arguments of the packet are 0 for every action
// sent through here.
void sendItemAction(int16_t code, int32_t first, int32_t second, uint8_t byte, int16_t fifth) {
    ItemCtrl::getSingleton()->sendItemCmdPacket(code, first, second, byte, fifth, 0, 0);
}

void send(WyDataTransStream& s) { WyDataTransThread::getInstance()->transData(&s); }

// The point is brought into the node's own space first, so the node's place in the scene does not
// matter. Edges count as inside: in a 40 by 40 node, (40, 0) is a hit. A null node is never hit.
bool inside(scene2d::Node* node, const scene2d::Point& worldPoint) {
    if (!node) return false;
    const scene2d::Point p = node->toNodeSpace(worldPoint);
    const scene2d::Size& size = node->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

// Drag points arrive in the coordinates of the scene's UI node. Without a running scene or UI node
// the point is returned unchanged.
scene2d::Point uiToWorld(const scene2d::Point& point) {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    return ui ? ui->toWorld(point) : point;
}

// Device type 6 takes the size as it is, while the other types have it scaled by gFontSizeMake.
float plusFontSize() {
    return currentDeviceType() == 6
               ? HeroBagController::kPlusFontSize
               : static_cast<float>(gFontSizeMake(static_cast<int>(HeroBagController::kPlusFontSize)));
}

// The four-byte id a confirmation carries.
uint32_t idOf(scene2d::Node* node) {
    // The content is read only if it holds at least four bytes; otherwise the id stays 0. memcpy
    // avoids relying on the alignment of the stored bytes.
    void* data = nullptr;
    unsigned size = 0;
    if (auto* n = dynamic_cast<WyEngine::WyNode*>(node)) n->getScriptContent(&data, size);
    uint32_t id = 0;
    if (data && size >= sizeof id) std::memcpy(&id, data, sizeof id);
    return id;
}

// Bit 0 of the flags makes selling and dropping ask for confirmation first. The item must not be
// null.
bool precious(const ItemEx* item) { return item->flagBits & 1; }

// Items of these types are used on the hero or a pet chosen in the target window.
bool usedOnATarget(const ItemEx* item) { return item->typeId >= 3002001000u && item->typeId <= 3002001999u; }

// The "Strengthen Up" script window.
constexpr int kStrengthenScript = 1010;

}  // namespace

// Positions count from 1 and the table from 0: position 1 gives node 7 and position 9 gives node
// 5. Anything outside 1..9 gives 0, which callers treat as no slot.
int HeroBagController::equipNodeOfPosition(int position) {
    return position >= 1 && position <= kSlots ? kSlotNodes[position - 1] : 0;
}

// The grid and the confirmation window can outlive this object, so both must drop their references
// to it here, even if cleanup has already done so.
HeroBagController::~HeroBagController() {
    if (s_bagNode) s_bagNode->clearBagDelegate(this);
    ConfirmationWindow::clearSelectorsOfTarget(this);
}

// Paths are resolved below this window; without a window the result is null, so callers test the
// node and not the window.
WyEngine::WyNode* HeroBagController::node(const char* path) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(path, getWindow()) : nullptr;
}

// Equipment nodes sit below the path "1-103": number 7 is looked up as "1-103-7".
WyEngine::WyNode* HeroBagController::equipNode(int number) const {
    return node(("1-103-" + std::to_string(number)).c_str());
}

// Looks in the bag list alone, so a worn item is not found by its id here. Checking the singleton
// first avoids creating or using the item controller when none exists.
ItemEx* HeroBagController::bagItem(uint32_t itemId) const {
    return ItemCtrl::_singleton ? ItemCtrl::getSingleton()->findItem(itemId, ItemCtrl::ListKind::Bag) : nullptr;
}

// The order of the steps matters: the slot holders must exist before loadHeroEquip can put cells
// into them, and the grid must exist before it can be given a delegate and a parent. The window
// file, figure holder, grid holder and tabs are required. The figure and the grid are optional,
// and the window opens without them.
bool HeroBagController::init() {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("HeroBagController: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(scene2d::Color4B(165, 177, 191, 255));
    WyEngine::WyNode* figureHolder = node("1-103-1");
    WyEngine::WyNode* gridHolder = node("2");
    auto* tabs = dynamic_cast<WyEngine::WyMultiPage*>(node("1"));
    if (!figureHolder || !gridHolder || !tabs) return false;

    wyLog("1 the hero figure");
    const __SRV_USER_INFO__* info = Hero::getSingleton()->getUserInfo();
    // No user info means no figure is requested, and the rest of the window is still built.
    WyRole* figure =
        info ? SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(static_cast<int>(info->idLookface), false)
             : nullptr;
    if (WyEngine::WyRoleNode* role = figure ? WyEngine::WyRoleNode::nodeWithRole(figure) : nullptr) {
        role->setTag(kFigure);
        role->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = figureHolder->getContentSize();
        role->setPosition(size.width / 2, size.height / 2 + kPlaceFigureDy);
        figureHolder->addChild(role);
    }

    wyLog("2 the empty slots");
    placeSlotPictures();

    wyLog("3 the grid");
    // The bag items are loaded just when the grid is first created. Later windows skip this block
    // and take the grid with whatever it holds by then.
    if (!s_bagNode) {
        s_bagNode.reset(BagNode::bagNode(kGridPages, text("Arrangement"), text("mai chu"), text("guan wu"), false));
        if (s_bagNode) s_bagNode->loadBagItemEx(ItemCtrl::getSingleton()->bagItems, false, true, true);
    }
    if (s_bagNode) {
        // Done on every init, also for a reused grid, because its delegate and parent still belong
        // to an earlier window or were cleared.
        s_bagNode->setBagDelegate(this);
        s_bagNode->moveToParent(gridHolder);
    }

    wyLog("4 the tabs");
    tabs->setDelegate(this);
    const int step = WyMsgRecive::guideValue;
    // Steps 3 to 7 of the guide point at a tab: step 7 at the tab with index 2, steps 3 to 6 at
    // the one with index 1.
    if (step >= 3 && step <= 7)
        if (WyEngine::WyButton* tab = tabs->getTabWithIndex(step == 7 ? 2 : 1))
            Hero::getSingleton()->showGuide(0, tab, "");

    loadHeroEquip();
    return true;
}

// Gives each equipment node one centred holder child, tagged kSlotHolder. loadHeroEquip and
// clearHeroEquipNode find the holder by that tag and put item cells in it, so the background stays
// when equipment changes.
void HeroBagController::placeSlotPictures() {
    const int device = currentDeviceType();
    for (int number = kFirstEquipNode; number <= kLastEquipNode; ++number) {
        const SlotPicture& picture = kSlotPictures[number - kFirstEquipNode];
        const WyString file = WyPath::getInstance()->getResourceFile("", picture.file);
        if (file.isEmpty()) break;
        WyEngine::WyNode* slot = equipNode(number);
        // A slot that already has a holder is left alone, so a repeated call does not stack a
        // second one on it.
        if (!slot || slot->getChildByTag(kSlotHolder)) continue;
        const scene2d::Size& size = slot->getContentSize();
        scene2d::Node* holder = nullptr;
        if (picture.shown) holder = WyEngine::WyImage::imageWithFile(file.getData());
        // Every slot gets a holder, so an item has somewhere to go (the helmet had none).
        if (!holder) {
            // The substitute takes the slot's size, because cells are later centred by the size of
            // their holder.
            auto* empty = WyEngine::WyNode::node();
            if (empty) empty->setContentSize(size);
            holder = empty;
        }
        if (!holder) continue;
        holder->setTag(kSlotHolder);
        holder->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        // Device types 3 and 1 need small offsets from the centre. For a 40 by 40 slot, type 3
        // puts the holder at (21, 17), type 1 at (20, 18.5) and the others at (20, 20).
        if (device == 3) {
            holder->setPosition(size.width / 2 + 1, size.height / 2 - 3);
        } else if (device == 1) {
            holder->setPosition(size.width / 2, size.height / 2 - 1.5f);
        } else {
            holder->setPosition(size.width / 2, size.height / 2);
        }
        slot->addChild(holder);
    }
}

// Detaches this controller from the objects that may still call it: the shared grid, the sell
// list, an open item info window, the target list and a pending confirmation. This has to happen
// before the base class cleans up the window.
void HeroBagController::cleanup() {
    if (s_bagNode) s_bagNode->clearBagDelegate(this);
    if (sellNode) sellNode->setBagItemSellDelegate(nullptr);
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        if (auto* info = dynamic_cast<ItemInfoUI*>(stack->getWindowControllerByTag(kInfoWindowTag)))
            info->clearDelegate(this);
    if (WyEngine::WyListBox* targets = openTargetList())
        if (targets->getDelegate() == this) targets->setDelegate(nullptr);
    ConfirmationWindow::clearSelectorsOfTarget(this);
    WyEngine::WyWindowController::cleanup();
}

// Brings back the panel and the tidy button and drops the sell marks when the window above this
// one is about to be popped.
void HeroBagController::onPopBegan() {
    showTidyButtonAndPanel(true);
    refresh();
}

// ---- equipment

void HeroBagController::clearHeroEquipNode() {
    // Removes the item cells but keeps the holders. The loop asks for the tag again after each
    // removal, so several cells in one holder are all taken out.
    for (int number = kFirstEquipNode; number <= kLastEquipNode; ++number) {
        WyEngine::WyNode* slot = equipNode(number);
        scene2d::Node* holder = slot ? slot->getChildByTag(kSlotHolder) : nullptr;
        if (!holder) continue;
        while (scene2d::Node* cell = holder->getChildByTag(kEquipCell)) cell->removeFromParentAndCleanup(true);
    }
}

// Rebuilds the worn equipment from scratch, so it can be called again after a change without
// leaving old cells behind. Items without a matching slot, holder or cell file are skipped one by
// one and do not stop the rest.
void HeroBagController::loadHeroEquip() {
    clearHeroEquipNode();
    ItemCtrl* items = ItemCtrl::getSingleton();
    // Iterates over a copy of the list, so a change to equipItems during the loop, for example
    // from the menu opened below, cannot invalidate the iteration. The items themselves are not
    // copied.
    const ItemList equipped = items->equipItems;
    for (ItemEx* item : equipped) {
        if (!item) continue;
        // At guide step 8 the menu of this item type opens by itself while the equipment is
        // loading. The same type is matched in showItemGuide.
        if (WyMsgRecive::guideValue == 8 && item->typeId == 3453031020u) createShowInfoMenu(item);
        const int number = equipNodeOfPosition(item->position);
        auto* slot = dynamic_cast<WyEngine::WyButton*>(number ? equipNode(number) : nullptr);
        scene2d::Node* holder = slot ? slot->getChildByTag(kSlotHolder) : nullptr;
        if (!holder) continue;
        auto* cell = dynamic_cast<WyEngine::WyDragNode*>(
            UIEditorParser::getSingleton()->getUIWithFile(BagNode::kWindowFile, BagNode::kItemCellFile));
        if (!cell) continue;
        cell->setDelegate(this);
        cell->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& holderSize = holder->getContentSize();
        cell->setPosition(holderSize.width / 2, holderSize.height / 2);
        // The cell carries the item's id and the list to look in rather than a pointer, so a later
        // click or drag looks the item up again.
        BagCellItem carried;
        carried.itemId = item->itemId;
        carried.list = static_cast<int32_t>(ItemCtrl::ListKind::Equip);
        cell->setScriptContent(&carried, sizeof carried);
        cell->setDragEnabled(true);
        // clearHeroEquipNode removes cells by this tag; a cell without it would survive the next
        // reload.
        cell->setTag(kEquipCell);
        const scene2d::Size& cellSize = cell->getContentSize();
        if (WyEngine::WyImage* icon = item->getItemImage()) {
            icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            icon->setPosition(cellSize.width / 2, cellSize.height / 2);
            cell->addChild(icon);
        }
        // Level 0 shows no label; level 3 shows "+3" near the upper left corner of the cell.
        if (item->plusLevel >= 1) {
            const std::string plus = "+" + std::to_string(item->plusLevel);
            if (WyEngine::WyLabel* label =
                    WyEngine::WyLabel::labelWithStringFont(plus.c_str(), "Arial", plusFontSize())) {
                label->setColor(scene2d::Color4B(247, 213, 76, 255));
                label->setAnchorPoint(scene2d::Point(0, 0));
                label->setPosition(3, cellSize.height - 15);
                cell->addChild(label);
            }
        }
        holder->addChild(cell);
        // Set after the cell is in place, and only for slots that received an item, so a slot that
        // was never filled has no handler from here.
        slot->setSelectorOnButtonClicked(this, S2D_NODEFN(HeroBagController::onEquipBtnClick));
    }
}

// The click arrives from the slot button, so the item is found through the cell nested inside it.
// If the lookup gives no item, no menu opens.
void HeroBagController::onEquipBtnClick(scene2d::Node* button) {
    auto* slot = dynamic_cast<WyEngine::WyNode*>(button);
    auto* cell =
        dynamic_cast<WyEngine::WyNode*>(slot ? UIEditorParser::getSingleton()->getNodeByID("1-1", slot) : nullptr);
    if (ItemEx* item = BagNode::getItemOfItemCell(cell)) createShowInfoMenu(item);
}

// ---- menus

void HeroBagController::createShowInfoMenu(ItemEx* item) {
    // Collects one highlighted action and a list of further ones, then opens the info window with
    // this controller as the receiver of the choice. The texts are translated here and compared
    // again in onMenuBtnClick, so a new entry needs a branch there too.
    if (!item) return;
    WyString special;
    std::vector<WyString> entries;
    const auto add = [&](const char* key) { entries.emplace_back(text(key)); };
    ItemCtrl* items = ItemCtrl::getSingleton();
    // While selling, the menu holds a single action that puts the item on the sell list or takes
    // it off; the usual actions are not offered.
    if (isSellMode) {
        special = text(isSelling(item) ? "xiajia" : "mai chu");
    } else {
        switch (ItemCtrl::getItemType(item->typeId)) {
            // Type 31 gets no actions, so its window just shows the item.
            case 31:
                break;
            case 39:
                add("Movement");
                add("Drop It");
                break;
            case 100: {
                // A worn item offers to be taken off and leaves out moving and dropping; one in
                // the bag offers to be put on and has both.
                const bool equipped = items->isInEquipUserDB(item);
                special = text(equipped ? "Xie Xia" : "Equipment");
                add("Strengthen Up");
                if (item->upgradeable == 1) add("Level Up");
                // The flag bits are independent of each other: menuFlags 5 is 4 + 1, so both
                // "Xiang Qian" and "Extraction" are added, but not "Suit".
                if (item->menuFlags & 1) add("Xiang Qian");
                if (item->menuFlags & 4) add("Extraction");
                if (item->menuFlags & 2) add("Suit");
                if (!equipped) {
                    add("Movement");
                    add("Drop It");
                }
                break;
            }
            case 390:
                special = text("Diao Zhuo");
                add("Level Up");
                add("Movement");
                add("Drop It");
                add("resolve");
                break;
            default:
                special = text("Use It");
                add("Movement");
                add("Drop It");
                break;
        }
        // Using a whole stack at once is offered for this range of twenty types, and only from two
        // pieces up, since a single one is covered by the normal use action.
        if (item->typeId >= 3450000000u && item->typeId <= 3450000019u && item->amount > 1) add("use amountable");
    }
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kInfoWindowTag));
    if (!info) return;
    info->loadItemUIData(item, special, entries, this);
    pushWindowControllerToCurentScene(info);
}

// The info window for an item touched in the sell list. Its one entry, "quxiao", is handled in
// onMenuBtnClick, which removes the slot that onItemNodeTouch remembered.
void HeroBagController::createShowInfoForSell(ItemEx* item) {
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kInfoWindowTag));
    if (!info || !item) return;
    info->loadItemUIData(item, WyString(), {WyString(text("quxiao"))}, this);
    pushWindowControllerToCurentScene(info);
}

// ---- the target window

WyEngine::WyListBox* HeroBagController::openTargetList() const {
    // Returns null when the target window is not open, which is the normal case during cleanup.
    WyEngine::WyWindowController* target = getCurentSceneWindowController(kTargetWindowTag);
    WyEngine::WyWindow* window = target ? target->getWindow() : nullptr;
    return window ? dynamic_cast<WyEngine::WyListBox*>(
                        UIEditorParser::getSingleton()->getNodeByID(std::to_string(kTargetList).c_str(), window))
                  : nullptr;
}

// Builds one row of the target window. The id stored on the row is what onListBoxItemSelected
// sends as the target. Null means that the row file could not be loaded.
WyEngine::WyNode* HeroBagController::targetRow(const WyString& name, int32_t id) const {
    UIEditorParser* parser = UIEditorParser::getSingleton();
    WyEngine::WyNode* row = parser->getUIWithFile(kTargetWindowTag, kTargetRowFile);
    if (!row) return nullptr;
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(parser->getNodeByID("2", row))) label->setText(name.getData());
    if (WyEngine::WyNode* background = parser->getNodeByID("5", row))
        background->setBackgroundColor(scene2d::Color4B(27, 27, 2, 255));
    if (WyEngine::WyNode* frame = parser->getNodeByID("1", row)) frame->setIsTouchEnabled(false);
    row->setScriptContent(&id, sizeof id);
    return row;
}

// Opens the window in which the player picks who an item is used on. The hero is added first, then
// the pets whose fight flag is set. The item's id is stored on the list and the target's id on
// each row, so the selection handler needs no further state.
void HeroBagController::createInfoListMenu(ItemEx* item) {
    if (!item) return;
    ControllerFactory* factory = ControllerFactory::getSingleton();
    // One target window at a time: a second request while it exists is ignored.
    if (factory->isControllerExists(kTargetWindowTag)) return;
    UIEditorParser* parser = UIEditorParser::getSingleton();
    WyEngine::WyWindowController* target = factory->generateControllerByTag(kTargetWindowTag);
    auto* window = dynamic_cast<WyEngine::WyWindow*>(parser->getUIWithFile(kTargetWindowTag));
    if (!target || !window || !target->init(window)) {
        wyLog("HeroBagController: window file %d is missing", kTargetWindowTag);
        return;
    }
    const auto label = [&](const char* path) {
        return dynamic_cast<WyEngine::WyLabel*>(parser->getNodeByID(path, window));
    };
    if (WyEngine::WyLabel* name = label("1-3")) name->setText(item->name.getData());
    if (WyEngine::WyLabel* level = label("1-4")) {
        level->setText((std::string(text("xuqiu dengji")) + std::to_string(item->requiredLevel)).c_str());
        // A hero below the required level gets the red text colour, otherwise yellow. This only
        // colours the label and does not stop the use.
        const bool tooLow = Hero::getSingleton()->getLevel() < item->requiredLevel;
        level->setColor(tooLow ? scene2d::Color4B(254, 95, 106, 255) : scene2d::Color4B(247, 213, 76, 255));
    }
    if (WyEngine::WyLabel* amount = label("1-5"))
        amount->setText((std::string(text("str00024")) + std::to_string(item->amount) + text("Individual")).c_str());
    if (WyEngine::WyNode* holder = parser->getNodeByID("1-2", window))
        if (WyEngine::WyImage* icon = item->getItemImage()) {
            icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size& size = holder->getContentSize();
            icon->setPosition(size.width / 2, size.height / 2);
            holder->addChild(icon);
        }
    if (auto* list =
            dynamic_cast<WyEngine::WyListBox*>(parser->getNodeByID(std::to_string(kTargetList).c_str(), window))) {
        // The id is kept instead of the pointer, because the item may leave the bag while the
        // window is open.
        const uint32_t id = item->itemId;
        list->setScriptContent(&id, sizeof id);
        list->setDelegate(this);
        Hero* hero = Hero::getSingleton();
        if (WyEngine::WyNode* row = targetRow(hero->getHeroName(), hero->getID())) list->addItem(row);
        PetSystem* pets = PetSystem::getSingleton();
        for (int i = 0; i < pets->getEudemonVecSize(); ++i) {
            Pet* pet = pets->getPetByIndex(i);
            // Pets that are missing or not set to fight are left out, so row numbers do not match
            // pet indexes. The row's own id has to be used.
            if (!pet || !pet->getFightFlag()) continue;
            if (WyEngine::WyNode* row = targetRow(pet->_getName(), pet->getID())) list->addItem(row);
        }
    }
    pushWindowControllerToCurentScene(target);
}

void HeroBagController::onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* row, unsigned index) {
    if (!box || !row) return;
    int32_t carried = 0, target = 0;
    // Both ids must be readable, the item's from the list and the target's from the row; otherwise
    // nothing is sent and the window stays open.
    if (!getScriptContentInt(box, carried) || !getScriptContentInt(row, target)) return;
    const auto itemId = static_cast<uint32_t>(carried);
    // The item is looked up by its id: one that has left the bag meanwhile is not used.
    if (bagItem(itemId)) {
        WyDataTransStream use(ItemCtrl::kItemUseMessage);
        // The first row is sent as target 0 instead of its own id; rows after it send the id they
        // carry. The final 1 is the same for every use sent from here.
        use << static_cast<uint8_t>(0) << static_cast<int32_t>(itemId) << (index == 0 ? 0 : target)
            << static_cast<uint16_t>(1);
        send(use);
    }
    // The window closes after a choice even when the item was gone and nothing was sent.
    removeCurentSceneWindowController(kTargetWindowTag);
}

// Asks before a sale or drop is carried out. The confirmation holds the item's id, which idOf
// reads back when the player agrees, so the item is looked up afresh and one that has left the bag
// is not acted on. The item must not be null.
void HeroBagController::askFirst(ItemEx* item, const char* key, scene2d::NodeFn onSure) {
    ConfirmationWindow* ask = ConfirmationWindow::getConfirmationWindow();
    if (!ask) return;
    ask->setText(text(key));
    const uint32_t id = item->itemId;
    ask->setScriptContent(&id, sizeof id);
    ask->setSureSelector(this, onSure);
    ask->addToCurScene();
}

// Carries out the chosen menu entry by comparing its text with each translated key in turn. The
// first match wins, so two keys with the same translation would both end in the earlier branch. A
// text that matches nothing has no effect.
void HeroBagController::onMenuBtnClick(ItemEx* item, int, WyString chosen) {
    if (!item) return;
    ItemCtrl* items = ItemCtrl::getSingleton();
    const int32_t id = static_cast<int32_t>(item->itemId);
    if (is(chosen, "Equipment")) {
        showBusy();
        sendItemAction(ITEMACT_EQUIP, id, 0, 0, 0);
    } else if (is(chosen, "mai chu")) {
        // Selling marks cells in the grid, so it needs one. A precious item goes through the
        // confirmation and reaches sellItemEx from onSellClick.
        if (!s_bagNode) return;
        if (precious(item)) {
            askFirst(item, "shifouquedingmaichu", S2D_NODEFN(HeroBagController::onSellClick));
        } else {
            sellItemEx(item);
        }
    } else if (is(chosen, "xiajia")) {
        // sellItemEx toggles, so calling it for an item already on the list takes it off.
        sellItemEx(item);
    } else if (is(chosen, "Movement")) {
        // Nothing is sent yet. The next touch in the grid names the destination and uses up this
        // id.
        moveSourceItemId = item->itemId;
    } else if (is(chosen, "Xiang Qian")) {
        EquipCultivationSystem::getSingleton()->showInlayWindow(item);
    } else if (is(chosen, "Diao Zhuo")) {
        PreciouStoneSystem::sendQueryPreciouStoneInfo(id);
    } else if (is(chosen, "Xie Xia")) {
        showBusy();
        // Taking off names the equipment position instead of the item id, as a drag into the grid
        // does.
        sendItemAction(ITEMACT_UNEQUIP, 0, 0, item->position, 0);
    } else if (is(chosen, "Use It")) {
        // Items for a chosen target open the target window first, the others are used at once. The
        // amount 0 marks this ordinary use, while "use amountable" passes the whole stack.
        if (usedOnATarget(item)) {
            createInfoListMenu(item);
        } else {
            items->eatFood(item, 0);
        }
    } else if (is(chosen, "use amountable")) {
        removeCurentSceneWindowController(kInfoWindowTag);
        items->eatFood(item, item->amount);
    } else if (is(chosen, "Drop It")) {
        if (precious(item)) {
            askFirst(item, "gaiwupinweiguizhongwupinsfouquerendiuqi",
                     S2D_NODEFN(HeroBagController::onRaityItemDropClikced));
        } else {
            showBusy();
            sendItemAction(ITEMACT_DROP, id, 0, 0, 0);
        }
    } else if (is(chosen, "Strengthen Up")) {
        ScriptRequest::getSingleton()->requestScript(kStrengthenScript, id);
    } else if (is(chosen, "Suit")) {
    } else if (is(chosen, "Extraction")) {
        EquipCultivationSystem::getSingleton()->extirpatePreStone(id);
    } else if (is(chosen, "Level Up")) {
        // The same entry serves two kinds of item: for type 390 the cost is queried first, for the
        // others the equipment level-up is started.
        if (ItemCtrl::getItemType(item->typeId) == 390) {
            EquipCultivationSystem::getSingleton()->sendQueryPrecioustoneCost(id);
        } else {
            EquipCultivationSystem::getSingleton()->onEquipLevUp(id);
        }
    } else if (is(chosen, "resolve")) {
        PreciouStoneSystem::onSendPreciousStoneResolve(item->itemId);
    } else if (is(chosen, "quxiao")) {
        // A slot below 0 means that none was touched. Grid and sell list must both still exist,
        // since the entry is removed from each.
        if (selectedSellSlot >= 0 && s_bagNode && sellNode) removeSellEntry(selectedSellSlot);
    }
}

// Runs after the player has agreed. The lookup gives null if the item has left the bag meanwhile,
// and then nothing is sold.
void HeroBagController::onSellClick(scene2d::Node* node) {
    if (ItemEx* item = bagItem(idOf(node))) sellItemEx(item);
}

void HeroBagController::onRaityItemDropClikced(scene2d::Node* node) {
    if (ItemEx* item = bagItem(idOf(node))) {
        showBusy();
        sendItemAction(ITEMACT_DROP, static_cast<int32_t>(item->itemId), 0, 0, 0);
    }
}

// Opens the menu of the first item that suits the current guide step. The bag is searched before
// the worn equipment, and steps without a rule match nothing.
void HeroBagController::showItemGuide() {
    const int step = WyMsgRecive::guideValue;
    const auto fits = [step](const ItemEx* item) {
        switch (step) {
            case 1:
                return ItemCtrl::getItemType(item->typeId) == 100;
            case 8:
                return item->typeId == 3453031020u;
            case 12:
                return item->typeId == 3900000000u;
            case 100:
                // Here the item must have plus level 30 or more.
                return item->plusLevel > 29;
            default:
                return false;
        }
    };
    ItemCtrl* items = ItemCtrl::getSingleton();
    for (const ItemList* list : {&items->bagItems, &items->equipItems})
        for (ItemEx* item : *list)
            if (item && fits(item)) {
                createShowInfoMenu(item);
                return;
            }
}

// ---- the grid

void HeroBagController::onBagNodeTouch(WyEngine::WyButton*, ItemEx* item, int index) {
    // The second half of a move begun from the menu. The stored id is cleared before anything
    // else, so one touch uses it up whatever happens next. Touching another item sends both ids
    // and the cell index; touching the source itself, or having no move pending, opens the menu.
    const uint32_t source = moveSourceItemId;
    moveSourceItemId = 0;
    if (source && item && item->itemId != source) {
        showBusy();
        if (bagItem(source))
            sendItemAction(ITEMACT_MOVE, static_cast<int32_t>(source), static_cast<int32_t>(item->itemId), 0,
                           static_cast<int16_t>(index));
        return;
    }
    createShowInfoMenu(item);
}

// The counterpart for a touch that brings no item: the second id is sent as 0. Without a pending
// move, or when its item has left the bag, nothing happens.
void HeroBagController::onBagNodeTouchSel(int index) {
    const uint32_t source = moveSourceItemId;
    moveSourceItemId = 0;
    if (source && bagItem(source)) {
        showBusy();
        sendItemAction(ITEMACT_MOVE, static_cast<int32_t>(source), 0, 0, static_cast<int16_t>(index));
    }
}

// Handles an item dragged out of a grid cell. Dropped on another cell it is moved or swapped,
// dropped on an equipment slot it is put on, and elsewhere it is left alone. Dragging does nothing
// in sell mode, where the marks are tied to cell indexes.
void HeroBagController::onBagNodeDragToPosition(ItemEx* item, const scene2d::Point& point) {
    if (isSellMode || !s_bagNode || !item) return;
    const scene2d::Point world = uiToWorld(point);
    const int cell = s_bagNode->getItemExByPoint(world);
    if (cell < 0) {
        for (int number = kFirstEquipNode; number <= kLastEquipNode; ++number) {
            if (!inside(equipNode(number), world)) continue;
            showBusy();
            // Any equipment slot will do: the request names the item but not the slot it was
            // dropped on.
            sendItemAction(ITEMACT_EQUIP, static_cast<int32_t>(item->itemId), 0, 0, 0);
            return;
        }
        return;
    }
    // Dropping an item on its own cell is no move. The test on the item below covers the case
    // where the cell already shows it.
    if (cell == item->gridIndex) return;
    ItemEx* there = BagNode::getItemOfCellButton(s_bagNode->getItemBagCellBtn(cell));
    if (there == item) return;
    showBusy();
    // With an item in the target cell its id is sent along, with an empty cell 0 is sent, in the
    // same form as the moves made by touching.
    sendItemAction(ITEMACT_MOVE, static_cast<int32_t>(item->itemId), there ? static_cast<int32_t>(there->itemId) : 0, 0,
                   static_cast<int16_t>(cell));
}

void HeroBagController::onNodeBeginDrag(WyEngine::WyDragNode*) {}

// The other direction: a worn item dragged over the grid is taken off. Only being inside the grid
// counts, and the cell under the finger is not sent.
void HeroBagController::onNodeEndDrag(WyEngine::WyDragNode* dragged, const scene2d::Point& point) {
    if (isSellMode || !s_bagNode) return;
    ItemEx* item = BagNode::getItemOfItemCell(dragged);
    if (!item || !inside(s_bagNode.get(), uiToWorld(point))) return;
    showBusy();
    sendItemAction(ITEMACT_UNEQUIP, 0, 0, item->position, 0);
}

// Sorting the bag is left to the server; nothing is rearranged here.
void HeroBagController::onFuntionRightBtnClick(scene2d::Node*) {
    showBusy();
    WyDataTransStream tidy(ItemCtrl::kItemActionMessage);
    tidy << static_cast<int16_t>(ITEMACT_TIDYUP) << static_cast<uint8_t>(1);
    send(tidy);
}

void HeroBagController::onFuntionLeftBtnClick(scene2d::Node*) { clearAndInitSellNode(); }

// Shows a text window on top of this one. It is built from its own file, and without that file or
// a controller for it nothing opens.
void HeroBagController::onFuntionLeftMostBtnClick(scene2d::Node*) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kExplainFile));
    if (!window) return;
    window->setTitle(text("wu qi sheng guang"), "Arial", static_cast<float>(gFontSizeMake(15)));
    WyEngine::WyWindowController* explain = ControllerFactory::getSingleton()->generateControllerWithWindow(window);
    if (!explain) return;
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID("1", window)))
        box->setText(text("guan wu shuo ming"), scene2d::Color4B(255, 255, 255, 255));
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        stack->pushWindowController(explain, WyEngine::NavigateStyleRightToLeft);
}

// ---- tabs

void HeroBagController::onPageSelected(WyEngine::WyMultiPage* page, int index) {
    // Index 0 is the page this window shows itself. Returning early also ends the matter if one of
    // the calls that select page 0 below comes back here.
    if (!page || index == 0) return;
    Hero::getSingleton()->delGuide();
    switch (index) {
        case 1:
            PetSystem::getSingleton()->showPetListWnd();
            // The pets open in a window of their own, so the tabs go back to the first page.
            page->selectPageWithIndex(0);
            break;
        case 2: {
            WyDataTransStream mount(1183);
            mount << static_cast<int16_t>(0);
            send(mount);
            page->selectPageWithIndex(0);
            break;
        }
        case 3: {
            page->selectPageWithIndex(0);
            WyDataTransStream query(1103);
            query << static_cast<int16_t>(45);
            send(query);
            break;
        }
        case 4:
            if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
                engine->runGlobal(ScriptGlobals::Airship_showAirship);
            break;
        default:
            break;
    }
}

// ---- sell mode

void HeroBagController::showTidyButtonAndPanel(bool visible) {
    // The tidy button belongs to the shared grid and not to this window, so hiding it would carry
    // over to the next user of the grid unless it is shown again.
    if (WyEngine::WyNode* panel = node(kPanelPath)) panel->setIsVisible(visible);
    if (s_bagNode)
        if (WyEngine::WyNode* tidy = UIEditorParser::getSingleton()->getNodeByID(kTidyButtonPath, s_bagNode.get()))
            tidy->setIsVisible(visible);
}

// Enters sell mode. The flag and sellNode are set once the list really exists, so a failed
// creation leaves the window in its normal mode. The list covers the place of the tabs, and the
// panel and tidy button are hidden until endSellMode.
void HeroBagController::clearAndInitSellNode() {
    WyEngine::WyWindow* window = getWindow();
    WyEngine::WyNode* tabs = node("1");
    // A child with this tag means that sell mode is already on, so a second click does not add
    // another list.
    if (!window || !tabs || window->getChildByTag(kSellNodeTag)) return;
    BagItemSellNode* list = BagItemSellNode::sellNode(text("quxiao"), text("yi jian mai chu"));
    if (!list) return;
    if (WyEngine::WyNode* panel = node(kPanelPath)) panel->setIsVisible(false);
    list->setTag(kSellNodeTag);
    list->setBagItemSellDelegate(this);
    list->setBackgroundColor(scene2d::Color4B(0, 0, 0, 230));
    list->setAnchorPoint(scene2d::Point(0, 0));
    list->setPosition(tabs->getPosition());
    window->addChild(list);
    sellNode = list;
    isSellMode = true;
    if (s_bagNode)
        if (WyEngine::WyNode* tidy = UIEditorParser::getSingleton()->getNodeByID(kTidyButtonPath, s_bagNode.get()))
            tidy->setIsVisible(false);
}

// Used both to mark a cell and to unmark it. A missing grid, cell or picture file leaves the cell
// as it is.
void HeroBagController::setCellBackground(int cellIndex, const char* image) {
    WyEngine::WyButton* cell = s_bagNode ? s_bagNode->getItemBagCellBtn(cellIndex) : nullptr;
    const WyString file = WyPath::getInstance()->getResourceFile("", image);
    if (cell && !file.isEmpty()) cell->setBackgroundImage(file.getData());
}

// The sale value of the item, or of the whole stack if it can be stacked. Rates are in
// thousandths: a price of 200 at rate 500 with 3 pieces gives 200 * 500 * 3 / 1000 = 300.
int64_t HeroBagController::getDiscountMoney(const ItemEx* item) {
    if (!item) return 0;
    StoreCtrl* store = StoreCtrl::getSingleton();
    const bool bound = item->bindState != 0;
    const bool stack = item->typeOverAdd();
    // The four rates are ordered as bound single, bound stack, unbound single and unbound stack.
    const int rateIndex = bound ? (stack ? 1 : 0) : (stack ? 3 : 2);
    // A negative rate counts as 0, so an entry cannot lower the total.
    const int64_t rate = std::max<int32_t>(store->getSellRate(rateIndex), 0);
    // Going through the unsigned type keeps a price with the top bit set positive when it is
    // widened to 64 bits.
    const int64_t price = static_cast<uint32_t>(item->price);
    // Dividing last keeps the fractions of single pieces: price 3, rate 250 and 4 pieces give 3,
    // while rounding each piece first would give 0.
    return stack ? price * rate * item->getAmount() / 1000 : price * rate / 1000;
}

// Compares ids and not pointers, in line with how the entries are stored.
bool HeroBagController::isSelling(ItemEx* item) {
    if (!item) return false;
    for (const auto& [slot, entry] : sellSlots)
        if (entry.itemId == item->itemId) return true;
    return false;
}

// Undoes what sellItemEx did for a slot: the cell mark, the picture in the sell list, the share of
// the total and the entry itself. An unknown slot is ignored. The entry is erased last, because
// its cell index and price are needed until then.
void HeroBagController::removeSellEntry(int slot) {
    auto it = sellSlots.find(slot);
    if (it == sellSlots.end()) return;
    setCellBackground(it->second.cellIndex, kCellBackground);
    if (sellNode) {
        sellNode->removeItemFromWyButton(sellNode->getItemBagCellBtn(slot));
        // Subtracts the price stored with the entry, not a new calculation, so the total stays
        // right even if the stack has changed size since it was added.
        sellNode->setTotalMoney(sellNode->getTotalMoney() - it->second.price);
    }
    sellSlots.erase(it);
}

// Entries whose item has left the bag must go before the list is changed or sent, or they would
// keep a slot and count in the total.
void HeroBagController::dropGoneSellEntries() {
    // The slots are collected first, because removeSellEntry erases from the map and would
    // invalidate the iterator of a loop running over it.
    std::vector<int> gone;
    for (const auto& [slot, entry] : sellSlots)
        if (!bagItem(entry.itemId)) gone.push_back(slot);
    for (int slot : gone) removeSellEntry(slot);
}

// Toggles an item on the sell list: one already there is taken off, a new one takes the lowest
// free slot. With every slot taken, nothing is added.
void HeroBagController::sellItemEx(ItemEx* item) {
    if (!isSellMode || !s_bagNode || !sellNode || !item) return;
    dropGoneSellEntries();
    // Items without a price, or with bit 2 of the flags set, cannot be sold, and the player gets a
    // message.
    if (item->price == 0 || (item->flagBits & 4)) {
        showMessage(text("gai wu pin bu ke chu shou"));
        return;
    }
    for (const auto& [slot, entry] : sellSlots) {
        if (entry.itemId != item->itemId) continue;
        // Returning right after the removal is necessary, since the erased entry is the one the
        // loop stands on.
        removeSellEntry(slot);
        return;
    }
    for (int slot = 0; slot < kSellSlots; ++slot) {
        if (sellSlots.count(slot)) continue;
        SellEntry entry;
        // Cell, id and price are copied into the entry, so it can be undone later without the
        // item.
        entry.cellIndex = item->gridIndex;
        entry.itemId = item->itemId;
        entry.price = getDiscountMoney(item);
        setCellBackground(entry.cellIndex, kCellSelected);
        sellNode->setTotalMoney(sellNode->getTotalMoney() + entry.price);
        sellNode->addItemNodeToWyButton(item, sellNode->getItemBagCellBtn(slot));
        sellSlots[slot] = entry;
        return;
    }
}

// Sends the collected sale. Amounts are read from the items now, so a stack that has grown or
// shrunk is sold at its present size. The map is left as it is; endSellMode clears it afterwards.
void HeroBagController::sendSellItemInfo() {
    if (!s_bagNode) return;
    dropGoneSellEntries();
    std::vector<std::pair<uint32_t, uint8_t>> list;
    for (const auto& [slot, entry] : sellSlots) {
        ItemEx* item = bagItem(entry.itemId);
        if (!item) continue;
        const int amount = item->getAmount();
        // A stack too big for the list's one-byte amount goes as a sale of its own.
        if (amount > 255) {
            // Squeezed into one byte, a stack of 300 would be sent as 44.
            sendSellItemInfo(item->itemId, static_cast<int16_t>(amount));
        } else {
            list.emplace_back(item->itemId, static_cast<uint8_t>(amount));
        }
    }
    // Reached with an empty list if nothing was chosen or if each stack went out on its own; an
    // empty list message is not sent.
    if (list.empty()) return;
    WyDataTransStream s(1033);
    // Action 10 carries a count followed by that many pairs of id and amount, so the count and the
    // loop below must agree.
    s << static_cast<uint16_t>(10) << static_cast<uint8_t>(list.size());
    for (const auto& [id, amount] : list) s << static_cast<int32_t>(id) << amount;
    send(s);
}

// Sells one item with its amount in two bytes. The amount passes through a signed parameter and is
// turned back on sending: 40000 arrives as -25536 and is written as 40000 again.
void HeroBagController::sendSellItemInfo(uint32_t itemId, int16_t amount) {
    WyDataTransStream s(1033);
    s << static_cast<uint16_t>(2) << static_cast<int32_t>(0) << static_cast<int32_t>(0) << static_cast<uint16_t>(0)
      << static_cast<int32_t>(itemId) << static_cast<uint16_t>(amount);
    send(s);
}

void HeroBagController::refresh() {
    // Cell marks are taken off before the map is cleared, because the map is what tells which
    // cells were marked. The sell list's own pictures and total are not touched.
    for (const auto& [slot, entry] : sellSlots) setCellBackground(entry.cellIndex, kCellBackground);
    sellSlots.clear();
}

// Leaves sell mode, with or without selling. The sale must be sent before refresh empties
// sellSlots, and while sellNode is still set, because entries that have gone are removed from it
// on the way.
void HeroBagController::endSellMode(bool sell) {
    showTidyButtonAndPanel(true);
    if (sell) sendSellItemInfo();
    if (WyEngine::WyWindow* window = getWindow())
        if (scene2d::Node* list = window->getChildByTag(kSellNodeTag)) list->removeFromParentAndCleanup(true);
    // The list has just been removed from the window, so the pointer is cleared to keep later
    // calls away from it.
    sellNode = nullptr;
    refresh();
    isSellMode = false;
}

// The left button of the sell list cancels and the right one sells; both leave sell mode.
void HeroBagController::onLeftBtnClick(scene2d::Node*) { endSellMode(false); }

void HeroBagController::onRightBtnClick(scene2d::Node*) { endSellMode(true); }

// A touch in the sell list. The slot is remembered before the window opens, because the menu's
// "quxiao" entry brings back the item but not the slot. If the item has left the bag, its entry is
// dropped and no window opens.
void HeroBagController::onItemNodeTouch(uint32_t itemId, int slot) {
    selectedSellSlot = slot;
    ItemEx* item = bagItem(itemId);
    if (!item) {
        removeSellEntry(slot);
        return;
    }
    createShowInfoForSell(item);
}
