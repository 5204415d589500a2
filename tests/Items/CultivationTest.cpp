// The item picker and equipment cultivation driven by injected 1521 answers and taps: choosing or
// viewing an item, the inlay chain, the level-up window with its materials and the gem level-up
// cost sheet, and openers or items that go while a window is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTextBox.h"
#include "Items/EquipCultivationSystem.h"
#include "Items/EquipLevUpUI.h"
#include "Items/ItemInfoUI.h"
#include "Items/ItemServiceRecords.h"
#include "ItemsTestSupport.h"
#include "World/ShellHelpers.h"
#include "World/StringList.h"
#include "World/TextParser.h"

using namespace items_test;

namespace {

// Writes each call down as text with the item's id, so a test compares both the order and the
// number of calls. The item is dereferenced, so a call with a null item would crash the test
// rather than be recorded.
struct Opener : TempBagDelegate {
    std::vector<std::string> calls;
    void onTempBagItemChoose(ItemEx* item) override { calls.push_back("choose " + std::to_string(item->itemId)); }
    void onTempBagFunctionBtnTouch(ItemEx* item, scene2d::Node*) override {
        calls.push_back("button " + std::to_string(item->itemId));
    }
};

class CultivationTest : public ItemsTest {
protected:
    // Null when no window has the tag or the window is of another type, which is how the tests see
    // that the picker has closed.
    TempBag* picker() const { return dynamic_cast<TempBag*>(getCurentSceneWindowController(TempBag::kWindowTag)); }
    StringList* popUp() const {
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* list = dynamic_cast<StringList*>(n)) return list;
        return nullptr;
    }
    // Taps the picker's cell, then the pop-up's entry.
    void pick(int cell, int entry) {
        m_touch.tap(centreOf(TempBag::s_bagNode->getItemBagCellBtn(cell)));
        // The pop-up is looked up only after a frame has passed since the tap on the cell.
        frame();
        StringList* list = popUp();
        // A failed ASSERT leaves this helper only, not the test that called it, so the checks
        // after the call still run and may fail as well.
        ASSERT_NE(list, nullptr);
        m_touch.tap(centreOf(list->getChildByTag(entry)));
        run(1);
    }
    static Rec item(uint32_t id, uint32_t type, uint16_t grid) {
        Rec r;
        r.id = id;
        r.type = type;
        r.grid = grid;
        return r;
    }
    // One material in wire order: type, name, required, owned, icon. material("Ore", 1600000001,
    // 3, 1, 1) gives i32:1600000001, str:Ore, i16:3, i16:1, i32:1, which the window shows as 3/1.
    static std::vector<std::string> material(const char* name, int type, int required, int owned, int icon) {
        return {"i32:" + std::to_string(type), std::string("str:") + name, "i16:" + std::to_string(required),
                "i16:" + std::to_string(owned), "i32:" + std::to_string(icon)};
    }
    static void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }
};

}  // namespace

