// The item control driven by injected messages: categories, records routed into the four lists, the
// item actions, refresh of the open windows, the requests read from the net probe, item use, the
// horn, the gift prompt and the award message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemAwardCtrl.h"
#include "Items/ItemRecords.h"
#include "Items/ItemView.h"
#include "Items/StorageController.h"
#include "Items/StoreCtrl.h"
#include "Items/StoreWindow.h"
#include "ItemsTestSupport.h"
#include "Pets/PetMaterialWindows.h"
#include "Pets/PetSystem.h"
#include "Social/ChatController.h"
#include "World/ConfirmationEditUI.h"
#include "scene2d/Director.h"

using namespace items_test;

namespace {

// Builds a window controller, puts it on the running scene's navigation stack and hands back a
// plain pointer. The autorelease gives up the reference from new, so the caller must not release
// the result and may use it just as long as the stack keeps the window. It calls init() without
// arguments; controllers whose init takes some are built by hand in the tests.
template <typename T>
T* pushSeam() {
    T* seam = new T();
    seam->autorelease();
    EXPECT_TRUE(seam->init());
    WyEngine::WyBaseScene::getRunningScene()->getNavigationController()->pushWindowController(seam);
    scene2d::test::tick(0);
    return seam;
}

// Null means either that no window with this tag is open or that the one found is not a T, because
// dynamic_cast turns both into null.
template <typename T>
T* openSeam(int tag) {
    return dynamic_cast<T*>(getCurentSceneWindowController(tag));
}

}  // namespace

