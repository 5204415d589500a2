/*
 * Keeps the hero's items in four lists (bag, equipped, storage and special), each owning its
 * ItemEx objects, and exchanges item messages with the server. Requests are written to a stream
 * and sent without touching the lists. The handlers registered in the constructor receive the
 * server's messages, change the lists and then have the open windows redrawn, mostly through
 * refresh. Using an item also stores its id, which a later award message needs to open its window.
 * What kind of item a type id denotes is decided by the range tables at the top.
 */
#include "Items/ItemCtrl.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Items/BagNode.h"
#include "Items/HeroBagController.h"
#include "Items/ItemAwardCtrl.h"
#include "Items/ItemRecords.h"
#include "Items/ItemView.h"
#include "Items/StorageController.h"
#include "Items/StoreCtrl.h"
#include "Items/TempBag.h"
#include "Pets/PetMaterialWindows.h"
#include "Script/LuaData.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatController.h"
#include "World/ConfirmationEditUI.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/NPCDialog.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "WyPath.h"

namespace {

struct Range {
    uint32_t lo, hi;
};

// The type-id ranges of each category, both ends included. Code 111 (equipment ids whose last digit
// is 9) is the one rule that is not a range.
struct CategoryRow {
    int code;
    Range range;
};
// Categories overlap on purpose of lookup by code: 3000000050 belongs to 30, 31, 71 and 396 alike.
// A code may also own several rows, as 71, 72 and 395 do, and one matching row is enough. Row
// order has no effect on the result.
const CategoryRow kCategories[] = {
    {0, {0u, 99999999u}},
    {1, {100000000u, 199999999u}},
    {2, {200000000u, 299999999u}},
    {3, {300000000u, 399999999u}},
    {4, {400000000u, 499999999u}},
    {5, {500000000u, 599999999u}},
    {6, {600000000u, 699999999u}},
    {7, {700000000u, 799999999u}},
    {8, {800000000u, 899999999u}},
    {9, {900000000u, 999999999u}},
    {10, {1000000000u, 1099999999u}},
    {12, {2500000000u, 2999999999u}},
    {14, {1200000000u, 1299999999u}},
    {15, {1100000000u, 1199999999u}},
    {21, {2100000000u, 2199999999u}},
    {22, {2000000000u, 2299999999u}},
    {30, {3000000000u, 3500000000u}},
    {31, {3000000000u, 3599999999u}},
    {37, {3700000000u, 3799999999u}},
    {38, {2600000000u, 2699999999u}},
    {39, {3800000000u, 4000000000u}},
    {40, {3800000000u, 4199999999u}},
    {50, {3420000000u, 3421999999u}},
    {60, {2000000000u, 2399999999u}},
    {62, {3450000130u, 3450000139u}},
    {71, {3000000000u, 3000000099u}},
    {71, {3000002000u, 3000002999u}},
    {72, {3000001000u, 3000001999u}},
    {72, {3000003000u, 3000003999u}},
    {73, {4000000000u, 4199999999u}},
    {74, {3902000903u, 3902000915u}},
    {75, {3903000000u, 3903000008u}},
    {76, {3472000001u, 3472000071u}},
    {77, {3472100001u, 3472100071u}},
    {78, {3473100000u, 3473199999u}},
    {79, {1889000000u, 1889999999u}},
    {80, {1800000000u, 1800999999u}},
    {81, {1800000000u, 1889999999u}},
    {100, {0u, 2499999999u}},
    {110, {0u, 2499999999u}},
    {169, {1300000000u, 1799999999u}},
    {209, {2000000000u, 2499999999u}},
    {380, {3902000900u, 3902000999u}},
    {381, {3902001000u, 3902001199u}},
    {390, {3900000000u, 3900999999u}},
    {391, {3902000200u, 3902000299u}},
    {392, {3902000300u, 3902000399u}},
    {393, {3902000400u, 3902000499u}},
    {394, {3902000500u, 3902000599u}},
    {395, {3001000000u, 3009999999u}},
    {395, {3800000000u, 3800999999u}},
    {396, {3000000000u, 3499999999u}},
    {397, {3902000000u, 3902000099u}},
    {398, {3902000100u, 3902000199u}},
};
constexpr int kCategoryLastNine = 111;
// Upper limit for category 111: 123456789 belongs to it, while 2000000009 ends in 9 as well but
// lies above the limit.
constexpr uint32_t kLastNineTop = 1999999999u;

// The category that decides an item's menu, by the first type id of each run; a run lasts until the
// next row. Sorted, covering the whole unsigned range.
struct MenuRow {
    uint32_t from;
    int category;
};
// Here each id has exactly one category, unlike in kCategories. getItemType does a binary search,
// so a new row must be put in sorted place, and the first row must start at 0. A range in the
// middle of a run needs a second row that returns to the old category, as 3450000140 does after
// 3450000130.
const MenuRow kMenuCategories[] = {
    {0u, 100},          {2000000000u, 60},  {2400000000u, 100}, {2500000000u, 12},  {3000000000u, 71},
    {3000000100u, 396}, {3000001000u, 72},  {3000002000u, 71},  {3000003000u, 72},  {3000004000u, 396},
    {3001000000u, 395}, {3010000000u, 396}, {3450000130u, 62},  {3450000140u, 396}, {3472000001u, 76},
    {3472000072u, 396}, {3472100001u, 77},  {3472100072u, 396}, {3473100000u, 78},  {3473200000u, 396},
    {3500000000u, 31},  {3600000000u, 0},   {3700000000u, 37},  {3800000000u, 395}, {3801000000u, 39},
    {3900000000u, 390}, {3901000000u, 39},  {3902000200u, 391}, {3902000300u, 392}, {3902000400u, 393},
    {3902000500u, 394}, {3902000600u, 39},  {3902000903u, 74},  {3902000916u, 39},  {3903000000u, 75},
    {3903000009u, 39},  {4000000000u, 73},  {4200000000u, 0},
};

// Equipment slot by the first category that matches, in this order.
struct SlotRow {
    int category;
    int slot;
};
// The ranges behind these categories do not overlap, so an id gets at most one slot. Adding a
// category that overlaps another would make the row order decide.
const SlotRow kEquipSlots[] = {{0, 1}, {1, 2}, {2, 3},  {4, 4},  {5, 5},   {8, 6},    {10, 7},
                               {7, 8}, {3, 9}, {6, 10}, {9, 11}, {15, 12}, {169, 13}, {14, 14}};

// The battle item types whose items of one thousands digit of the kind code are usable too.
struct BattleRow {
    uint8_t battleType;
    int thousands;
};
const BattleRow kBattleDigits[] = {{1, 4}, {3, 5}, {4, 6}, {8, 7}};

bool isEquipPosition(int p) { return p >= ItemCtrl::kPositionEquipFirst && p <= ItemCtrl::kPositionEquipLast; }
bool isSpecialPosition(int p) { return p >= ItemCtrl::kPositionSpecialFirst && p <= ItemCtrl::kPositionSpecialLast; }

// Gives the iterator needed for erasing, where getItem gives the item. Null entries are passed
// over.
ItemList::iterator findIn(ItemList& list, uint32_t id) {
    return std::find_if(list.begin(), list.end(), [id](const ItemEx* i) { return i && i->itemId == id; });
}

// The lists hold plain owning pointers, so clearing one without this would leak its items.
void deleteAll(ItemList& list) {
    for (ItemEx* item : list) delete item;
    list.clear();
}

// Gives null both when no window with the tag is on the scene and when the controller there is of
// another type, so one test by the caller covers both.
template <typename T>
T* openController(int tag) {
    return dynamic_cast<T*>(getCurentSceneWindowController(tag));
}

// Looks at the singleton pointer itself, so closing does nothing when there is no indicator.
void closeBusyIndicator() {
    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
}

void showBusyIndicator() { WyEngine::WyActivityIndicator::getSingleton()->show(); }

WyEngine::WyNode* uiNode() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

}  // namespace