TEST_F(CultivationTest, Picker_ViewKeepsItOpenAndChooseTellsTheOpenerThenCloses) {
    Opener opener;
    // The item lies in grid 4 of the bag but is reached through cell 0 below: the picker fills its
    // cells in list order, not by bag grid.
    giveRecord(item(21, 3900000001u, 4));
    ASSERT_TRUE(items->createTmpBag(5, &opener, "", "", true, items->bagItems, true));
    run(1);
    ASSERT_NE(picker(), nullptr);
    WyNetProbe::clear();
    m_touch.tap(centreOf(TempBag::s_bagNode->getRightButton()));
    EXPECT_TRUE(opener.calls.empty()) << "nothing touched yet";

    pick(0, TempBag::kView);
    EXPECT_EQ(sentFields(1032), (std::vector<std::vector<std::string>>{{"u8:1", "i32:21", "i32:0"}}));
    EXPECT_NE(picker(), nullptr);
    EXPECT_TRUE(opener.calls.empty());
    // Called directly with no button: the handler goes by the item touched last, and viewing it
    // has not cleared that.
    picker()->onFuntionRightBtnClick(nullptr);
    EXPECT_EQ(opener.calls, std::vector<std::string>{"button 21"});

    pick(0, TempBag::kChoose);
    // The list is never emptied in this test, so the earlier button call must still stand in front
    // of the choice.
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"button 21", "choose 21"}));
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(CultivationTest, Picker_ItemOrOpenerGoneClosesIt) {
    Opener opener;
    giveRecord(item(21, 3900000001u, 0));
    ASSERT_TRUE(items->createTmpBag(5, &opener, "", "", true, items->bagItems, true));
    run(1);
    m_touch.tap(centreOf(TempBag::s_bagNode->getItemBagCellBtn(0)));
    frame();
    ASSERT_NE(popUp(), nullptr);
    // Takes item 21 out of the bag while the pop-up for it is still open, so the choice that
    // follows names an item that no longer exists.
    inject(1009, {"i16:3", "i32:21", "u8:0"});
    m_touch.tap(centreOf(popUp()->getChildByTag(TempBag::kChoose)));
    run(1);
    EXPECT_TRUE(opener.calls.empty());
    EXPECT_EQ(picker(), nullptr);

    // The grid is shared: a second picker takes it over from the first window.
    giveRecord(item(22, 3900000001u, 0));
    ASSERT_TRUE(items->createTmpBag(5, &opener, "", "", true, items->bagItems, true));
    run(1);
    ASSERT_NE(picker(), nullptr);
    // s_bagNode is static and sits in one window at a time. Its parent has to be the new picker's
    // window, otherwise the cells tapped would belong to a window that is gone.
    EXPECT_EQ(TempBag::s_bagNode->getParent(), picker()->getWindow());
    // An opener that goes away must withdraw itself like this. The picker then closes by itself
    // instead of keeping a pointer to it.
    picker()->clearTempBagDelegate(&opener);
    run(1);
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(CultivationTest, Cultivation_InlayChain) {
    giveRecord(item(11, 100000001u, 0));
    giveRecord(item(21, 3900000001u, 1));
    giveRecord(item(22, 3900000002u, 2));
    EquipCultivationSystem* cultivation = EquipCultivationSystem::getSingleton();
    // The request marks the client busy and remembers the equipment. The picker opens only when
    // the answer brings the ids that may be inlaid.
    cultivation->showInlayWindow(items->GetItemEx(11));
    EXPECT_TRUE(busy());
    EXPECT_EQ(sentFields(1521), (std::vector<std::vector<std::string>>{{"i16:36"}}));
    // The byte 3 is the number of ids that follow. Id 99 is not in the bag, so 22 and 21 move up
    // into cells 0 and 1 and cell 2 stays empty.
    inject(1521, {"i16:36", "i32:0", "u8:3", "i32:22", "i32:99", "i32:21"});
    run(1);
    EXPECT_FALSE(busy());
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->getTempBagDelegate(), cultivation);
    // By order, the missing id skipped.
    EXPECT_EQ(BagNode::getItemOfCellButton(TempBag::s_bagNode->getItemBagCellBtn(0)), items->GetItemEx(22));
    EXPECT_EQ(BagNode::getItemOfCellButton(TempBag::s_bagNode->getItemBagCellBtn(1)), items->GetItemEx(21));
    EXPECT_EQ(BagNode::getItemOfCellButton(TempBag::s_bagNode->getItemBagCellBtn(2)), nullptr);
    WyNetProbe::clear();
    // Cell 1 holds item 21. The request then names the equipment first (11) and the chosen item
    // second (21).
    pick(1, TempBag::kChoose);
    EXPECT_EQ(sentFields(1521),
              (std::vector<std::vector<std::string>>{{"i16:55", "u8:0", "i32:11", "i32:21", "i32:0"}}));
    EXPECT_EQ(picker(), nullptr);

    // The equipment went before the choice: nothing is sent.
    cultivation->showInlayWindow(items->GetItemEx(11));
    inject(1521, {"i16:36", "i32:0", "u8:1", "i32:22"});
    run(1);
    // The equipment leaves after the answer has come, with the picker already open, so the check
    // has to happen at the moment of choosing.
    inject(1009, {"i16:3", "i32:11", "u8:0"});
    WyNetProbe::clear();
    pick(0, TempBag::kChoose);
    EXPECT_TRUE(sentFields(1521).empty());
    EXPECT_EQ(picker(), nullptr);

    // A cut id list opens nothing; the system going closes its picker.
    inject(1521, {"i16:36", "i32:0", "u8:2", "i32:22"});
    run(1);
    EXPECT_EQ(picker(), nullptr);
    inject(1521, {"i16:36", "i32:0", "u8:1", "i32:22"});
    run(1);
    ASSERT_NE(picker(), nullptr);
    // The picker has the system as its delegate, so it must not outlive it.
    EquipCultivationSystem::purgeSingleton();
    run(1);
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(CultivationTest, Cultivation_LevelUpWindowFromTheRecipe) {
    // Creates the system before the answer is injected, since this test makes no request that
    // would do so.
    EquipCultivationSystem::getSingleton();
    std::vector<std::string> recipe = {"i16:83", "str:Blade", "str:unused", "i32:1200000001", "i32:1", "i32:10",
                                       "i32:20", "i32:30",    "u8:2"};
    append(recipe, material("Ore", 1600000001, 3, 1, 1));
    append(recipe, material("Wood", 1600000002, 1, 4, 2));
    // The last byte belongs to the record even though no material follows it. Without it the
    // recipe counts as cut short, a line is traced and no window opens.
    recipe.push_back("u8:0");
    std::vector<std::string> cut = recipe;
    cut.pop_back();
    inject(1521, cut);
    run(1);
    EXPECT_EQ(getCurentSceneWindowController(EquipLevUpUI::kWindowTag), nullptr);
    EXPECT_EQ(traceLinesWith("recipe cut short"), 1);

    inject(1521, recipe);
    run(1);
    auto* window = dynamic_cast<EquipLevUpUI*>(getCurentSceneWindowController(EquipLevUpUI::kWindowTag));
    ASSERT_NE(window, nullptr);
    UIEditorParser* p = UIEditorParser::getSingleton();
    auto* rows = dynamic_cast<WyEngine::WyListBox*>(p->getNodeByID("5", window->getWindow()));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->itemCount(), 2u);
    auto* ore = dynamic_cast<WyEngine::WyLabel*>(p->getNodeByID("2", rows->itemAt(0)));
    auto* wood = dynamic_cast<WyEngine::WyLabel*>(p->getNodeByID("2", rows->itemAt(1)));
    ASSERT_TRUE(ore && wood);
    // Required comes before owned. Ore needs 3 and has 1, so it gets the warning colour; wood
    // needs 1 and has 4, so it does not.
    EXPECT_STREQ(ore->getText(), "Ore  3/1");
    EXPECT_EQ(ore->getColor(), scene2d::Color4B(254, 95, 106, 255));
    EXPECT_STREQ(wood->getText(), "Wood  1/4");
    EXPECT_NE(wood->getColor(), scene2d::Color4B(254, 95, 106, 255));

    // The name moves by (characters - 13) x -2.5: "Blade" 20 points right of where the file puts it.
    WyEngine::WyNode* fresh = p->getUIWithFile(EquipLevUpUI::kWindowTag);
    ASSERT_NE(fresh, nullptr);
    const float fileX = p->getNodeByID("9", fresh)->getPosition().x;
    EXPECT_FLOAT_EQ(p->getNodeByID("9", window->getWindow())->getPosition().x, fileX + 20);

    WyNetProbe::clear();
    m_touch.tap(centreOf(p->getNodeByID("8-1", window->getWindow())));
    EXPECT_EQ(sentFields(1032), (std::vector<std::vector<std::string>>{{"u8:2", "i32:1200000001"}}));
    m_touch.tap(centreOf(p->getNodeByID("6", window->getWindow())));
    // The recipe carries 10, 20, 30 but the request sends them as 20, 10, 30. The three differ so
    // that a swapped order shows up.
    EXPECT_EQ(sentFields(1521), (std::vector<std::vector<std::string>>{{"i16:84", "i32:20", "i32:10", "i32:30"}}));
    EXPECT_TRUE(busy());
    // This answer ends the wait and closes the window.
    inject(1521, {"i16:41"});
    run(1);
    EXPECT_FALSE(busy());
    EXPECT_EQ(getCurentSceneWindowController(EquipLevUpUI::kWindowTag), nullptr);
}