TEST(Items, Items_CategoryBoundaries) {
    struct Case {
        // The type must be unsigned: values such as 4294967295 do not fit a signed 32-bit integer.
        int code;
        uint32_t type;
        bool in;
    };
    // Neighbouring rows mostly sit on the two sides of one edge. Not all upper edges behave alike:
    // code 0 stops before 100000000, while code 30 still takes 3500000000 and code 39 still takes
    // 4000000000. Code 71 has a gap, taking 3000000099 and 3000002000 but not 3000000100. Code 111
    // is no plain range: it takes 9 and 1999999999 but neither 1999999998 nor 2000000009, which
    // fits a last digit of 9 below 2000000000.
    const Case cases[] = {
        {0, 0, true},
        {0, 99999999, true},
        {0, 100000000, false},
        {1, 100000000, true},
        {12, 2500000000u, true},
        {12, 2499999999u, false},
        {30, 3500000000u, true},
        {30, 3500000001u, false},
        {39, 4000000000u, true},
        {39, 4000000001u, false},
        {62, 3450000129u, false},
        {62, 3450000130u, true},
        {62, 3450000139u, true},
        {62, 3450000140u, false},
        {71, 3000000099u, true},
        {71, 3000000100u, false},
        {71, 3000002000u, true},
        {72, 3000003999u, true},
        {100, 2499999999u, true},
        {100, 2500000000u, false},
        {209, 2450000000u, true},
        {111, 1999999999u, true},
        {111, 1999999998u, false},
        {111, 2000000009u, false},
        {111, 9, true},
        {395, 3800000000u, true},
        {395, 3801000000u, false},
        {26, 5, false},
        {999, 5, false},
        {73, 4294967295u, false},
        {73, 4199999999u, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemCtrl::TestType(c.code, c.type), c.in) << c.code << " " << c.type;

    struct Menu {
        uint32_t type;
        int category;
    };
    // getItemType gives one category per type, whereas TestType can accept the same type under
    // several codes: 2450000000 passes codes 100 and 209 and gets 100 here. Narrow bands lie
    // inside wider ones, so the order of the tests matters: 3902000902 gives 39, 3902000903 to
    // 3902000915 give 74, and 3902000916 gives 39 again. Zero is the answer for types in no
    // category, such as 3650000000 and those from 4200000000 up.
    const Menu menus[] = {
        {0, 100},           {1999999999u, 100}, {2000000000u, 60},  {2399999999u, 60},  {2450000000u, 100},
        {2500000000u, 12},  {3000000000u, 71},  {3000000099u, 71},  {3000000100u, 396}, {3000001500u, 72},
        {3000002500u, 71},  {3000003500u, 72},  {3000004000u, 396}, {3005000000u, 395}, {3450000129u, 396},
        {3450000130u, 62},  {3450000139u, 62},  {3450000140u, 396}, {3472000071u, 76},  {3472100071u, 77},
        {3473150000u, 78},  {3473200000u, 396}, {3500000000u, 31},  {3650000000u, 0},   {3750000000u, 37},
        {3800000000u, 395}, {3801000000u, 39},  {3900500000u, 390}, {3902000199u, 39},  {3902000250u, 391},
        {3902000350u, 392}, {3902000450u, 393}, {3902000550u, 394}, {3902000902u, 39},  {3902000903u, 74},
        {3902000915u, 74},  {3902000916u, 39},  {3903000008u, 75},  {3903000009u, 39},  {4000000000u, 73},
        {4199999999u, 73},  {4200000000u, 0},   {4294967295u, 0},
    };
    for (const Menu& m : menus) EXPECT_EQ(ItemCtrl::getItemType(m.type), m.category) << m.type;
}

TEST(Items, Items_TestProfessionAndSlots) {
    struct Case {
        uint32_t list;
        int profession;
        bool admitted;
    };
    // The rows fit a list whose decimal digits are professions, read from the right. A last digit
    // of 9 admits everyone, as 19 does for 5. A zero ends the reading, so 1203 admits 3 but not 1,
    // and 0 admits nobody, not even profession 0. The leading 9 of 912345678 counts neither as a
    // profession nor as the wildcard.
    const Case cases[] = {
        {9, 3, true},    {19, 5, true}, {123, 2, true},        {123, 4, false},      {1203, 1, false},
        {1203, 3, true}, {0, 0, false}, {912345678, 9, false}, {912345678, 1, true}, {7, 7, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemCtrl::testProfession(c.list, c.profession), c.admitted) << c.list << " " << c.profession;

    struct Slot {
        uint32_t type;
        int slot;
    };
    // Slot numbers do not follow the order of the types: 350000000 goes to slot 9 while 450000000
    // goes to slot 4. Zero means that the item cannot be worn.
    const Slot slots[] = {{50, 1},         {150000000, 2},   {250000000, 3},   {450000000, 4},   {550000000, 5},
                          {850000000, 6},  {1050000000, 7},  {750000000, 8},   {350000000, 9},   {650000000, 10},
                          {950000000, 11}, {1150000000, 12}, {1500000000, 13}, {1250000000, 14}, {2500000000u, 0}};
    for (const Slot& s : slots) {
        ItemEx item(1, s.type, 1);
        EXPECT_EQ(ItemCtrl::getequip(&item), s.slot) << s.type;
    }
}

TEST(Items, Items_GetAmount) {
    struct Case {
        uint32_t type;
        int16_t amount, limit;
        int expected;
    };
    const Case cases[] = {
        {100000001, 5, 20, 1},                             // equipment counts as one
        {2600000000u, 5, 20, 5},                           // a stack
        {2600000000u, 5, 1, 1},                            // a limit of one is no stack
        {2600000000u, 1, 20, 1}, {2450000000u, 5, 20, 1},  // category 209
    };
    for (const Case& c : cases) {
        ItemEx item(1, c.type, c.amount);
        // The limit is a field of its own that the constructor is not given, so it has to be set
        // before getAmount reads it.
        item.amountLimit = c.limit;
        EXPECT_EQ(item.getAmount(), c.expected) << c.type << " " << c.amount << "/" << c.limit;
    }
}

// The tests above need no fixture, since they call static functions or use items built on the
// stack. From here on the control has to exist, with its message handlers in place.
class ItemCtrlTest : public ItemsTest {};

TEST_F(ItemCtrlTest, Items_RecordsAreRoutedByPosition) {
    struct Case {
        const char* what;
        Rec before;  // already reported (or none when its id is 0)
        Rec record;
        std::vector<uint32_t> bag, equip, storage, special;
    };
    Rec inBag;
    inBag.id = 7;
    // The variants differ from the bag record in one field, so position or owner alone explains
    // the different routing. Position 5 is worn, 201 is in the storage, 55 is a special slot and
    // 99 belongs to no list.
    Rec equipped = inBag;
    equipped.position = 5;
    Rec stored = inBag;
    stored.position = 201;
    Rec special = inBag;
    special.position = 55;
    Rec elsewhere = inBag;
    elsewhere.position = 99;
    Rec foreign = inBag;
    foreign.owner = 2002;
    const Rec none{0};
    // Equipping and storing differ. A worn item leaves the bag list, but a stored one is added to
    // the storage list while its bag entry stays, so id 7 is then in two lists. Code that removes
    // or moves an item has to say which list it means.
    const std::vector<Case> cases = {
        {"new bag item", none, inBag, {7}, {}, {}, {}},
        {"equipping moves it out of the bag", inBag, equipped, {}, {7}, {}, {}},
        {"unequipped back into the bag", equipped, inBag, {7}, {}, {}, {}},
        {"storage keeps the bag entry", inBag, stored, {7}, {}, {7}, {}},
        {"special slot", none, special, {}, {}, {}, {7}},
        {"other positions are not kept", none, elsewhere, {}, {}, {}, {}},
        {"another role's item", none, foreign, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lists must not carry over from the previous case. The reset replaces the singletons, so
        // the fixture's pointer is fetched again afterwards, and the hero's record goes in before
        // the items because the owner decides whether an item is kept.
        gametest::resetGameSingletons();
        giveHeroRecord();
        items = ItemCtrl::getSingleton();
        if (c.before.id != 0) giveRecord(c.before);
        giveRecord(c.record);
        EXPECT_EQ(ids(items->bagItems), c.bag);
        EXPECT_EQ(ids(items->equipItems), c.equip);
        EXPECT_EQ(ids(items->storageItems), c.storage);
        EXPECT_EQ(ids(items->specialItems), c.special);
    }
}

TEST_F(ItemCtrlTest, Items_RecordFieldsAreCopied) {
    Rec r;
    r.id = 12;
    r.amount = 65535;  // read unsigned, kept as a signed 16-bit value
    r.grid = 4;
    r.type = 3500000000u;
    r.name = "药水";
    r.kind = 1012;
    r.plus = 3;
    r.upgradeable = 1;
    giveRecord(r);
    ItemEx* item = items->GetItemEx(12);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->amount, -1);
    EXPECT_EQ(item->gridIndex, 4);
    EXPECT_EQ(item->typeId, 3500000000u);
    EXPECT_EQ(item->name, "药水");
    EXPECT_EQ(item->kindCode, 1012);
    EXPECT_EQ(item->plusLevel, 3);
    // The test sets neither text; both come from the defaults of the support record.
    EXPECT_EQ(item->infoText1, "first");
    EXPECT_EQ(item->infoText2, "second");
    EXPECT_EQ(item->displayName, "药水");
    EXPECT_EQ(item->upgradeable, 1);
    // The lookups use different keys. itemChat takes the grid cell, here 4; GetItemID takes the
    // type and returns the id, 12; getItemByIndex takes the place in the bag list, here 0, and
    // answers null past the end or below zero.
    EXPECT_EQ(items->itemChat(4), item);
    EXPECT_EQ(items->itemChat(5), nullptr);
    EXPECT_EQ(items->GetItemID(3500000000u), 12u);
    EXPECT_EQ(items->getItemByIndex(0), item);
    EXPECT_EQ(items->getItemByIndex(1), nullptr);
    EXPECT_EQ(items->getItemByIndex(-1), nullptr);
}

TEST_F(ItemCtrlTest, Items_CutRecordsAreDroppedWhole) {
    Rec r;
    r.id = 3;
    giveRecord(r);
    std::vector<std::string> cut = itemMessage(Rec{4});
    // Dropping the last three fields leaves the start of the record readable. A reader that added
    // the item before reaching the end would leave 3 and 4 in the bag.
    cut.resize(cut.size() - 3);
    inject(1008, cut);
    EXPECT_EQ(ids(items->bagItems), std::vector<uint32_t>{3});
    EXPECT_EQ(traceLinesWith("cut short, dropped"), 1);

    // A storage list whose second record is cut applies none of them.
    std::vector<std::string> list = {"u8:16", "u8:2"};
    Rec s1;
    s1.id = 21;
    s1.position = 201;
    for (const std::string& f : recordFields(s1)) list.push_back(f);
    list.push_back("u32:22");
    inject(1008, list);
    // Record 21 arrived complete and is still left out, so the records have to be collected first
    // and put in the list after the last one has been read.
    EXPECT_TRUE(items->storageItems.empty());
    EXPECT_EQ(traceLinesWith("storage list of 2 items cut short"), 1);

    // A 1032 detail cut short shows nothing.
    inject(1032, {"u8:2", "str:a", "str:b", "i32:7"});
    // A complete answer goes on after the 7 with the title and one more number. Without them no
    // view may open, not even one with half its text.
    EXPECT_EQ(getCurentSceneWindowController(ItemView::kWindowTag), nullptr);
    EXPECT_EQ(traceLinesWith("item detail of code 2 cut short"), 1);
}

TEST_F(ItemCtrlTest, Items_StorageListFillsStorageAndTellsTheWindow) {
    // The window is open before the list comes in, so the cells checked below were filled by the
    // message and not by the window's own start.
    auto* storage = pushSeam<StorageController>();
    std::vector<std::string> list = {"u8:16", "u8:2"};
    for (uint32_t id : {31u, 32u}) {
        Rec r;
        r.id = id;
        r.owner = 5;  // no owner check
        r.position = 201;
        // Ids 31 and 32 get grids 0 and 1, the two cells that are read back below.
        r.grid = static_cast<uint16_t>(id - 31);
        for (const std::string& f : recordFields(r)) list.push_back(f);
    }
    inject(1008, list);
    EXPECT_EQ(ids(items->storageItems), (std::vector<uint32_t>{31, 32}));
    ASSERT_NE(storage->storageItemInCell(0), nullptr);
    EXPECT_EQ(storage->storageItemInCell(0)->itemId, 31u);
    ASSERT_NE(storage->storageItemInCell(1), nullptr);
    EXPECT_EQ(storage->storageItemInCell(1)->itemId, 32u);
}

// Follows one set of lists through a chain of 1009 actions. The steps build on each other: each
// expectation includes what the earlier messages moved or removed, so they cannot be reordered
// freely.
TEST_F(ItemCtrlTest, Items_ItemActionsChangeTheLists) {
    for (uint32_t id : {1u, 2u, 3u}) {
        Rec r;
        r.id = id;
        r.grid = static_cast<uint16_t>(id);
        giveRecord(r);
    }
    Rec e;
    e.id = 9;
    e.position = 1;
    giveRecord(e);
    // Id 2 is now in the bag and in the storage as two separate ItemEx objects, which the tidy and
    // delete steps below rely on.
    Rec s;
    s.id = 2;
    s.position = 201;
    giveRecord(s);
    // Pushed before the 1009 messages, so that the grid checks at the end see redraws made while
    // the window was open.
    auto* storage = pushSeam<StorageController>();

    // Code 56 carries a count and then pairs of id and new grid cell for the bag. Id 77 is
    // unknown: its pair is skipped and the one behind it still applies, so 3 moves to 12. Id 2 is
    // not named and keeps cell 2.
    inject(1009, {"i16:56", "i16:3", "i32:1", "i16:10", "i32:77", "i16:11", "i32:3", "i16:12"});
    EXPECT_EQ(items->GetItemEx(1)->gridIndex, 10);
    EXPECT_EQ(items->GetItemEx(2)->gridIndex, 2);
    EXPECT_EQ(items->GetItemEx(3)->gridIndex, 12);

    // Code 150 has the same layout but works on the storage list. The stored copy of id 2 goes to
    // 40 and the bag copy stays in cell 2.
    inject(1009, {"i16:150", "i16:1", "i32:2", "i16:40"});
    EXPECT_EQ(items->getItem(2, items->storageItems)->gridIndex, 40);
    EXPECT_EQ(items->GetItemEx(2)->gridIndex, 2);

    // Code 3 deletes by id, and the byte picks the list: 0 is the bag and 201 the storage. The
    // first message therefore leaves the stored copy of id 2 alone.
    inject(1009, {"i16:3", "i32:2", "u8:0"});
    EXPECT_EQ(ids(items->bagItems), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(ids(items->storageItems), std::vector<uint32_t>{2});
    inject(1009, {"i16:3", "i32:2", "u8:201"});
    EXPECT_TRUE(items->storageItems.empty());
    inject(1009, {"i16:3", "i32:1", "u8:7"});  // other positions delete nothing
    EXPECT_EQ(ids(items->bagItems), (std::vector<uint32_t>{1, 3}));
    // Code 6 takes id 9 out of the equipment without putting it in the bag, as the next bag check
    // shows.
    inject(1009, {"i16:6", "i32:9"});
    EXPECT_TRUE(items->equipItems.empty());
    inject(1009, {"i16:99", "i32:1"});  // unknown codes are ignored
    EXPECT_EQ(ids(items->bagItems), (std::vector<uint32_t>{1, 3}));

    // The bag's refresh reaches the storage window's own grid.
    const auto shown = [&](int cell) {
        return BagNode::getItemOfCellButton(storage->getBagGrid()->getItemBagCellBtn(cell));
    };
    // Cells 10 and 12 follow from the tidy list, and cell 2 is empty because id 2 was deleted from
    // the bag.
    EXPECT_EQ(shown(10), items->GetItemEx(1));
    EXPECT_EQ(shown(12), items->GetItemEx(3));
    EXPECT_EQ(shown(2), nullptr);
}

TEST_F(ItemCtrlTest, Items_TidyListsThatCannotBeWholeApplyNothing) {
    Rec r;
    r.id = 1;
    r.grid = 5;
    giveRecord(r);
    // The count comes from the message, so it has to be checked against what was really sent
    // before anything is changed. Negative counts and 32767 with a single pair are refused. In the
    // third list the first pair is complete, yet item 1 must not move to 9, because half a tidy
    // could leave two items in one cell.
    const std::vector<std::vector<std::string>> bad = {
        {"i16:56", "i16:-1", "i32:1", "i16:9"},
        {"i16:56", "i16:32767", "i32:1", "i16:9"},
        {"i16:56", "i16:2", "i32:1", "i16:9"},  // two pairs announced, one sent
        {"i16:150", "i16:-1"},
    };
    for (const auto& m : bad) inject(1009, m);
    EXPECT_EQ(items->GetItemEx(1)->gridIndex, 5);
    // One trace line per refused list, for codes 56 and 150 alike.
    EXPECT_EQ(traceLinesWith("tidy list of"), 4);
}

TEST_F(ItemCtrlTest, Items_StorageCapacityOpensTheStorageWindow) {
    inject(1009, {"i16:154", "i32:60"});
    // The window is looked up after a frame has run, not straight after the message.
    frame();
    auto* storage = openSeam<StorageController>(StorageController::kWindowTag);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->getStorageBox()->getPageCount(), 5);
    inject(1009, {"i16:154", "i32:80"});
    // The same pointer shows that the second capacity was applied to the open window instead of
    // opening another one on top.
    EXPECT_EQ(openSeam<StorageController>(StorageController::kWindowTag), storage);
    // 12 cells a page: 60 fills five pages, 80 takes seven.
    EXPECT_EQ(storage->getStorageBox()->getPageCount(), 7);
}

// Opens each window that shows bag contents, changes the lists behind their backs and calls
// refresh() once. Whatever the windows show afterwards must come from that one call.
TEST_F(ItemCtrlTest, Items_RefreshReachesEveryOpenWindow) {
    StoreCtrl::getSingleton()->show(1);
    auto* store = dynamic_cast<StoreWindow*>(stack()->getWindowControllerByTag(StoreWindow::kWindowTag));
    ASSERT_NE(store, nullptr);
    // The cultivation window on its aptitude tab, whose first material is the bag item's type.
    auto* evolutionUI = pushSeam<PetEvolutionUI>();
    // Called for its side effect: the singleton has to exist before message 1130 comes in. It is
    // purged at the end of the test.
    PetSystem::getSingleton();
    inject(1130, {"i16:83",    "u32:11", "str:",  "i32:1", "i32:1", "i32:1",  "i32:80",   "i32:80",
                  "i32:80",    "u32:0",  "u32:0", "i32:0", "u32:0", "u16:50", "u8:1",     "u32:100000001",
                  "str:Stone", "u32:1",  "u16:3", "u16:0", "i32:5", "u32:7",  "str:Dust", "u32:2",
                  "u16:1",     "u16:0",  "i32:5", "str:",  "i32:0"});
    // The aptitude count is checked at the end, so the message must really have brought up that
    // tab; otherwise the later check would look at the wrong page.
    ASSERT_EQ(evolutionUI->shownTab(), PetEvolutionUI::Tab::Aptitude);
    auto* wash = pushSeam<PetBatchWashPulpController>();
    // Built by hand because its init takes an argument, which pushSeam cannot pass.
    auto* evolution = new PetEvolution();
    evolution->autorelease();
    ASSERT_TRUE(evolution->init(7));
    stack()->pushWindowController(evolution);
    scene2d::test::tick(0);
    // Both name the bag's item type as their material, of which the records saw none.
    const std::vector<std::string> material = {"u32:100000001", "str:m", "u32:1", "u16:3", "u16:0", "u32:5"};
    std::vector<std::string> washRecord = {"u32:7", "u32:1", "u32:2", "u32:3", "u8:1", "u8:2", "u8:3", "u32:10"};
    washRecord.insert(washRecord.end(), material.begin(), material.end());
    std::vector<std::string> evolutionRecord = {"i32:1", "i32:2", "i32:3", "u32:10", "u8:0"};
    // Four empty groups of four fields fill the places ahead of the material, which must stand at
    // its exact position because the fields are read in order.
    for (int k = 0; k < 4; ++k)
        for (const char* f : {"u32:0", "str:", "u32:0", "u8:0"}) evolutionRecord.push_back(f);
    evolutionRecord.insert(evolutionRecord.end(), material.begin(), material.end());
    evolutionRecord.push_back("str:");
    evolutionRecord.push_back("i32:0");
    // The number picks the window: 0 is the wash window, 1 the evolution window. Both records are
    // fed straight to the window's reader rather than sent as a message.
    for (const auto& [window, record] : {std::make_pair(0, washRecord), std::make_pair(1, evolutionRecord)}) {
        WyDataTransStream* s = wytest::streamFromNotation(1130, record);
        ASSERT_NE(s, nullptr);
        if (window == 0)
            EXPECT_TRUE(wash->fillBatchWashPulpData(s));
        else
            evolution->loadEvolutionData(s);
        // streamFromNotation hands over a reference, so the stream is released here once the
        // window has read it.
        s->release();
    }
    auto* storage = pushSeam<StorageController>();
    auto* bag = pushSeam<HeroBagController>();
    HeroBagController::s_bagNode.reset(BagNode::bagNode(5, "a", "b", "c", false));
    ASSERT_NE(HeroBagController::s_bagNode, nullptr);
    // Shown on purpose, so that the check for an idle indicator below proves that refresh() closes
    // it.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    // The items go straight into the lists instead of coming in as records, because a record would
    // trigger a refresh of its own and hide what the explicit call does.
    items->bagItems.push_back(new ItemEx(5, 100000001, 1));
    items->bagItems.back()->gridIndex = 6;
    // Same type as the piece in the bag but worn. The owned counts must read 1 and not 2, so
    // equipment is left out of them.
    items->equipItems.push_back(new ItemEx(9, 100000001, 1));
    items->equipItems.back()->position = 1;
    items->refresh();
    // The owned counts follow the bag's one piece.
    for (const auto& [root, path] :
         {std::make_pair(wash->getWindow(), "50-23-10"), std::make_pair(evolution->getWindow(), "1-4-90-10"),
          std::make_pair(evolutionUI->getWindow(), "799-2-834")}) {
        // The cast also fails when the path leads to no node or to another kind of node, so a
        // changed layout is reported with its path instead of crashing on getText.
        auto* count = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(path, root));
        ASSERT_NE(count, nullptr) << path;
        EXPECT_STREQ(count->getText(), "1") << path;
    }
    EXPECT_EQ(BagNode::getItemOfCellButton(storage->getBagGrid()->getItemBagCellBtn(6)), items->GetItemEx(5));
    // The bag window redrew its equipment: the weapon on node 7.
    auto* weaponCell =
        dynamic_cast<WyEngine::WyNode*>(UIEditorParser::getSingleton()->getNodeByID("1-103-7-1-1", bag->getWindow()));
    EXPECT_EQ(BagNode::getItemOfItemCell(weaponCell), items->equipItems.back());
    EXPECT_EQ(BagNode::getItemOfCellButton(HeroBagController::s_bagNode->getItemBagCellBtn(6)), items->GetItemEx(5));
    EXPECT_FALSE(busy());
    // The store window's bag page was built from the bag.
    WyEngine::WyTable* page = store->bagBox()->getTableByIndex(0);
    scene2d::Node* cell = page ? page->getChildByTag(0) : nullptr;
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->getChildByTag(5), nullptr);
    PetSystem::purgeSingleton();
}