ItemCtrl::ItemCtrl() {
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    centre->registCommand(kItemInfoMessage, this, WY_MSGFN(ItemCtrl::processItemInfoCmd));
    centre->registCommand(kItemDetailMessage, this, WY_MSGFN(ItemCtrl::processItemTypeInfoCmd));
    centre->registCommand(kItemActionMessage, this, WY_MSGFN(ItemCtrl::processItemCmd));
    centre->registCommand(kItemAwardMessage, this, WY_MSGFN(ItemCtrl::processItemAward));
}

ItemCtrl::~ItemCtrl() {
    // Comes first, so that no message can reach a handler while the lists are being torn down.
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    deleteAll(bagItems);
    deleteAll(equipItems);
    deleteAll(storageItems);
    deleteAll(specialItems);
    // The two grids are static and outlive the windows that show them, so they are released here.
    HeroBagController::s_bagNode.reset();
    TempBag::s_bagNode.reset();
}

// ---- lookups

ItemEx* ItemCtrl::getItem(uint32_t itemId, const ItemList& list) {
    // The pointer stays owned by the list and becomes invalid once delItem removes the item. Code
    // that waits for a server answer should keep the id and look the item up again.
    auto it = std::find_if(list.begin(), list.end(), [itemId](const ItemEx* i) { return i && i->itemId == itemId; });
    return it == list.end() ? nullptr : *it;
}

