// The bag window by injected taps and drops: slot holders, equipment on its nodes, menus by item
// kind and sell mode, the menu choices' requests, drops per target, tidy, precious items asked
// first, the sell list's prices, limits and messages, and the tab strip inside a 640 x 960 frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindow.h"
#include "Items/BagItemSellNode.h"
#include "Items/ConfirmationWindow.h"
#include "Items/HeroBagController.h"
#include "Items/ItemInfoUI.h"
#include "Items/StoreCtrl.h"
#include "ItemsTestSupport.h"
#include "Pets/PetSystem.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"

using items_test::centreOf;
using items_test::giveRecord;
using items_test::Rec;
using items_test::sentFields;
using Fields = std::vector<std::vector<std::string>>;

namespace {

// The shown text of a key. Expectations go through it because menus are compared by what the
// player reads, not by key.
const char* key(const char* k) { return LanguageTextParser::getSingleton()->valueOfKey(k); }

class HeroBag : public items_test::ItemsTest {
protected:
    // Builds the window through the factory and pushes it as the game would. It returns null when
    // the factory gives another type, so callers assert on it before use.
    HeroBagController* open() {
        auto* bag = dynamic_cast<HeroBagController*>(ControllerFactory::getSingleton()->generateControllerByTag(3000));
        if (!bag) return nullptr;
        stack()->pushWindowController(bag);
        run(1);
        return bag;
    }
    static WyEngine::WyNode* at(WyEngine::WyWindowController* c, const std::string& path) {
        return UIEditorParser::getSingleton()->getNodeByID(path.c_str(), c->getWindow());
    }
    // Position 0 puts the item into the bag and 1 to 9 into an equipment slot, where grid plays no
    // part in the tests. An amount above 1 also raises the stack limit to 999.
    ItemEx* give(uint32_t id, uint32_t type, uint16_t grid, uint8_t position = 0, uint16_t amount = 1) {
        Rec r;
        r.id = id;
        r.type = type;
        r.grid = grid;
        r.position = position;
        r.amount = amount;
        r.limit = amount > 1 ? 999 : 1;
        giveRecord(r);
        // Looked up without naming a list, since the item may have gone to the bag or to the
        // equipment.
        return items->findItem(id, ItemCtrl::ListKind::None);
    }
    // The labels of the open info window's shown entries, special first.
    std::vector<std::string> menu() {
        std::vector<std::string> out;
        auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(3350));
        // A marker text rather than an empty list, so a menu that never opened is not mistaken for
        // one without entries.
        if (!info) return {"(no menu)"};
        for (int tag = 5; tag <= 11; ++tag) {
            WyEngine::WyNode* b =
                UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), info->getWindow());
            // Entries that do not apply are hidden, not removed, so visibility decides what
            // belongs to the menu.
            if (!b || !b->getIsVisible()) continue;
            auto* label = dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(ItemInfoUI::kLabelTag));
            out.push_back(label ? label->getText() : "?");
        }
        return out;
    }
    void closeMenu() {
        removeCurentSceneWindowController(3350);
        run(1);
    }
    // The drop handlers take points in the UI node's space, while centreOf gives world points.
    static scene2d::Point uiPointOf(scene2d::Node* n) {
        return WyEngine::WyBaseScene::getRunningScene()->getUINode()->toNodeSpace(centreOf(n));
    }
    // Chooses the entry with the key's text in the open menu by a tap.
    void choose(const char* k) {
        auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(3350));
        ASSERT_NE(info, nullptr) << k;
        for (int tag = 5; tag <= 11; ++tag) {
            WyEngine::WyNode* b =
                UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), info->getWindow());
            auto* label = b ? dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(ItemInfoUI::kLabelTag)) : nullptr;
            // Matches on the text, as the window itself does with a choice. Hidden entries are
            // passed over, since their labels may still hold a text.
            if (b && b->getIsVisible() && label && std::string(label->getText()) == key(k)) {
                m_touch.tap(centreOf(b));
                run(1);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << k;
    }
    // Questions are children of the UI node and not windows on the stack, so they are searched for
    // here and can outlive the window that asked.
    std::vector<ConfirmationWindow*> dialogs() const {
        std::vector<ConfirmationWindow*> out;
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* w = dynamic_cast<ConfirmationWindow*>(n)) out.push_back(w);
        return out;
    }
};

}  // namespace