// The first refresh runs with no store control and must not create one. The pointer is read
// directly because getSingleton() would make it.
TEST_F(ItemCtrlTest, Items_RefreshNeedsAWindowStackAndNeverMakesTheStore) {
    items->refresh();
    EXPECT_EQ(StoreCtrl::_singleton, nullptr);
    StoreCtrl::getSingleton();
    // The new scene has no navigation stack. With the store control now present, refresh must cope
    // with having no place to look for windows and must not open the store.
    scene2d::Scene* plain = scene2d::Scene::create();
    scene2d::Director::getInstance()->replaceScene(plain);
    frame();
    items->refresh();
    EXPECT_NE(StoreCtrl::_singleton, nullptr);
    EXPECT_EQ(getCurentSceneWindowController(StoreWindow::kWindowTag), nullptr);
}

// A record of another owner changes no list but still runs the refresh. The page table serves as
// evidence: a rebuild replaces it, so its pointer differs.
TEST_F(ItemCtrlTest, Items_AnotherRolesRecordStillRefreshes) {
    StoreCtrl::getSingleton()->show(1);
    auto* store = dynamic_cast<StoreWindow*>(stack()->getWindowControllerByTag(StoreWindow::kWindowTag));
    ASSERT_NE(store, nullptr);
    WyEngine::WyTable* before = store->bagBox()->getTableByIndex(0);
    Rec r;
    r.owner = 4242;
    giveRecord(r);
    EXPECT_TRUE(items->bagItems.empty());
    EXPECT_NE(store->bagBox()->getTableByIndex(0), before) << "the store's bag page was built again";
}