TEST_F(CultivationTest, Cultivation_NameShiftCountsCharacters) {
    EquipCultivationSystem::getSingleton();
    struct Case {
        const char* name;
        float shift;
    };
    // The shift goes by characters, not bytes: three Chinese characters give (3 - 13) x -2.5 = 25,
    // while their nine UTF-8 bytes would give 10. Thirteen letters give 0 and seventeen give -10.
    const Case cases[] = {{"龙牙剑", 25}, {"ABCDEFGHIJKLM", 0}, {"ABCDEFGHIJKLMNOPQ", -10}};
    UIEditorParser* p = UIEditorParser::getSingleton();
    const float fileX = p->getNodeByID("9", p->getUIWithFile(EquipLevUpUI::kWindowTag))->getPosition().x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inject(1521, {"i16:83", std::string("str:") + c.name, "str:", "i32:1", "i32:1", "i32:0", "i32:0", "i32:0",
                      "u8:0", "u8:0"});
        run(1);
        auto* window = getCurentSceneWindowController(EquipLevUpUI::kWindowTag);
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(p->getNodeByID("9", window->getWindow())->getPosition().x, fileX + c.shift);
        EXPECT_EQ(dynamic_cast<WyEngine::WyListBox*>(p->getNodeByID("5", window->getWindow()))->itemCount(), 0u);
        // Closes the window before the next case, so that each case looks at a window built from
        // its own name.
        inject(1521, {"i16:41"});
        run(1);
    }
}