ItemEx* ItemCtrl::GetItemEx(uint32_t itemId) { return getItem(itemId, bagItems); }

// With several stacks of one type, the first in list order is returned. 0 means the bag has none.
uint32_t ItemCtrl::GetItemID(uint32_t typeId) {
    for (const ItemEx* item : bagItems)
        if (item && item->typeId == typeId) return item->itemId;
    return 0;
}

// Searches by the item's place in the grid, which is not its place in the list: tidying rewrites
// gridIndex and leaves the list order alone. getItemByIndex is the one that takes a list position.
ItemEx* ItemCtrl::itemChat(int gridIndex) {
    for (ItemEx* item : bagItems)
        if (item && item->gridIndex == gridIndex) return item;
    return nullptr;
}

ItemEx* ItemCtrl::getItemByIndex(int index) {
    return index >= 0 && index < static_cast<int>(bagItems.size()) ? bagItems[static_cast<size_t>(index)] : nullptr;
}

ItemEx* ItemCtrl::getEquipByIndex(int index) {
    return index >= 0 && index < static_cast<int>(equipItems.size()) ? equipItems[static_cast<size_t>(index)] : nullptr;
}

// Compares ids, so an item object from another list or a copy also counts as equipped when its id
// is.
bool ItemCtrl::isInEquipUserDB(const ItemEx* item) { return item && getItem(item->itemId, equipItems) != nullptr; }

// Adds up every stack of the type in the bag; equipped and stored items do not count.
int ItemCtrl::getItemAllAmount(uint32_t typeId) {
    int total = 0;
    for (const ItemEx* item : bagItems)
        if (item && item->typeId == typeId) total += item->getAmount();
    return total;
}

ItemList* ItemCtrl::listOf(ListKind kind) {
    switch (kind) {
        case ListKind::Bag:
            return &bagItems;
        case ListKind::Equip:
            return &equipItems;
        case ListKind::Storage:
            return &storageItems;
        case ListKind::Special:
            return &specialItems;
        case ListKind::None:
            break;
    }
    return nullptr;
}

// Compares pointers, not ids. An object that is in none of the lists gives None, even if an item
// with the same id is held.
ItemCtrl::ListKind ItemCtrl::listKindOf(const ItemEx* item) const {
    if (!item) return ListKind::None;
    auto holds = [item](const ItemList& l) { return std::find(l.begin(), l.end(), item) != l.end(); };
    if (holds(bagItems)) return ListKind::Bag;
    if (holds(equipItems)) return ListKind::Equip;
    if (holds(storageItems)) return ListKind::Storage;
    if (holds(specialItems)) return ListKind::Special;
    return ListKind::None;
}

// None has no list of its own and means a search through all four, in the order bag, equipped,
// storage, special; the first hit wins.
ItemEx* ItemCtrl::findItem(uint32_t itemId, ListKind kind) {
    if (ItemList* list = listOf(kind)) return getItem(itemId, *list);
    for (ItemList* list : {&bagItems, &equipItems, &storageItems, &specialItems})
        if (ItemEx* item = getItem(itemId, *list)) return item;
    return nullptr;
}

// ---- categories

bool ItemCtrl::TestType(int category, uint32_t typeId) {
    // This rule looks at the last digit, so it is answered before the table. A category with no
    // row in the table matches nothing.
    if (category == kCategoryLastNine) return typeId <= kLastNineTop && typeId % 10 == 9;
    for (const CategoryRow& row : kCategories)
        if (row.code == category && typeId >= row.range.lo && typeId <= row.range.hi) return true;
    return false;
}

// Finds the first run that starts above the id and steps back one. For 3000001500 that is the run
// from 3000002000, and the one before it gives 72. Since the first run starts at 0, there is
// always a row to step back to.
int ItemCtrl::getItemType(uint32_t typeId) {
    const auto after = std::upper_bound(std::begin(kMenuCategories), std::end(kMenuCategories), typeId,
                                        [](uint32_t id, const MenuRow& row) { return id < row.from; });
    return std::prev(after)->category;
}

// For example, 350000000 falls in category 3 and so gives slot 9. A null item or an id outside the
// listed categories gives 0, which is no slot.
int ItemCtrl::getequip(const ItemEx* item) {
    if (!item) return 0;
    for (const SlotRow& row : kEquipSlots)
        if (TestType(row.category, item->typeId)) return row.slot;
    return 0;
}