TEST_F(HeroBag, HeroBag_EverySlotHasAHolderAndEquipmentSitsOnItsNode) {
    // Fills all nine equipment positions, with ids 201 to 209, so that item 200 + n belongs on
    // position n.
    for (int position = 1; position <= 9; ++position) give(200 + position, 100000001, 0, position);
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    for (int n = 2; n <= 14; ++n)
        EXPECT_NE(at(bag, "1-103-" + std::to_string(n) + "-1"), nullptr) << "holder of node " << n;
    // The node of each position in order: position 1 (the weapon) is node 7, position 2 is node
    // 10, position 3 (the helmet) is node 4. The order is irregular, so it cannot be computed.
    const int nodes[] = {7, 10, 4, 8, 9, 12, 13, 3, 5};
    for (int position = 1; position <= 9; ++position) {
        // The path goes from the slot node to its holder and then to the cell in it. An empty slot
        // would have the holder only.
        auto* cell = at(bag, "1-103-" + std::to_string(nodes[position - 1]) + "-1-1");
        EXPECT_EQ(BagNode::getItemOfItemCell(cell), items->findItem(200 + position, ItemCtrl::ListKind::Equip))
            << "position " << position;
    }
    EXPECT_EQ(HeroBagController::s_bagNode->getBagDelegate(), bag);
    EXPECT_EQ(HeroBagController::s_bagNode->getParent(), at(bag, "2"));
    // The helmet's menu opens from its node.
    m_touch.tap(centreOf(at(bag, "1-103-4")));
    run(1);
    // A worn item can be taken off or strengthened; moving and dropping are offered for items in
    // the bag.
    EXPECT_EQ(menu(), (std::vector<std::string>{key("Xie Xia"), key("Strengthen Up")}));
}

TEST_F(HeroBag, HeroBag_MenusByItemKindAndSellMode) {
    struct Case {
        uint32_t type;
        uint16_t amount;
        bool sellMode;
        std::vector<const char*> keys;
    };
    // The two stacks of 3 differ only in type, yet just the first offers use by amount: a stack
    // alone is not enough. The sell mode case has to stay last, because nothing here turns the
    // mode off again.
    const std::vector<Case> cases = {
        {100000001, 1, false, {"Equipment", "Strengthen Up", "Movement", "Drop It"}},
        {3900000001u, 1, false, {"Diao Zhuo", "Level Up", "Movement", "Drop It", "resolve"}},
        {2600000001u, 1, false, {"Use It", "Movement", "Drop It"}},
        {3450000005u, 3, false, {"Use It", "Movement", "Drop It", "use amountable"}},
        {3450000020u, 3, false, {"Use It", "Movement", "Drop It"}},
        {100000001, 1, true, {"mai chu"}},
    };
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    uint32_t id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type));
        ++id;
        // Each case gets its own id and grid, so the items of earlier cases stay in the bag
        // without clashing.
        ItemEx* item = give(id, c.type, static_cast<uint16_t>(id - 300), 0, c.amount);
        ASSERT_NE(item, nullptr);
        if (c.sellMode) bag->clearAndInitSellNode();
        bag->createShowInfoMenu(item);
        run(1);
        std::vector<std::string> expected;
        for (const char* k : c.keys) expected.push_back(key(k));
        EXPECT_EQ(menu(), expected);
        closeMenu();
    }
}

TEST_F(HeroBag, HeroBag_MenuChoicesSendTheirRequests) {
    struct Case {
        uint32_t type;
        uint8_t position;
        const char* choice;
        uint16_t message;
        Fields sent;
    };
    // Requests for bag items name the id 401. Taking off a worn item names its position instead,
    // here 3.
    const std::vector<Case> cases = {
        {100000001, 0, "Equipment", 1009, {{"i16:5", "u8:0", "i32:401"}}},
        {100000001, 3, "Xie Xia", 1009, {{"i16:6", "u8:3"}}},
        {100000001, 0, "Drop It", 1009, {{"i16:3", "i32:401"}}},
        {3900000001u, 0, "Diao Zhuo", 1619, {{"i16:1", "i32:401"}}},
        {3900000001u, 0, "resolve", 1619, {{"i16:5", "u8:0", "u32:401"}}},
        {3900000001u, 0, "Level Up", 1521, {{"i16:86", "i32:401"}}},
    };
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        WyNetProbe::clear();
        // Id 401 is used again by each case, so the old item must go first. The lists hold plain
        // pointers, so the items are deleted before the lists are cleared.
        for (auto* list : {&items->bagItems, &items->equipItems}) {
            for (ItemEx* old : *list) delete old;
            list->clear();
        }
        ItemEx* item = give(401, c.type, 0, c.position);
        ASSERT_NE(item, nullptr);
        bag->createShowInfoMenu(item);
        run(1);
        choose(c.choice);
        EXPECT_EQ(sentFields(c.message), c.sent);
        // A choice also closes the menu, which leaves the next case free to open its own.
        EXPECT_EQ(getCurentSceneWindowController(3350), nullptr);
    }
}