TEST_F(CultivationTest, Cultivation_GemCostSheet) {
    EquipCultivationSystem::getSingleton();
    std::vector<std::string> costs = {"i16:86", "str:Ruby", "u32:3", "u8:2"};
    append(costs, material("Ore", 1600000001, 3, 1, 7));
    // The name carries * and _, which are marks in the sheet's text. They must be taken out, so it
    // is expected as Gem below; left in, they would be read as a colour and a line break.
    append(costs, material("G*e_m", 1600000002, 2, 5, 8));
    // The level comes first and the id of the gem last. That 401 becomes the window's item type
    // and is what the level-up request sends.
    append(costs, {"u16:200", "u32:100", "u32:0", "u32:0", "u32:200", "u32:0", "u32:0", "u32:50", "u32:0", "u32:0",
                   "u32:500", "u32:0", "u32:0", "u32:401"});
    inject(1521, costs);
    run(1);
    auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(3350));
    ASSERT_NE(info, nullptr);
    UIEditorParser* p = UIEditorParser::getSingleton();
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(p->getNodeByID("4", info->getWindow()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(info->getItemTypeId(), 401u);
    // Owned 100 of money against 50; god experience 200 against 500; hero level 12 against 200.
    WyDataTransStream* s = wytest::streamFromNotation(1521, costs);
    // Skips the sub-code 86, because the record is read from the field after it.
    s->readShort();
    _stGemLevUp_ record(s);
    s->release();
    // The digit after * is a mark and not part of the number: *2200 is mark 2 and level 200, *650
    // is mark 6 and 50 of money. Unmet costs get 2; met ones get 4 for a material and 6 for money.
    EXPECT_EQ(EquipCultivationSystem::precioustoneCostText(record),
              "升级需要:_#(7,0)*6Ore*2(3/1)_#(8,0)*2Gem*4(2/5)_人物等级:*2200_消耗银两:*650_消耗神力:*2500_"
              "升级后宝石属性提升");
    // The material icons are links of command 0: following one sends nothing.
    WyNetProbe::clear();
    int icons = 0;
    for (const MarkupItem& m : TextParser::parseItems(EquipCultivationSystem::precioustoneCostText(record).c_str())) {
        // Counts icons of both kinds but follows only the links, so the count of 2 shows that both
        // materials have one.
        if (m.kind != MarkupItem::kImageLink && m.kind != MarkupItem::kImage) continue;
        ++icons;
        if (m.kind == MarkupItem::kImageLink) TextParser::performLink(m.record);
    }
    EXPECT_EQ(icons, 2);
    EXPECT_TRUE(WyNetProbe::sent().empty());

    m_touch.tap(centreOf(p->getNodeByID("5", info->getWindow())));
    EXPECT_EQ(sentFields(1521), (std::vector<std::vector<std::string>>{{"i16:87", "i32:401"}}));
}