// Each decimal digit names one allowed profession, and a last digit of 9 allows all of them.
// Digits are read from the right and a 0 ends the list: 321 allows 1, 2 and 3, while 1023 allows
// just 3 and 2. A value of 0 allows nobody.
bool ItemCtrl::testProfession(uint32_t professions, int profession) {
    if (professions % 10 == 9) return true;
    uint32_t rest = professions;
    for (int i = 0; i < 8; ++i) {
        const int digit = static_cast<int>(rest % 10);
        if (digit == 0) break;
        if (digit == profession) return true;
        rest /= 10;
    }
    return false;
}

// Appends to out without clearing it, so the caller passes an empty list for a fresh result. The
// pointers still belong to the bag. False means the hero's data has not arrived, and out is then
// unchanged.
bool ItemCtrl::filterBattleItem(uint8_t battleType, ItemList& out) {
    if (!Hero::getSingleton()->getUserInfo()) return false;
    // -1 stands for a battle type without a row; just the kinds 2000 to 3999 are then taken.
    // Battle type 3 maps to 5, so a kind of 5010 passes as well, since 5010 / 1000 % 10 is 5.
    int thousands = -1;
    for (const BattleRow& row : kBattleDigits)
        if (row.battleType == battleType) thousands = row.thousands;
    for (ItemEx* item : bagItems) {
        if (!item) continue;
        const unsigned kind = static_cast<uint16_t>(item->kindCode);
        if ((kind >= 2000 && kind <= 3999) || (thousands >= 0 && static_cast<int>(kind / 1000 % 10) == thousands))
            out.push_back(item);
    }
    return true;
}

// ---- list changes

ItemEx* ItemCtrl::addItem(uint32_t itemId, uint32_t typeId, int16_t amount, ItemList& list) {
    // The list takes ownership of the new item. Duplicates are not checked here; the callers in
    // this class look the id up first.
    auto* item = new ItemEx(itemId, typeId, amount);
    list.push_back(item);
    return item;
}

// Takes ownership only if the bag does not hold the id yet. Otherwise the pointer is not kept and
// remains the caller's.
void ItemCtrl::addItem(ItemEx* item) {
    if (item && !GetItemEx(item->itemId)) bagItems.push_back(item);
}

// Destroys the item as well as its entry, so pointers obtained earlier from the lookups must not
// be used afterwards. An unknown id changes nothing.
void ItemCtrl::delItem(uint32_t itemId, ItemList& list) {
    auto it = findIn(list, itemId);
    if (it == list.end()) return;
    delete *it;
    list.erase(it);
}

void ItemCtrl::delItem(uint32_t itemId) { delItem(itemId, bagItems); }

void ItemCtrl::updateItemExAttribute(ItemEx* item, const _ITEMINFO_SHWOTO_& record) {
    if (!item) return;
    item->assign(record);
    // The guide tests the item's type and position, so it has to follow assign, which brings in
    // the new values.
    showGiftBoxGuide(item);
}

// Run this after the lists have changed, not before: the bag grid is filled from bagItems as it
// stands at this moment. Each window is updated only if it is open, and without a navigation
// controller nothing is done.
void ItemCtrl::refresh() {
    if (!getCurentSceneNavigationController()) return;
    if (auto* w = openController<PetEvolutionUI>(kTagPetEvolutionUI)) w->refreshMaterialAmount();
    if (auto* w = openController<PetBatchWashPulpController>(kTagPetBatchWash)) w->refreshMaterialAmount();
    if (auto* w = openController<PetEvolution>(kTagPetEvolution)) w->refreshMaterialAmount();
    if (auto* storage = openController<StorageController>(kTagStorageWindow)) storage->refreshStorageItems();
    if (auto* bag = openController<HeroBagController>(kTagBagWindow)) bag->loadHeroEquip();
    if (HeroBagController::s_bagNode) HeroBagController::s_bagNode->loadBagItemEx(bagItems, false, true, true);
    closeBusyIndicator();
    if (StoreCtrl::_singleton) StoreCtrl::_singleton->refreshUserItem();
}

// ---- icons

WyString ItemCtrl::getItemImagePath(int iconId, const scene2d::Rect&) {
    return WyPath::getInstance()->getResourceFile("", ItemEx::getItemImagePathByReqPro(static_cast<uint32_t>(iconId)));
}

