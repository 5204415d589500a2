// The storage window driven by injected messages and taps: pages for the capacity, items placed by
// their grid index, moves of one piece or of a chosen amount, and the chooser's and the window's
// life when items or the window go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Items/ItemInfoUI.h"
#include "Items/StorageController.h"
#include "ItemsTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"

using namespace items_test;

namespace {

// The same number stands in the dialog title and comes back as the u32:77 of the expected move
// requests.
constexpr int kNpc = 77;

// The fixture opens the storage by an injected message and then plays both sides: taps make the
// requests, which stay in the net probe, and further injected messages stand for what the server
// reports. No answer comes by itself, so amounts in the bag stay as given until a test injects a
// change, and the busy indicator has to be closed by hand.
class StorageTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        NPCDialog::getSingleton()->addNpcDlgTitle("Keeper:77", kNpc);
    }
    // The capacity of 12 fills exactly one page, so tests that need cell 12 or above must raise it
    // first. Returns null if the window did not open.
    StorageController* open() {
        inject(1009, {"i16:154", "i32:12"});
        frame();
        run(1);
        return dynamic_cast<StorageController*>(getCurentSceneWindowController(StorageController::kWindowTag));
    }
    // Splits the index into page and cell: 25 is page 2, cell 1. False covers both a hidden cell
    // and a page that does not exist, so the page count is checked separately.
    static bool cellShown(StorageController* s, int index) {
        WyEngine::WyTableBox* box = s->getStorageBox();
        const int perPage = 12;
        WyEngine::WyTable* table = box->getTableByIndex(static_cast<unsigned>(index / perPage));
        scene2d::Node* cell = table ? table->getChildByTag(index % perPage) : nullptr;
        return cell && cell->getIsVisible();
    }
    // Collects the texts of the message boxes lying directly on the UI layer, so an empty list
    // means that none is open.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* box = dynamic_cast<WyEngine::WyMessageBox*>(n)) out.push_back(box->getTextArea()->getText());
        return out;
    }
    // Taps the item info window's top entry.
    void chooseTopEntry() {
        // The answer to an earlier request has closed the busy indicator.
        if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
        run(1);
        WyEngine::WyWindowController* info = getCurentSceneWindowController(StorageController::kInfoWindowTag);
        // A failure here ends just the helper; the calling test runs on to its next check.
        ASSERT_NE(info, nullptr);
        m_touch.tap(centreOf(UIEditorParser::getSingleton()->getNodeByID("5", info->getWindow())));
        run(1);
    }
    // Taps a cell of the window's bag grid once the last request has been answered.
    void touchBagCell(StorageController* s, int cell) {
        if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
        frame();
        m_touch.tap(centreOf(s->getBagGrid()->getItemBagCellBtn(cell)));
    }
    void tapChooser(StorageController* s, int tag) {
        m_touch.tap(
            centreOf(UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), s->getChooser())));
        frame();
    }
    // A stackable record with room for 99 pieces. The default position 0 puts it in the bag; the
    // tests pass 201 for records meant for the storage.
    static Rec pile(uint32_t id, uint16_t amount, uint16_t grid = 0, uint8_t position = 0) {
        Rec r;
        r.id = id;
        r.amount = amount;
        r.limit = 99;
        r.type = 2600000001u;
        r.grid = grid;
        r.position = position;
        return r;
    }
};

}  // namespace