TEST_F(ItemCtrlTest, Items_SendItemCmdPacketPerCode) {
    struct Case {
        int16_t code;
        std::vector<std::string> fields;
    };
    // first 11, second 22, byte 3, fifth 44, sixth 55, seventh 66
    const std::vector<Case> cases = {
        {85, {"i16:85", "i32:11"}},
        {92, {"i16:92", "i32:11"}},
        {29, {"i16:29", "i32:11", "i32:22", "i32:66", "u16:55"}},
        {30, {"i16:30", "i32:11", "i32:22", "i32:66", "u16:55"}},
        {10, {"i16:10", "i32:11", "i32:22"}},
        {11, {"i16:11", "i32:11", "i32:22"}},
        {9, {"i16:9", "i32:11", "i32:22"}},
        {40, {"i16:40", "i32:11", "i32:22"}},
        {93, {"i16:93", "i32:11", "i32:22"}},
        {5, {"i16:5", "u8:0", "i32:11"}},
        {6, {"i16:6", "u8:3"}},
        {3, {"i16:3", "i32:11"}},
        {28, {"i16:28", "i32:11", "i32:22", "u8:3", "u16:55", "u16:44"}},
        {56, {"i16:56"}},
        {54, {"i16:54", "i32:11", "i32:22", "u8:3", "u16:55", "u16:44", "i32:66"}},
    };
    for (const Case& c : cases) {
        // Both are cleared for each code; otherwise an earlier packet or an indicator still
        // showing would let a later row pass wrongly.
        WyNetProbe::clear();
        WyEngine::WyActivityIndicator::getSingleton()->close();
        items->sendItemCmdPacket(c.code, 11, 22, 3, 44, 55, 66);
        EXPECT_EQ(sentFields(1009), std::vector<std::vector<std::string>>{c.fields}) << c.code;
        EXPECT_TRUE(busy()) << c.code;
    }
}