// When the icon is missing or fails to load, a substitute image is returned without an amount
// label. The result can still be null if the substitute is missing too, so callers must test it.
WyEngine::WyImage* ItemCtrl::getItemImage(int iconId, int amount) {
    // The empty rectangle picks the overload that goes through ItemEx. The one taking just a
    // number builds the file name differently.
    const WyString path = getItemImagePath(iconId, scene2d::Rect());
    WyEngine::WyImage* image = path.isEmpty() ? nullptr : WyEngine::WyImage::imageWithFile(path.getData());
    if (!image) {
        const WyString chest = WyPath::getInstance()->getResourceFile("", kMissingIconImage);
        return chest.isEmpty() ? nullptr : WyEngine::WyImage::imageWithFile(chest.getData());
    }
    // An amount of 0 asks for a bare icon. The label is anchored by its lower right corner, so
    // longer numbers grow to the left.
    if (amount != 0) {
        if (WyEngine::WyLabel* label = ItemEx::amountLabel(amount)) {
            label->setAnchorPoint(scene2d::Point(1, 0));
            label->setPosition(image->getContentSize().width - 1, 1);
            image->addChild(label);
        }
    }
    return image;
}

// ---- requests

void ItemCtrl::send(WyDataTransStream& stream, bool busy) {
    // Nothing here waits for the answer. The indicator goes away when processItemInfoCmd, refresh
    // or an opening gift box window closes it.
    if (busy) showBusyIndicator();
    WyDataTransThread::getInstance()->transData(&stream);
}

// The action code decides which arguments are written and in what order; the rest are ignored.
// Unequip, for example, sends only byte, and tidying sends nothing after the code. The stream has
// no field names, so changing an order or a width here changes what the server reads.
void ItemCtrl::sendItemCmdPacket(int16_t code, int32_t first, int32_t second, uint8_t byte, int16_t fifth,
                                 int16_t sixth, int32_t seventh) {
    WyDataTransStream s(kItemActionMessage);
    s << code;
    const uint16_t u5 = static_cast<uint16_t>(fifth), u6 = static_cast<uint16_t>(sixth);
    switch (code) {
        case ITEMACT_IDENT_MAGIC_OPEN:
        case ITEMACT_MADE_IDENTBOOK_OPEN:
            s << first;
            break;
        case ITEMACT_SAVEITEM:
        case ITEMACT_DRAWITEM:
            s << first << second << seventh << u6;
            break;
        case ITEMACT_SAVEMONEY:
        case ITEMACT_DRAWMONEY:
        case ITEMACT_QUERYMONEYSAVED:
        case ITEMACT_ExtendStorage:
        case ITEMACT_MADE_IDENTBOOK:
            s << first << second;
            break;
        case ITEMACT_EQUIP:
            s << static_cast<uint8_t>(0) << first;
            break;
        case ITEMACT_UNEQUIP:
            s << byte;
            break;
        case ITEMACT_DROP:
            s << first;
            break;
        case ITEMACT_MOVE:
            // The sixth argument goes out before the fifth, here and in the default case.
            s << first << second << byte << u6 << u5;
            break;
        case ITEMACT_TIDYUP:
            break;
        default:
            s << first << second << byte << u6 << u5 << seventh;
            break;
    }
    send(s, true);
}

void ItemCtrl::tidyUpStorage() {
    WyDataTransStream s(kItemActionMessage);
    s << static_cast<int16_t>(ITEMACT_TIDYUP_STORAGE);
    send(s, true);
}

// Both directions share one layout and differ in the action code alone.
void ItemCtrl::stroageSaveOrDraw(bool save, uint32_t npcId, uint32_t itemId, int16_t amount) {
    WyDataTransStream s(kItemActionMessage);
    s << static_cast<int16_t>(save ? ITEMACT_SAVEITEM : ITEMACT_DRAWITEM) << npcId << itemId << amount;
    send(s, true);
}

void ItemCtrl::extendStorage() {
    WyDataTransStream s(kItemActionMessage);
    // The request names the NPC from the dialog singleton, so the conversation with the storage
    // keeper must be the current one.
    s << static_cast<int16_t>(ITEMACT_ExtendStorage) << static_cast<uint32_t>(NPCDialog::getSingleton()->getCurNpcId());
    send(s, true);
}

// Works for items the hero does not own, such as those shown in an award window. The int may be
// negative for large ids: 3000000000 arrives as -1294967296 and has the same four bytes. The
// answer comes to processItemTypeInfoCmd.
void ItemCtrl::seeItemDetailInfoByItemTypeId(int typeId) {
    WyDataTransStream s(kItemDetailMessage);
    s << static_cast<uint8_t>(MSG_ITEMTYPEINFO_QUERY) << static_cast<int32_t>(typeId);
    send(s, false);
}

void ItemCtrl::seeItemDetailInfoByItemId(int itemId) {
    WyDataTransStream s(kItemDetailMessage);
    s << static_cast<uint8_t>(MSG_ITEMINFO_QUERY) << static_cast<int32_t>(itemId) << static_cast<int32_t>(0);
    send(s, false);
}