TEST_F(HeroBag, HeroBag_DropsPerTarget) {
    give(501, 100000001, 0);
    give(502, 100000001, 1);
    give(503, 100000001, 0, 1);
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    BagNode* grid = HeroBagController::s_bagNode.get();
    ItemEx* sword = items->GetItemEx(501);
    struct Case {
        const char* what;
        scene2d::Node* target;
        Fields sent;
    };
    // A move sends the dragged id, the id in the target cell or 0 when it is empty, and then the
    // two grids. Dropping 501 from grid 0 on cell 7 gives 501, 0, 0, 0, 7. The weapon node equips
    // instead, and the item's own cell sends nothing.
    const std::vector<Case> cases = {
        {"onto the weapon node", at(bag, "1-103-7"), {{"i16:5", "u8:0", "i32:501"}}},
        {"onto its own cell", grid->getItemBagCellBtn(0), {}},
        {"onto another item", grid->getItemBagCellBtn(1), {{"i16:28", "i32:501", "i32:502", "u8:0", "u16:0", "u16:1"}}},
        {"onto an empty cell", grid->getItemBagCellBtn(7), {{"i16:28", "i32:501", "i32:0", "u8:0", "u16:0", "u16:7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WyNetProbe::clear();
        // Calls the end of the drag directly, so the target is decided by the point alone.
        bag->onBagNodeDragToPosition(sword, uiPointOf(c.target));
        EXPECT_EQ(sentFields(1009), c.sent);
    }
    // The equipped weapon let go over the grid comes off.
    WyNetProbe::clear();
    // Drags the cell inside the weapon slot's holder, which carries item 503 on position 1.
    // Position 1 is what the request names.
    auto* weapon = dynamic_cast<WyEngine::WyDragNode*>(at(bag, "1-103-7-1-1"));
    ASSERT_NE(weapon, nullptr);
    bag->onNodeEndDrag(weapon, uiPointOf(grid->getItemBagCellBtn(3)));
    EXPECT_EQ(sentFields(1009), (Fields{{"i16:6", "u8:1"}}));
    // A pending move goes to the next cell clicked (the server's answer has closed the busy indicator).
    WyEngine::WyActivityIndicator::_singleton->close();
    WyNetProbe::clear();
    // Choosing to move sends nothing yet. The window remembers item 501 until a cell is tapped,
    // then sends the move and resets the remembered id to 0.
    bag->onMenuBtnClick(sword, 1, key("Movement"));
    frame();
    m_touch.tap(centreOf(grid->getItemBagCellBtn(9)));
    EXPECT_EQ(sentFields(1009), (Fields{{"i16:28", "i32:501", "i32:0", "u8:0", "u16:0", "u16:9"}}));
    EXPECT_EQ(bag->getMoveSourceItemId(), 0u);
}

TEST_F(HeroBag, HeroBag_TidyAsksTheServer) {
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    frame();
    // The grid is shared and its right button serves whichever window holds it: here it tidies, in
    // the picker it calls the opener. The wait shows until the server answers.
    m_touch.tap(centreOf(HeroBagController::s_bagNode->getRightButton()));
    EXPECT_EQ(sentFields(1009), (Fields{{"i16:56", "u8:1"}}));
    EXPECT_TRUE(busy());
}

TEST_F(HeroBag, HeroBag_PreciousDropAsksFirstAndActsOnTheItemById) {
    ItemEx* gem = give(601, 100000001, 0);
    // This flag makes the item precious, so dropping it asks first.
    gem->flagBits = 1;
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->onMenuBtnClick(gem, 4, key("Drop It"));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_TRUE(sentFields(1009).empty());
    frame();
    m_touch.tap(centreOf(dialogs()[0]->getSureButton()));
    EXPECT_EQ(sentFields(1009), (Fields{{"i16:3", "i32:601"}}));

    // Gone before OK: nothing is dropped.
    WyNetProbe::clear();
    // The first OK only sent a request. The item stays until the server removes it, so the pointer
    // is still good for asking a second time.
    bag->onMenuBtnClick(gem, 4, key("Drop It"));
    // The question is open while its item is deleted, so it must keep the id and look the item up
    // on OK. A kept pointer would be dangling here.
    items->delItem(601);
    frame();
    m_touch.tap(centreOf(dialogs()[0]->getSureButton()));
    EXPECT_TRUE(sentFields(1009).empty());
}

TEST_F(HeroBag, HeroBag_WindowGoneUnderAQuestionIsNeverCalled) {
    ItemEx* gem = give(602, 100000001, 0);
    gem->flagBits = 1;
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->onMenuBtnClick(gem, 4, key("Drop It"));
    ASSERT_EQ(dialogs().size(), 1u);
    // Destroys the bag window while its question stays on the screen. Its OK button must then
    // reach no one, yet still close the dialog.
    stack()->removeAllWindowControllers(false);
    run(1);
    ASSERT_EQ(getCurentSceneWindowController(3000), nullptr);
    frame();
    m_touch.tap(centreOf(dialogs()[0]->getSureButton()));
    EXPECT_TRUE(sentFields(1009).empty());
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(HeroBag, HeroBag_DiscountsByBindingAndStack) {
    struct Case {
        uint32_t bind;
        uint16_t amount;
        int32_t price;
        int64_t expected;
    };
    // Rates are in thousandths, picked by binding and by whether the amount is above 1.
    StoreCtrl::getSingleton()->sellRates = {100, 500, 250, 40};
    // Traced: 100 x 3 x 500 / 1000 = 150, 100 x 100 / 1000 = 10, 100 x 250 / 1000 = 25, and 1000 x
    // 5 x 40 / 1000 = 200. A price of -1 is read as 4294967295 and gives 1073741823, so the
    // product has to be formed in 64 bits before the division.
    const std::vector<Case> cases = {
        {1, 3, 100, 150},                       // bound stack: second rate x amount
        {1, 1, 100, 10},                        // bound single: first rate
        {0, 1, 100, 25},                        // unbound single: third rate
        {0, 5, 1000, 200},                      // unbound stack: fourth rate x amount
        {0, 1, -1, 4294967295LL * 250 / 1000},  // the wire price is unsigned
    };
    for (const Case& c : cases) {
        ItemEx item(1, 2600000001u, static_cast<int16_t>(c.amount));
        // The limit is 999 even for single items, which shows that the rate follows the amount
        // held and not whether the item could be stacked.
        item.amountLimit = 999;
        item.bindState = c.bind;
        item.price = c.price;
        EXPECT_EQ(HeroBagController::getDiscountMoney(&item), c.expected) << c.bind << " " << c.amount;
    }
    StoreCtrl::getSingleton()->sellRates = {-5, -5, -5, -5};
    ItemEx item(1, 2600000001u, 1);
    item.price = 100;
    EXPECT_EQ(HeroBagController::getDiscountMoney(&item), 0) << "rates below 0 count as 0";
}

TEST_F(HeroBag, HeroBag_SellListPricesLimitsAndSends) {
    // The items are unbound, so only the last two rates matter: a price of 100 brings 100 x 250 /
    // 1000 = 25 each.
    StoreCtrl::getSingleton()->sellRates = {0, 0, 250, 250};
    for (uint32_t i = 0; i < 11; ++i) give(700 + i, 2600000001u, static_cast<uint16_t>(i))->price = 100;
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    frame();
    m_touch.tap(centreOf(HeroBagController::s_bagNode->getLeftButton()));
    ASSERT_TRUE(bag->getIsSellMode());
    BagItemSellNode* list = bag->getSellNode();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTag(), 1996);
    // The sell list takes the place of the equipment page, which comes back once the sale is sent.
    EXPECT_FALSE(at(bag, "1-103")->getIsVisible());
    // Added in reverse, ten fit; the eleventh changes nothing.
    for (int i = 10; i >= 0; --i) bag->sellItemEx(items->GetItemEx(700 + static_cast<uint32_t>(i)));
    EXPECT_EQ(bag->getSellSlots().size(), 10u);
    EXPECT_EQ(list->getTotalMoney(), 250);
    EXPECT_EQ(std::string(list->getMoneyLab()->getText()), "250");
    EXPECT_FALSE(bag->isSelling(items->GetItemEx(700)));
    // The rate changes; taking one out subtracts what it added.
    StoreCtrl::getSingleton()->sellRates = {0, 0, 900, 900};
    // A second call for a chosen item takes it out again. At the new rate it would be worth 90,
    // but the 25 noted when it was added is subtracted, so 225 is left. Working it out afresh
    // would leave a wrong total.
    bag->sellItemEx(items->GetItemEx(710));
    EXPECT_EQ(list->getTotalMoney(), 225);
    // An item that left the bag is dropped; the sale names the chosen ids in slot order.
    items->delItem(709);
    WyNetProbe::clear();
    frame();
    m_touch.tap(centreOf(list->getRightButton()));
    // The sub-code and the number of entries, followed by id and amount for each. The ids run
    // downwards because slot order is the order of adding.
    Fields expected = {{"u16:10", "u8:8"}};
    for (uint32_t id = 708; id >= 701; --id) {
        expected[0].push_back("i32:" + std::to_string(id));
        expected[0].push_back("u8:1");
    }
    EXPECT_EQ(sentFields(1033), expected);
    EXPECT_FALSE(bag->getIsSellMode());
    EXPECT_TRUE(bag->getSellSlots().empty());
    EXPECT_TRUE(at(bag, "1-103")->getIsVisible());
}

TEST_F(HeroBag, HeroBag_UnsellableAndBigStacks) {
    StoreCtrl::getSingleton()->sellRates = {0, 0, 250, 250};
    ItemEx* free = give(801, 2600000001u, 0);
    free->price = 0;
    ItemEx* pile = give(802, 2600000001u, 1, 0, 300);
    pile->price = 2;
    ItemEx* small = give(803, 2600000001u, 2, 0, 4);
    small->price = 2;
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->clearAndInitSellNode();
    bag->sellItemEx(free);
    EXPECT_TRUE(bag->getSellSlots().empty()) << "price 0 stays out";
    bag->sellItemEx(pile);
    bag->sellItemEx(small);
    bag->onRightBtnClick(nullptr);
    // The amount in the list message is one byte, so a pile of 300 does not fit. It goes ahead in
    // a message of its own with a 16-bit amount, and the stack of 4 follows in the usual list.
    EXPECT_EQ(sentFields(1033), (Fields{{"u16:2", "i32:0", "i32:0", "u16:0", "i32:802", "u16:300"},
                                        {"u16:10", "u8:1", "i32:803", "u8:4"}}));
}

TEST_F(HeroBag, HeroBag_ShippedMenuTextsExistAndDifferWithinEachMenu) {
    // Each menu the bag window builds, and the choice table's keys, against the shipped text table:
    // every key is there, and no two entries of one menu share a text (the choice is matched by text).
    const std::vector<std::vector<const char*>> menus = {
        {"Equipment", "Xie Xia", "Strengthen Up", "Level Up", "Xiang Qian", "Extraction", "Suit", "Movement", "Drop It",
         "use amountable"},
        {"Diao Zhuo", "Level Up", "Movement", "Drop It", "resolve", "use amountable"},
        {"Use It", "Movement", "Drop It", "use amountable"},
        {"mai chu", "xiajia", "quxiao"},
        {"Equipment", "mai chu", "xiajia", "Movement", "Xiang Qian", "Diao Zhuo", "Xie Xia", "Use It", "use amountable",
         "Drop It", "Strengthen Up", "Suit", "Extraction", "Level Up", "resolve", "quxiao"},
        {"que ding", "return "},
        {"Arrangement", "mai chu", "guan wu"},
        {"quxiao", "yi jian mai chu"},
    };
    LanguageTextParser* texts = LanguageTextParser::getSingleton();
    for (const auto& menu : menus) {
        std::set<std::string> seen;
        for (const char* k : menu) {
            const char* value = texts->valueOfKey(k);
            // Both sides are char pointers, so this compares addresses, not letters: it fails when
            // the lookup hands back the very key it was given.
            EXPECT_NE(value, k) << "no text for \"" << k << "\"";
            // The set holds strings, so two keys with equal texts collide even though their
            // pointers differ.
            EXPECT_TRUE(seen.insert(value).second) << "\"" << k << "\" repeats a text of its menu";
        }
    }
    EXPECT_EQ(std::string(texts->valueOfKey("return ")).back(), ' ') << "the return title keeps its blank";
    for (const char* k : {"shifouquedingmaichu", "gaiwupinweiguizhongwupinsfouquerendiuqi", "gai wu pin bu ke chu shou",
                          "wu qi sheng guang", "guan wu shuo ming", "Not open Yet", "billion chu shi", "qian wan",
                          "thousand sheng shi"})
        EXPECT_NE(texts->valueOfKey(k), k) << k;
}

TEST_F(HeroBag, HeroBag_TabsAskTheirWindowsAndComeBack) {
    // Records script calls instead of running them, so the tab that opens its window by script can
    // be checked.
    auto* scripts = new scene2d::RecordingScriptEngine();
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(scripts);
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    auto* tabs = dynamic_cast<WyEngine::WyMultiPage*>(at(bag, "1"));
    ASSERT_NE(tabs, nullptr);
    bag->onPageSelected(tabs, 2);
    bag->onPageSelected(tabs, 3);
    EXPECT_EQ(sentFields(1183), (Fields{{"i16:0"}}));
    EXPECT_EQ(sentFields(1103), (Fields{{"i16:45"}}));
    // These tabs open windows of their own, so the strip must still show the bag page when the
    // player comes back.
    EXPECT_EQ(tabs->selectedPageIndex(), 0);
    bag->onPageSelected(tabs, 4);
    // Counts the calls rather than looking for one, so opening the window twice would fail as
    // well.
    int airship = 0;
    for (const auto& call : scripts->calls())
        airship += call.kind == scene2d::RecordingScriptEngine::Call::Global && call.text == "Airship_showAirship";
    EXPECT_EQ(airship, 1);
}

namespace {

// The bag window on a 640 x 960 frame at content scale 1, as the host shows it.
class HeroBagAt640 : public items_test::ItemsTest {
protected:
    HeroBagAt640() : items_test::ItemsTest(false, 640, 960) {}
};

// The node's rectangle in world space, from two opposite corners. Smaller values and absolute
// differences keep the size positive when an axis is flipped: corners (10, 50) and (110, 20) give
// origin (10, 20) and size 100 x 30. A node turned by an odd angle would not be covered.
scene2d::Rect worldRect(scene2d::Node* n) {
    const scene2d::Point a = n->toWorld(scene2d::Point(0, 0));
    const scene2d::Point b = n->toWorld(scene2d::Point(n->getContentSize().width, n->getContentSize().height));
    return scene2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Shared edges count as inside, so a window that fills the frame exactly passes. There is no
// tolerance for rounding.
bool within(const scene2d::Rect& inner, const scene2d::Rect& outer) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

// The comparisons are strict, so rectangles that merely touch do not overlap: 0 to 10 beside 10 to
// 20 is clear.
bool overlap(const scene2d::Rect& a, const scene2d::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

}  // namespace

TEST_F(HeroBagAt640, HeroBag_TheTabStripStandsInsideTheFrameAndItsPetTabOpensThePetList) {
    auto* bag = dynamic_cast<HeroBagController*>(ControllerFactory::getSingleton()->generateControllerByTag(3000));
    ASSERT_NE(bag, nullptr);
    stack()->pushWindowController(bag);
    run(1);
    WyEngine::WyWindow* window = bag->getWindow();
    auto* tabs = dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", window));
    ASSERT_NE(tabs, nullptr);
    // This local hides the fixture's frame() for the rest of the test, so time is moved on with
    // run() only.
    const scene2d::Rect frame(0, 0, 640, 960);
    const scene2d::Rect windowRect = worldRect(window);
    // Checked first because the tabs below are measured against the window: being inside it then
    // means being inside the frame.
    EXPECT_TRUE(within(windowRect, frame));
    // Each tab lies inside the window, clear of the close button, the grid and the shown page.
    const scene2d::Rect page = worldRect(tabs->getCurrentPage());
    const scene2d::Rect grid = worldRect(UIEditorParser::getSingleton()->getNodeByID("2", window));
    ASSERT_EQ(tabs->getPageCount(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        WyEngine::WyButton* tab = tabs->getTabWithIndex(unsigned(i));
        ASSERT_NE(tab, nullptr);
        const scene2d::Rect r = worldRect(tab);
        EXPECT_TRUE(within(r, windowRect))
            << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
        EXPECT_FALSE(overlap(r, page));
        EXPECT_FALSE(overlap(r, grid));
        ASSERT_NE(window->getCloseButton(), nullptr);
        EXPECT_FALSE(overlap(r, worldRect(window->getCloseButton())));
    }
    EXPECT_TRUE(within(page, windowRect));

    // A tap on the pet tab reaches it: the pet list opens and asks for the battle positions.
    m_touch.tap(centreOf(tabs->getTabWithIndex(1)));
    run(1);
    EXPECT_NE(getCurentSceneWindowController(PetSystem::kPetListWindowTag), nullptr);
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:98"}}));
    // As with the other tabs that open windows, the bag page stays the selected one.
    EXPECT_EQ(tabs->selectedPageIndex(), 0);
}