TEST_F(ItemCtrlTest, Items_StorageRequests) {
    // extendStorage takes no argument, yet its packet carries 880, so the id is taken from the
    // dialog set up here.
    NPCDialog::getSingleton()->addNpcDlgTitle("Keeper", 880);
    // True sends code 29 to store and false sends 30 to draw. The field widths differ from those
    // sendItemCmdPacket writes for the same codes: here two u32 values and a trailing i16.
    items->stroageSaveOrDraw(true, 880, 15, 3);
    items->stroageSaveOrDraw(false, 880, 16, 1);
    items->tidyUpStorage();
    items->extendStorage();
    EXPECT_EQ(sentFields(1009), (std::vector<std::vector<std::string>>{{"i16:29", "u32:880", "u32:15", "i16:3"},
                                                                       {"i16:30", "u32:880", "u32:16", "i16:1"},
                                                                       {"i16:150"},
                                                                       {"i16:40", "u32:880"}}));
    EXPECT_TRUE(busy());
}

TEST_F(ItemCtrlTest, Items_DetailQueriesAndAnswers) {
    items->seeItemDetailInfoByItemId(15);
    // The query by type has no trailing field, whereas the query by id ends in an extra zero.
    // Neither shows the busy indicator.
    items->seeItemDetailInfoByItemTypeId(1000001);
    EXPECT_EQ(sentFields(1032),
              (std::vector<std::vector<std::string>>{{"u8:1", "i32:15", "i32:0"}, {"u8:2", "i32:1000001"}}));
    EXPECT_FALSE(busy());

    inject(1032, {"u8:0"});
    // Code 5 has a complete body here, so it is the code and not missing data that keeps the view
    // closed.
    inject(1032, {"u8:5", "str:x", "str:y", "i32:1", "str:z", "i32:2"});
    EXPECT_EQ(getCurentSceneWindowController(ItemView::kWindowTag), nullptr);

    inject(1032, {"u8:2", "str:one", "str:two", "i32:7", "str:Sword", "i32:3"});
    frame();
    auto* view = openSeam<ItemView>(ItemView::kWindowTag);
    ASSERT_NE(view, nullptr);
    // Title, the text with its line breaks, and the gem button, as each answer leaves the one view.
    const auto shown = [&] {
        UIEditorParser* p = UIEditorParser::getSingleton();
        auto* title = dynamic_cast<WyEngine::WyLabel*>(p->getNodeByID("3", view->getWindow()));
        auto* text = dynamic_cast<WyEngine::WyTextBox*>(p->getNodeByID("4", view->getWindow()));
        auto* gem = p->getNodeByID("15", view->getWindow());
        // A missing node gives a text that matches no expectation, so the test fails with a
        // readable message instead of on a null pointer.
        if (!title || !text || !gem) return std::string("(missing)");
        return std::string(title->getText()) + " " + text->getText() + (gem->getIsVisible() ? " gem" : "");
    };
    // The two texts are joined with a line break behind each, which reads back as an underscore:
    // one and two give "one_two_".
    EXPECT_EQ(shown(), "Sword one_two_");
    inject(1032, {"u8:8", "str:g1", "str:g2", "i32:9", "str:Gem", "i32:4"});
    EXPECT_EQ(shown(), "Gem g1_g2_ gem");
    // Comes after the gem answer on purpose: the view is reused, so the gem button has to be
    // hidden again and not just left as it was.
    inject(1032, {"u8:1", "str:a", "str:b", "i32:0", "str:Potion", "i32:2"});
    EXPECT_EQ(shown(), "Potion a_b_");
    EXPECT_EQ(openSeam<ItemView>(ItemView::kWindowTag), view);
}