TEST_F(StorageTest, Storage_CapacityGivesPagesAndHidesTheCellsBeyondIt) {
    struct Case {
        int capacity;
        int pages;
        std::vector<int> shown, hidden;
    };
    // Pages are rounded up: 25 cells need 3 pages of 12, which makes 36, so the cells 25 to 35 are
    // left over and hidden. The values 0 and -1 leave the single page as it was.
    const Case cases[] = {
        {25, 3, {0, 11, 12, 23, 24}, {25, 35}},
        {24, 2, {0, 23}, {}},
        {12, 1, {0, 11}, {}},  // fits in one page
        {0, 1, {0, 11}, {}},   // ignored
        {-1, 1, {0, 11}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        auto* s = new StorageController();
        // Handed to the autorelease pool before init, so a failed assertion does not leak the
        // controller.
        s->autorelease();
        ASSERT_TRUE(s->init());
        s->setStorageCapacity(c.capacity);
        EXPECT_EQ(s->getStorageBox()->getPageCount(), c.pages);
        for (int i : c.shown) EXPECT_TRUE(cellShown(s, i)) << i;
        for (int i : c.hidden) EXPECT_FALSE(cellShown(s, i)) << i;
    }
    // One line for the capacity 0 and one for -1; the three valid ones leave no trace.
    EXPECT_EQ(traceLinesWith("storage capacity"), 2);

    // Every cell's visibility is set anew: a later capacity without remainder shows the cells again,
    // and one above the page cap is clamped.
    StorageController* s = open();
    ASSERT_NE(s, nullptr);
    s->setStorageCapacity(25);
    EXPECT_FALSE(cellShown(s, 30));
    // The page count stays 3 here, so the cells hidden for 25 come back just because visibility is
    // set again for existing pages too.
    s->setStorageCapacity(36);
    EXPECT_TRUE(cellShown(s, 30));
    EXPECT_TRUE(cellShown(s, 35));
    // The largest int also guards the rounding: adding 11 before dividing by 12 would overflow.
    s->setStorageCapacity(2147483647);
    EXPECT_EQ(s->getStorageBox()->getPageCount(), StorageController::kMaxPages);
    EXPECT_EQ(traceLinesWith("clamped to 100 pages"), 1);
}

TEST_F(StorageTest, Storage_ItemsGoToTheCellOfTheirGridIndex) {
    StorageController* s = open();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> list = {"u8:16", "u8:4"};
    // Items 31 and 34 both claim cell 5, where the first one stays. Item 33 wants cell 12, while
    // one page ends at 11.
    const std::vector<std::pair<uint32_t, uint16_t>> placed = {{31, 5}, {32, 0}, {33, 12}, {34, 5}};
    for (const auto& [id, grid] : placed)
        for (const std::string& f : recordFields(pile(id, 1, grid, 201))) list.push_back(f);
    inject(1008, list);
    ASSERT_NE(s->storageItemInCell(5), nullptr);
    EXPECT_EQ(s->storageItemInCell(5)->itemId, 31u);
    EXPECT_EQ(s->storageItemInCell(0)->itemId, 32u);
    EXPECT_EQ(s->storageItemInCell(1), nullptr);
    EXPECT_EQ(traceLinesWith("beyond the pages, not shown"), 1) << "cell 12 with one page";
    EXPECT_EQ(traceLinesWith("at the taken cell 5, not shown"), 1);
    // A second page brings item 33 in.
    s->setStorageCapacity(24);
    // No new item message was injected: the window kept item 33 although it had no cell for it,
    // and placed it when the page was added.
    ASSERT_NE(s->storageItemInCell(12), nullptr);
    EXPECT_EQ(s->storageItemInCell(12)->itemId, 33u);
}

TEST_F(StorageTest, Storage_OnePieceMovesAtOnceAndAStackAsksHowMany) {
    giveRecord(pile(41, 1, 0));
    giveRecord(pile(42, 7, 1));
    StorageController* s = open();
    ASSERT_NE(s, nullptr);
    // Drops what was sent up to here, so the comparison below sees the move request alone.
    WyNetProbe::clear();
    touchBagCell(s, 0);
    chooseTopEntry();
    EXPECT_EQ(sentFields(1009), (std::vector<std::vector<std::string>>{{"i16:29", "u32:77", "u32:41", "i16:1"}}));
    EXPECT_EQ(s->getChooser(), nullptr);

    WyNetProbe::clear();
    touchBagCell(s, 1);
    chooseTopEntry();
    ASSERT_NE(s->getChooser(), nullptr);
    // For a stack the menu entry just opens the chooser; the request waits for the confirmation.
    EXPECT_TRUE(sentFields(1009).empty());
    EXPECT_TRUE(s->getAmountEdit()->getIsNumberText());
    // Twice 50 makes 100, more than the seven pieces owned, so the confirmation must be refused
    // with a message.
    tapChooser(s, StorageController::kAddFifty);
    tapChooser(s, StorageController::kAddFifty);
    EXPECT_STREQ(s->getAmountEdit()->getContentText(), "100");
    tapChooser(s, StorageController::kConfirm);
    EXPECT_EQ(s->getChooser(), nullptr) << "closes either way";
    EXPECT_EQ(messages(), std::vector<std::string>{"超出了您拥有的数量"});
    EXPECT_TRUE(sentFields(1009).empty());
    run(4);  // the message closes itself

    // The refusal closed the chooser as well, so the whole way from the bag cell is walked again.
    touchBagCell(s, 1);
    chooseTopEntry();
    s->getAmountEdit()->setContentText("3");
    tapChooser(s, StorageController::kConfirm);
    EXPECT_EQ(sentFields(1009), (std::vector<std::vector<std::string>>{{"i16:29", "u32:77", "u32:42", "i16:3"}}));
}

TEST_F(StorageTest, Storage_AmountsAreClampedSaturatedAndComparedAtFullWidth) {
    giveRecord(pile(42, 5, 0));
    // Cut to int16, 40000 would become -25536, and the 30000 asked for below would wrongly count
    // as too many.
    giveRecord(pile(43, 40000, 1));  // above int16
    StorageController* s = open();
    ASSERT_NE(s, nullptr);
    struct Case {
        uint32_t cell;
        const char* typed;
        std::vector<std::vector<std::string>> sent;
    };
    const Case cases[] = {
        {0, "7", {}},  // above a stack of 5
        {0, "0", {}},  // nothing to move
        {0, "", {}},
        {0, "99999999999", {}},  // clamped, still above 5
        {0, "5", {{"i16:29", "u32:77", "u32:42", "i16:5"}}},
        {1, "30000", {{"i16:29", "u32:77", "u32:43", "i16:30000"}}},  // below 40000 at full width
    };
    // The cases can share the two stacks because no server answer takes anything away: the stack
    // of 5 is still 5 after its move was sent. The run at the end lets a refusal message disappear
    // before the next tap.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        WyNetProbe::clear();
        touchBagCell(s, static_cast<int>(c.cell));
        chooseTopEntry();
        ASSERT_NE(s->getAmountEdit(), nullptr);
        s->getAmountEdit()->setContentText(c.typed);
        tapChooser(s, StorageController::kConfirm);
        EXPECT_EQ(sentFields(1009), c.sent);
        run(4);
    }
    // Additions saturate instead of wrapping.
    touchBagCell(s, 0);
    chooseTopEntry();
    // Seven below the largest int, so adding 10 would pass it by 3 and wrap to a negative number.
    s->getAmountEdit()->setContentText("2147483640");
    tapChooser(s, StorageController::kAddTen);
    EXPECT_STREQ(s->getAmountEdit()->getContentText(), "2147483647");
    tapChooser(s, StorageController::kCancel);
    EXPECT_EQ(s->getChooser(), nullptr);
}