void ItemCtrl::showItemInfo(const _ITEMDETAILINFO_& detail, int kind) {
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (!stack) return;
    // A detail window that is already open gets the new content, so looking at several items in a
    // row does not pile up windows.
    if (auto* view = openController<ItemView>(kTagItemView)) {
        view->updateWndData(detail, kind);
        return;
    }
    auto* view = dynamic_cast<ItemView*>(ControllerFactory::getSingleton()->generateControllerByTag(kTagItemView));
    if (view && view->init(detail, kind)) stack->pushWindowController(view);
}

// ---- use and awards

void ItemCtrl::eatFood(ItemEx* item, int16_t amount) {
    if (!item) return;
    // A horn needs a text first, so nothing is sent here; sendHornMsg continues once the player
    // confirms the dialog.
    if (TestType(kCategoryHorn, item->typeId)) {
        LanguageTextParser* texts = LanguageTextParser::getSingleton();
        ConfirmationEditUI* dialog = ConfirmationEditUI::getConfirmationEditUI(
            texts->valueOfKey("laba daoju"), texts->valueOfKey("please input sth"), false, kHornMaxChars, kHornMinChars,
            texts->valueOfKey("send it"), texts->valueOfKey("quxiao"));
        if (!dialog) return;
        dialog->setSureSelector(this, S2D_NODEFN(ItemCtrl::sendHornMsg));
        dialog->addToCurScene();
        return;
    }
    // The last two digits of the kind code tell whether the use needs a target. A kind of 1015
    // gives 15 and sends the hero's id; 1025 gives 25 and sends 0.
    const int use = item->kindCode % 100;
    const int32_t target = use >= 10 && use <= 19 ? Hero::getSingleton()->getID() : 0;
    // A treasure or gift box answers with an award message, and openAwardWindow hands this id to
    // the window, which sends it back with the player's choice. Using another item replaces it.
    lastUsedItemId = item->itemId;
    WyDataTransStream s(kItemUseMessage);
    s << static_cast<uint8_t>(0) << static_cast<int32_t>(item->itemId) << target << amount;
    send(s, false);
}

void ItemCtrl::sendHornMsg(scene2d::Node* node) {
    auto* dialog = dynamic_cast<ConfirmationEditUI*>(node);
    if (!dialog) return;
    // The chat controller does the sending, so the chat window has to be open on the scene for the
    // text to go out.
    if (auto* chat = openController<ChatController>(kTagChatWindow)) chat->sendChatMsg(dialog->getText(), kHornChannel);
}

// Runs for every updated item and returns at once unless it is the gift box type lying in the bag.
// The tag on the UI node keeps it to one prompt, however many boxes or updates arrive.
void ItemCtrl::showGiftBoxGuide(ItemEx* item) {
    if (!item || item->typeId != kGiftBoxTypeId || item->position != kPositionBag) return;
    WyEngine::WyNode* ui = uiNode();
    if (!ui || ui->getChildByTag(kTagGiftPrompt)) return;
    WyEngine::WyNode* prompt = UIEditorParser::getSingleton()->getUIWithFile(kTagGiftPrompt);
    if (!prompt) return;
    UIEditorParser* parser = UIEditorParser::getSingleton();
    auto* use =
        dynamic_cast<WyEngine::WyButton*>(parser->getNodeByID(std::to_string(kGiftPromptButton).c_str(), prompt));
    WyEngine::WyNode* iconHolder = parser->getNodeByID(std::to_string(kGiftPromptIcon).c_str(), prompt);
    // Checked before the prompt joins the scene, so an incomplete window file leaves nothing on
    // the screen.
    if (!use || !iconHolder) {
        wyLog("ItemCtrl: window file %d lacks its button or icon node", kTagGiftPrompt);
        return;
    }
    if (WyEngine::WyImage* icon = item->getItemImage()) {
        icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = iconHolder->getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
        iconHolder->addChild(icon);
    }
    use->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemCtrl::onGiftUseBtnClick));
    ui->addChild(prompt, 0, kTagGiftPrompt);
}

void ItemCtrl::onGiftUseBtnClick(scene2d::Node*) {
    // Looked up again by type at the click, since the box that raised the prompt may have left the
    // bag. With no box left nothing is sent, but the prompt is removed either way.
    const uint32_t box = GetItemID(kGiftBoxTypeId);
    if (box != 0) {
        WyDataTransStream s(kGiftBoxMessage);
        s << static_cast<uint16_t>(kGiftBoxSubCode) << box << static_cast<int32_t>(1);
        send(s, false);
    }
    if (WyEngine::WyNode* ui = uiNode()) ui->removeChildByTag(kTagGiftPrompt, true);
}