TEST_F(ItemCtrlTest, Items_UseSendsTheTargetByKindCode) {
    struct Case {
        uint16_t kind;
        int16_t amount;
        int32_t target;
    };
    // The rows fit a rule on the tens digit of the kind: 1012, 1019 and 10 have a 1 there and get
    // target 1001, while 1002 and 1020 do not and get 0. The amount is sent as given, even when it
    // is 0.
    const Case cases[] = {{1012, 0, 1001}, {1002, 0, 0}, {1019, 5, 1001}, {1020, 1, 0}, {10, 0, 1001}};
    uint32_t id = 40;
    for (const Case& c : cases) {
        Rec r;
        r.id = ++id;
        r.type = 2600000000u;
        r.kind = c.kind;
        giveRecord(r);
        // Cleared after the record and before the use, so just the packet of eatFood is compared.
        WyNetProbe::clear();
        items->eatFood(items->GetItemEx(id), c.amount);
        EXPECT_EQ(sentFields(2405), (std::vector<std::vector<std::string>>{{"u8:0", "i32:" + std::to_string(id),
                                                                            "i32:" + std::to_string(c.target),
                                                                            "i16:" + std::to_string(c.amount)}}))
            << c.kind;
        // The id is remembered because the award message needs it later, when a box is chosen.
        EXPECT_EQ(items->lastUsedItemId, id);
    }
    WyNetProbe::clear();
    items->eatFood(nullptr, 1);
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(ItemCtrlTest, Items_HornOpensTheDialogAndSendsOnlyThroughTheChatWindow) {
    Rec r;
    r.id = 50;
    // This type lies in 3450000130 to 3450000139, the range of category 62, and eatFood opens a
    // dialog for it instead of sending a packet.
    r.type = 3450000135u;
    giveRecord(r);
    WyNetProbe::clear();
    // The dialog is a child of the UI node and not a window on the navigation stack, so it is
    // searched for by type among the children.
    auto dialogOnUI = [this]() -> ConfirmationEditUI* {
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* d = dynamic_cast<ConfirmationEditUI*>(n)) return d;
        return nullptr;
    };
    items->eatFood(items->GetItemEx(50), 0);
    ConfirmationEditUI* dialog = dialogOnUI();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    // Opening the dialog does not count as a use; no id is remembered.
    EXPECT_EQ(items->lastUsedItemId, 0u);
    EXPECT_EQ(dialog->getEdit()->getMaxCharCount(), 40u);
    EXPECT_EQ(dialog->getEdit()->getMinCharCount(), 1u);
    dialog->getEdit()->setContentText("hello all");
    // No chat window is open yet. The dialog still closes, and the text goes nowhere. The probe is
    // not cleared after this, so the empty check at the end of the test covers this confirmation
    // too.
    dialog->onClickSure(dialog->getSureButton());
    EXPECT_EQ(dialogOnUI(), nullptr);

    // The chat window's own sending is tested with the window; here only what the horn hands it.
    struct HornChat : ChatController {
        // Lines are recorded instead of sent, so whatever still reaches the net probe must have
        // come from the horn itself.
        std::vector<std::pair<std::string, int>> sentLines;
        void sendChatMsg(const WyString& text, int page) override { sentLines.emplace_back(text.str(), page); }
    };
    auto* chat = new HornChat();
    chat->autorelease();
    WyEngine::WyWindow* window = WyEngine::WyWindow::window();
    window->setTag(9000);
    ASSERT_TRUE(chat->init(window));
    stack()->pushWindowController(chat);
    frame();
    items->eatFood(items->GetItemEx(50), 0);
    dialog = dialogOnUI();
    ASSERT_NE(dialog, nullptr);
    dialog->getEdit()->setContentText("world");
    dialog->onClickSure(dialog->getSureButton());
    // The horn passes the text unchanged and always names page 4.
    EXPECT_EQ(chat->sentLines, (std::vector<std::pair<std::string, int>>{{"world", 4}}));
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(ItemCtrlTest, Items_GiftPromptForABoxInTheBag) {
    auto prompts = [this]() {
        int n = 0;
        // The comparison adds one for each child with the prompt's tag, so two stacked prompts
        // would show up as 2.
        for (scene2d::Node* c : *ui()->getChildren()) n += c->getTag() == ItemCtrl::kTagGiftPrompt;
        return n;
    };
    Rec box;
    box.id = 61;
    box.type = ItemCtrl::kGiftBoxTypeId;
    box.position = 201;
    giveRecord(box);
    EXPECT_EQ(prompts(), 0);  // a box in the storage asks nothing
    box.position = 0;
    giveRecord(box);
    EXPECT_EQ(prompts(), 1);
    // A second box arrives while the prompt is still open. It joins the bag, but no second prompt
    // is stacked on the first.
    box.id = 62;
    giveRecord(box);
    EXPECT_EQ(prompts(), 1);  // one at a time

    auto* use = dynamic_cast<WyEngine::WyButton*>(
        UIEditorParser::getSingleton()->getNodeByID("1", ui()->getChildByTag(ItemCtrl::kTagGiftPrompt)));
    ASSERT_NE(use, nullptr);
    WyNetProbe::clear();
    m_touch.tap(centreOf(use));
    // Both boxes are in the bag by now and the packet names 61, the first one, with an amount of
    // 1. The prompt closes with the tap.
    EXPECT_EQ(sentFields(1179), (std::vector<std::vector<std::string>>{{"u16:6", "u32:61", "i32:1"}}));
    EXPECT_EQ(prompts(), 0);

    // With no box left in the bag the button sends nothing.
    giveRecord(box);
    // Both boxes are deleted, since the button looks for a box at the moment it is pressed and
    // would otherwise find the one that remains.
    inject(1009, {"i16:3", "i32:61", "u8:0"});
    inject(1009, {"i16:3", "i32:62", "u8:0"});
    WyNetProbe::clear();
    // Called directly with no sender, as the prompt has to go away even when there is nothing to
    // use.
    items->onGiftUseBtnClick(nullptr);
    EXPECT_TRUE(sentFields(1179).empty());
    EXPECT_EQ(prompts(), 0);
}

TEST_F(ItemCtrlTest, Items_AwardMessage) {
    // Set by hand in place of a real use; the packet for the chosen box has to carry it.
    items->lastUsedItemId = 73;
    // No extras, two boxes of types 501 and 502.
    const std::vector<std::string> box = {"i16:3", "u8:0",  "u8:0",    "u8:2",  "u32:501",
                                          "u32:1", "u32:1", "u32:502", "u32:1", "u32:2"};
    inject(1148, {"i16:3", "u8:1"});  // cut short: nothing opens
    frame();
    EXPECT_EQ(openSeam<ItemAwardCtrl>(ItemAwardCtrl::kWindowTag), nullptr);
    inject(1148, box);
    frame();
    auto* award = openSeam<ItemAwardCtrl>(ItemAwardCtrl::kWindowTag);
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->getBoxes().size(), 2u);
    // While the award window is open, further openings are ignored, whether they carry code 3 or
    // 5. A replacement would lose a choice the player is about to make.
    inject(1148, box);  // open: ignored
    inject(1148, {"i16:5", "u8:10", "u8:0"});
    EXPECT_EQ(openSeam<ItemAwardCtrl>(ItemAwardCtrl::kWindowTag), award);
    // Choosing a box sends code 4 with the id remembered from the last use, 73.
    award->onClickTreasureBoxItem(award->getBoxes()[1]);
    EXPECT_EQ(sentFields(1148), (std::vector<std::vector<std::string>>{{"u16:4", "u8:0", "u32:73"}}));
    // The answer names type 502. The clicked box, index 1, ends up tagged 502 and the other one
    // 501.
    inject(1148, {"i16:4", "i32:502"});
    EXPECT_EQ(award->getBoxes()[1]->getTag(), 502);
    EXPECT_EQ(award->getBoxes()[0]->getTag(), 501);
    stack()->removeWindowController(award);
    // Gives the removal time to finish, so that the next message finds no award window.
    run(1);
    inject(1148, {"i16:4", "i32:2"});  // closed: nothing to show it

    std::vector<std::string> hidden = box;
    // Code 9 has the same body as code 3 but opens the window with one box and the prompt label
    // hidden.
    hidden[0] = "i16:9";
    inject(1148, hidden);
    frame();
    award = openSeam<ItemAwardCtrl>(ItemAwardCtrl::kWindowTag);
    ASSERT_NE(award, nullptr);
    EXPECT_FALSE(award->getBoxes()[1]->getIsVisible()) << "the child tagged 1 is hidden";
    EXPECT_FALSE(award->getWindow()->getChildByTag(ItemAwardCtrl::kPromptLabel)->getIsVisible());
    stack()->removeWindowController(award);
    run(1);

    // Shown first so that the last check proves that an award of code 5 ends the waiting state.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    inject(1148, {"i16:5", "u8:10", "u8:1", "u32:601", "u32:1", "u32:1"});
    frame();
    award = openSeam<ItemAwardCtrl>(ItemAwardCtrl::kWindowTag);
    ASSERT_NE(award, nullptr);
    // Code 5 fills cells instead of boxes; its list has the one entry of type 601.
    EXPECT_EQ(award->getCells().size(), 1u);
    EXPECT_FALSE(busy());
}