TEST_F(StorageTest, Storage_DrawOutTidyAndExtend) {
    StorageController* s = open();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> list = {"u8:16", "u8:1"};
    for (const std::string& f : recordFields(pile(51, 1, 3, 201))) list.push_back(f);
    inject(1008, list);
    WyNetProbe::clear();
    // Cell 2 is empty because the single item was given grid index 3. Touching it must not open an
    // item menu.
    m_touch.tap(centreOf(getTableBoxCellNode(s->getStorageBox(), 2, "101")));  // empty: nothing
    run(1);
    EXPECT_EQ(getCurentSceneWindowController(StorageController::kInfoWindowTag), nullptr);
    m_touch.tap(centreOf(getTableBoxCellNode(s->getStorageBox(), 3, "101")));
    chooseTopEntry();
    // Code 30 draws out where 29 saves; the remaining fields have the same layout. A single piece
    // goes without a chooser here too.
    EXPECT_EQ(sentFields(1009), (std::vector<std::vector<std::string>>{{"i16:30", "u32:77", "u32:51", "i16:1"}}));

    // The draw request left the indicator up. It must be closed first, or the busy check after the
    // next tap would pass without that tap doing anything.
    WyEngine::WyActivityIndicator::_singleton->close();
    WyNetProbe::clear();
    m_touch.tap(centreOf(s->getBagGrid()->getRightButton()));
    EXPECT_TRUE(busy());
    EXPECT_EQ(sentFields(1009), (std::vector<std::vector<std::string>>{{"i16:56", "u8:1"}}));
}

TEST_F(StorageTest, Storage_ItemGoneOrWindowGoneSendsNothing) {
    giveRecord(pile(42, 7, 1));
    StorageController* s = open();
    ASSERT_NE(s, nullptr);
    touchBagCell(s, 1);
    chooseTopEntry();
    ASSERT_NE(s->getChooser(), nullptr);
    // Action 3 takes item 42 out of the bag while its chooser is still open.
    inject(1009, {"i16:3", "i32:42", "u8:0"});  // the stack goes meanwhile
    WyNetProbe::clear();
    s->getAmountEdit()->setContentText("2");
    tapChooser(s, StorageController::kConfirm);
    // The confirmation has to look the item up again instead of trusting the one the chooser was
    // opened for. With no item found nothing is sent, yet the chooser closes.
    EXPECT_TRUE(sentFields(1009).empty());
    EXPECT_EQ(s->getChooser(), nullptr);

    giveRecord(pile(43, 7, 2));
    touchBagCell(s, 2);
    chooseTopEntry();
    // The extra reference keeps the node alive after the window is gone, so that its parent can
    // still be asked for below.
    scene2d::RefPtr<WyEngine::WyNode> chooser(s->getChooser());
    ASSERT_NE(chooser, nullptr);
    stack()->removeWindowController(s);
    run(1);
    EXPECT_EQ(chooser->getParent(), nullptr) << "the window's cleanup takes its chooser";
}

TEST_F(StorageTest, Storage_GoneWindowIsForgottenByItsItemMenu) {
    giveRecord(pile(41, 1, 0));
    StorageController* s = open();
    ASSERT_NE(s, nullptr);
    touchBagCell(s, 0);
    run(1);
    auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(StorageController::kInfoWindowTag));
    ASSERT_NE(info, nullptr);
    // Shows that the menu really pointed at this window, without which the null check further down
    // would prove nothing.
    EXPECT_EQ(info->getDelegate(), static_cast<ItemInfoUIDelegate*>(s));
    stack()->removeWindowController(s);
    run(1);
    EXPECT_EQ(info->getDelegate(), nullptr);
    WyNetProbe::clear();
    // The item menu outlives the storage window and can still be clicked. Had it kept its
    // delegate, the click would call into a destroyed controller; with null it must do nothing.
    info->onMenuClick(UIEditorParser::getSingleton()->getNodeByID("5", info->getWindow()));
    EXPECT_TRUE(sentFields(1009).empty());
}