bool ItemCtrl::createTmpBag(int pages, TempBagDelegate* delegate, const char* text1, const char* text2, bool flag1,
                            const ItemList& items, bool flag2) {
    auto* picker = dynamic_cast<TempBag*>(ControllerFactory::getSingleton()->generateControllerByTag(kTagTempBag));
    if (!picker || !picker->init(pages, text1, text2, flag1, items, flag2)) return false;
    // The delegate is set before the picker is shown, so it is in place for the first choice.
    picker->setDelegate(delegate);
    pushWindowControllerToCurentScene(picker);
    return true;
}

// ---- handlers

void ItemCtrl::applyRecord(const _ITEMINFO_SHWOTO_& record) {
    // The record's position decides the list. An item put on or taken off is deleted from the list
    // it leaves and created anew in the other, so a pointer held across the change is no longer
    // valid. A position outside the known ones is ignored.
    ItemList* list = nullptr;
    const int p = record.position;
    if (isEquipPosition(p)) {
        delItem(record.itemId, bagItems);
        list = &equipItems;
    } else if (isSpecialPosition(p)) {
        list = &specialItems;
    } else if (p == kPositionStorage) {
        list = &storageItems;
    } else if (p == kPositionBag) {
        delItem(record.itemId, equipItems);
        list = &bagItems;
    }
    if (!list) return;
    // An item already in its list is updated in place, so its pointer stays good.
    ItemEx* item = getItem(record.itemId, *list);
    if (!item) item = addItem(record.itemId, record.typeId, static_cast<int16_t>(record.amount), *list);
    updateItemExAttribute(item, record);
}

void ItemCtrl::processItemInfoCmd(WyDataTransStream* stream) {
    closeBusyIndicator();
    if (!stream) return;
    const uint8_t kind = stream->readByte();
    switch (kind) {
        case kInfoKindAdd:
        case kInfoKindUpdate:
        case kInfoKindChange: {
            _ITEMINFO_SHWOTO_ record(stream);
            if (record.failed) {
                wyLog("ItemCtrl: item record of kind %u cut short, dropped", kind);
                return;
            }
            // Both ids are widened to 64 bits, so they compare by value whatever their signs. A
            // record of another owner is not stored.
            if (static_cast<int64_t>(record.ownerId) == static_cast<int64_t>(Hero::getSingleton()->getID()))
                applyRecord(record);
            refresh();
            break;
        }
        case kInfoKindStorage: {
            _ITEMSHOW_STORAGE_ITEMS_ list(stream);
            if (list.failed) {
                wyLog("ItemCtrl: storage list of %u items cut short, dropped", list.n);
                return;
            }
            // The list is merged into what is held: known items are updated and new ones added,
            // but none are removed. The data is kept even if the storage window is closed.
            for (const _ITEMINFO_SHWOTO_& record : list.items) {
                ItemEx* item = getItem(record.itemId, storageItems);
                if (!item)
                    item = addItem(record.itemId, record.typeId, static_cast<int16_t>(record.amount), storageItems);
                updateItemExAttribute(item, record);
            }
            if (auto* storage = openController<StorageController>(kTagStorageWindow)) storage->loadStorageItems();
            break;
        }
        default:
            break;
    }
}

// Expects a count and then pairs of a 4-byte id and a 2-byte grid place. The length is checked
// before the first pair is applied, so a list that is too short changes nothing: 10 pairs need 60
// bytes. The test for a negative count must precede the cast to unsigned.
bool ItemCtrl::applyTidyList(WyDataTransStream* stream, ItemList& list, const char* what) {
    const int16_t n = stream->readShort();
    constexpr uint32_t kPairBytes = 6;
    if (stream->failed() || n < 0 || static_cast<uint32_t>(n) * kPairBytes > stream->remaining()) {
        wyLog("ItemCtrl: %s tidy list of %d pairs does not fit, ignored", what, n);
        return false;
    }
    for (int16_t i = 0; i < n; ++i) {
        const int32_t id = stream->readInt();
        const int16_t grid = stream->readShort();
        // Ids not in the list are skipped, but both values have been read by then, so the next
        // pair stays aligned.
        if (ItemEx* item = getItem(static_cast<uint32_t>(id), list)) item->gridIndex = grid;
    }
    return true;
}