TEST_F(ItemCtrlTest, Items_CreateTmpBagPushesThePicker) {
    // An empty delegate is enough, because the test just checks that the picker keeps this very
    // pointer. It has to outlive the picker's use of it.
    struct Chooser : TempBagDelegate {
    } chooser;
    Rec r;
    giveRecord(r);
    EXPECT_TRUE(items->createTmpBag(3, &chooser, "pick", "one", true, items->bagItems, false));
    frame();
    auto* picker = openSeam<TempBag>(TempBag::kWindowTag);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getDelegate(), &chooser);
    EXPECT_EQ(BagNode::getItemOfCellButton(TempBag::s_bagNode->getItemBagCellBtn(0)), items->GetItemEx(r.id));
    // The first argument of createTmpBag, 3, comes back as the page count.
    EXPECT_EQ(TempBag::s_bagNode->getPageCount(), 3);
    // With a picker already open the call refuses, so a second caller cannot take over the first
    // one's delegate.
    EXPECT_FALSE(items->createTmpBag(3, &chooser, "pick", "one", true, items->bagItems, false));
}

TEST_F(ItemCtrlTest, Items_IconsAndTheirFallbacks) {
    // Number 17 has no picture. The path lookup reports that with an empty string, whereas
    // getItemImage below falls back to the treasure chest.
    EXPECT_EQ(items->getItemImagePath(17, scene2d::Rect()), "");
    const WyString path = items->getItemImagePath(1, scene2d::Rect());
    EXPECT_EQ(path, (widgets_test::res("item/50001.png")).c_str());

    WyEngine::WyImage* chest = items->getItemImage(17, 0);
    ASSERT_NE(chest, nullptr);
    // The picture is recognised by its width, compared with the chest loaded from its file.
    EXPECT_EQ(chest->getContentSize().width,
              WyEngine::WyImage::imageWithFile(widgets_test::res("img/advancedTreasureChests.png").c_str())
                  ->getContentSize()
                  .width);
    WyEngine::WyImage* icon = items->getItemImage(1, 0);
    ASSERT_NE(icon, nullptr);
    // An amount of 0 adds no label; 5 adds one child that shows the number.
    EXPECT_EQ(icon->getChildren()->count(), 0);
    icon = items->getItemImage(1, 5);
    ASSERT_EQ(icon->getChildren()->count(), 1);
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(icon->getChildren()->at(0))->getText(), "5");

    // The item's own getItemImage has no chest to fall back on: it returns null for picture 17,
    // and callers must expect that.
    ItemEx missing(1, 1, 1, 17);
    EXPECT_EQ(missing.getItemImage(), nullptr);
    ItemEx badge(1, 100000001, 1, 1);
    badge.upgradeable = 1;
    WyEngine::WyImage* withBadge = badge.getItemImage();
    ASSERT_NE(withBadge, nullptr);
    ASSERT_EQ(withBadge->getChildren()->count(), 1);
    auto* up = dynamic_cast<WyEngine::WyImage*>(withBadge->getChildren()->at(0));
    ASSERT_NE(up, nullptr);
    // The badge stands at the icon's width less its own width, with y at 0.
    EXPECT_EQ(up->getPosition().x, withBadge->getContentSize().width - up->getContentSize().width);
    EXPECT_EQ(up->getPosition().y, 0);
    // The name is simply built from the number, 50000 + 17, without looking whether such a picture
    // exists.
    EXPECT_EQ(ItemEx::getItemImagePathByReqPro(17), "item/50017.png");

    WyEngine::WyButton* button = WyEngine::WyButton::button();
    ItemEx stack(2, 2600000000u, 4, 2);
    // Without a limit above one, getAmount would count the four as a single piece and the label
    // would have no stack to show.
    stack.amountLimit = 20;
    stack.setButtonItem(button);
    EXPECT_NE(button->getTitleTile(), nullptr);
    ASSERT_EQ(button->getChildren()->count(), 1);
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(button->getChildren()->at(0))->getText(), "4");
}