void ItemCtrl::processItemCmd(WyDataTransStream* stream) {
    if (!stream) return;
    const int16_t code = stream->readShort();
    switch (code) {
        case ITEMACT_DROP: {
            const int32_t id = stream->readInt();
            const uint8_t position = stream->readByte();
            if (stream->failed()) {
                wyLog("ItemCtrl: item drop cut short, dropped");
                return;
            }
            // The position tells which list loses the item; other positions delete nothing.
            if (position == kPositionBag) delItem(static_cast<uint32_t>(id), bagItems);
            if (position == kPositionStorage) delItem(static_cast<uint32_t>(id), storageItems);
            refresh();
            break;
        }
        case ITEMACT_UNEQUIP: {
            const int32_t id = stream->readInt();
            if (stream->failed()) {
                wyLog("ItemCtrl: unequip cut short, dropped");
                return;
            }
            // Removes the equipped item without adding it to the bag. That is done by an item
            // record with the bag position, in applyRecord.
            delItem(static_cast<uint32_t>(id), equipItems);
            refresh();
            break;
        }
        case ITEMACT_TIDYUP:
            if (applyTidyList(stream, bagItems, "bag")) refresh();
            break;
        case ITEMACT_TIDYUP_STORAGE:
            if (applyTidyList(stream, storageItems, "storage")) {
                if (auto* storage = openController<StorageController>(kTagStorageWindow))
                    storage->refreshStorageItems();
            }
            break;
        case ITEMACT_STORAGE_CAPACITY: {
            const int32_t capacity = stream->readInt();
            if (stream->failed()) {
                wyLog("ItemCtrl: storage capacity cut short, dropped");
                return;
            }
            auto* storage = openController<StorageController>(kTagStorageWindow);
            // A capacity message also opens the storage window when it is not there yet, so the
            // value has a window to go to.
            if (!storage) {
                storage = dynamic_cast<StorageController*>(
                    ControllerFactory::getSingleton()->generateControllerByTag(kTagStorageWindow));
                if (!storage) return;
                pushWindowControllerToCurentScene(storage);
            }
            storage->setStorageCapacity(capacity);
            break;
        }
        default:
            break;
    }
}

void ItemCtrl::processItemTypeInfoCmd(WyDataTransStream* stream) {
    if (!stream) return;
    const uint8_t code = stream->readByte();
    // Answers to both queries are shown as kind 1 and the gem answer under its own code. 0 marks
    // an unknown code, which is dropped before the rest of the stream is parsed.
    int kind = 0;
    if (code == MSG_ITEMINFO_QUERY || code == MSG_ITEMTYPEINFO_QUERY) kind = 1;
    if (code == kDetailAnswerGem) kind = kDetailAnswerGem;
    if (kind == 0) return;
    _ITEMDETAILINFO_ detail(stream);
    if (detail.failed) {
        wyLog("ItemCtrl: item detail of code %u cut short, dropped", code);
        return;
    }
    showItemInfo(detail, kind);
}

void ItemCtrl::openAwardWindow(WyDataTransStream* stream, int action) {
    // One award window at a time. The factory is asked with a different tag from the one the
    // finished window carries, so the two constants are not interchangeable.
    if (getCurentSceneWindowController(kTagAwardWindow)) return;
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (!stack) return;
    auto* award =
        dynamic_cast<ItemAwardCtrl*>(ControllerFactory::getSingleton()->generateControllerByTag(kTagAwardFactory));
    if (!award) return;
    if (action == kAwardGiftBox) {
        if (!award->initGiftBox(stream, lastUsedItemId)) return;
        closeBusyIndicator();
    } else {
        if (!award->initTreasureBox(stream, lastUsedItemId)) return;
        // The window's labels exist only after the init, so hiding them has to wait until here.
        if (action == kAwardTreasureBoxNoButton) award->setBtnInvisible();
    }
    stack->addWindowController(award);
}

void ItemCtrl::processItemAward(WyDataTransStream* stream) {
    if (!stream) return;
    const int16_t action = stream->readShort();
    switch (action) {
        case kAwardTreasureBox:
        case kAwardTreasureBoxNoButton:
        case kAwardGiftBox:
            openAwardWindow(stream, action);
            break;
        case kAwardResult: {
            auto* award = openController<ItemAwardCtrl>(kTagAwardWindow);
            const int32_t result = stream->readInt();
            // The result counts only while the award window is open and if the number was read
            // whole.
            if (award && !stream->failed()) award->showResult(result);
            break;
        }
        case kAwardToScripts:
            // The scripts get the stream with the action code already read.
            LuaData::getSingleton()->setDataTransStream(kAwardLuaDataKey, stream);
            break;
        default:
            break;
    }
}

WyString ItemCtrl::getItemImagePath(int itemType) {
    // The file number is the argument plus 50000, so 12 gives item/50012.png. The sum is made in
    // 64 bits because an int near its maximum would overflow.
    const std::string name = "item/" + std::to_string(static_cast<int64_t>(itemType) + 50000) + ".png";
    return WyPath::getInstance()->getResourceFile("", name.c_str());
}