TEST_F(ItemCtrlTest, Items_FilterBattleItem) {
    // The kinds sit at the edges of what is let through. The results fit the thousands digit: 2
    // and 3 pass for every type tried, 4 needs type 1, 5 needs type 3 and 7 needs type 8. That is
    // why 65535, whose thousands digit is 5, comes out with 5001, while 1999 never does.
    const std::vector<std::pair<uint32_t, uint16_t>> bag = {{1, 2000}, {2, 3999}, {3, 4001}, {4, 5001},
                                                            {5, 1999}, {6, 7001}, {7, 65535}};
    for (const auto& [id, kind] : bag) {
        Rec r;
        r.id = id;
        r.kind = kind;
        giveRecord(r);
    }
    struct Case {
        uint8_t type;
        std::vector<uint32_t> ids;
    };
    // Type 4 has no extra group of its own among these kinds, so it yields just the common ids 1
    // and 2.
    const Case cases[] = {{0, {1, 2}}, {1, {1, 2, 3}}, {3, {1, 2, 4, 7}}, {8, {1, 2, 6}}, {4, {1, 2}}};
    for (const Case& c : cases) {
        // A fresh list per case, so that the ids found belong to this call alone.
        ItemList out;
        EXPECT_TRUE(items->filterBattleItem(c.type, out));
        EXPECT_EQ(ids(out), c.ids) << int(c.type);
    }
    // Without a hero the filter answers false and leaves the list empty, which differs from a true
    // answer with no matches.
    Hero::replaceSingleton(nullptr);
    ItemList out;
    EXPECT_FALSE(items->filterBattleItem(1, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(ItemCtrlTest, Items_HandlersRegisteredInOrderAndTheDestructorLetsGo) {
    HeroBagController::s_bagNode.reset(BagNode::bagNode(1, "", "", "", true));
    TempBag::s_bagNode.reset(BagNode::bagNode(1, "", "", "", true));
    // Counted after both grids exist, so the drop by two below stands for exactly these two.
    const int live = BagNode::liveCount();
    Rec r;
    giveRecord(r);
    // The two grids are held in statics of other classes, but destroying the control resets both
    // of them.
    ItemCtrl::purgeSingleton();
    EXPECT_EQ(HeroBagController::s_bagNode, nullptr);
    EXPECT_EQ(TempBag::s_bagNode, nullptr);
    // The grids are counted after a tick, as the last references may be dropped there and not at
    // the reset.
    scene2d::test::tick(0);
    EXPECT_EQ(BagNode::liveCount(), live - 2);
    // No handler is left: a record reaches nothing.
    giveRecord(r);
    // The pointer is read directly again; it also shows that an incoming record does not bring the
    // control back to life.
    EXPECT_EQ(ItemCtrl::_singleton, nullptr);
}
