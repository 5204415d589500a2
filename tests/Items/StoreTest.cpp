// The store control and the store window by injected 1033 messages and taps: goods pages built
// incrementally, a new shop's goods replacing the old ones, the bag page, the bought list, the menus
// and their requests, the money line, the mall check and the server values that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Social/RoleInfoWindow.h"
#include "StoreSupport.h"
#include "World/ControllerFactory.h"
#include "World/GameSingletons.h"
#include "WyNetProbe.h"
#include "scene2d/ScriptEngine.h"

using namespace items_test;
using namespace store_test;

namespace {

// The fields of the 1033 messages sent so far, oldest first, so back() is the latest request.
std::vector<std::vector<std::string>> sentShop() { return sentFields(1033); }

}  // namespace

TEST_F(StoreTest, Store_MoneyLineTexts) {
    // Whatever their names say, the first text marks units of 10^8 and the second units of 10^4,
    // as the cases show.
    const std::string billion = T("billion chu shi"), tenThousand = T("thousand sheng shi");
    const struct {
        // 100150000 leaves 150000 after the 10^8 part and shows 15 units, while 100050000 leaves
        // 50000, which is dropped. 99999 is still written in full although it holds nine units of
        // 10^4. The largest value splits into 42 x 10^8 and 94967295, of which 9496 units are
        // shown and the rest is cut off.
        uint32_t amount;
        std::string shown;
    } cases[] = {{100150000, "1" + billion + "15" + tenThousand},
                 {100050000, "1" + billion},
                 {99999, "99999"},
                 {123456, "12" + tenThousand},
                 {4294967295u, "42" + billion + "9496" + tenThousand}};
    for (const auto& c : cases) EXPECT_EQ(StoreWindow::moneyText(c.amount), c.shown) << c.amount;
}

TEST_F(StoreTest, Store_ProfessionTexts) {
    const struct {
        // The cases fit reading the digits from the left and stopping at the first zero: 1200
        // names both professions, 1020 names just the first. Digits that name no profession, such
        // as 5 and 9, lead to the "wu xian zhi" text.
        uint32_t digits;
        std::string shown;
    } cases[] = {{120, std::string(T("batter")) + " " + T("soilder")},
                 {1020, T("batter")},
                 {5, T("wu xian zhi")},
                 {1200, std::string(T("batter")) + " " + T("soilder")},
                 {90, T("wu xian zhi")}};
    for (const auto& c : cases) EXPECT_EQ(StoreWindow::professionText(c.digits), c.shown) << c.digits;
}

TEST_F(StoreTest, Store_MallCheckIsSixtyFourBit) {
    // The type is set directly, so the check is exercised without a window.
    store->shopType = StoreCtrl::kMallType;
    inject(1033,
           goodsMessage(1, 2, 2,
                        {Good{7, "Gem", 1, 1, 0, 1, 20, 1, ""}, Good{8, "Crown", 1, 1, 0, 2, 4294967295u, 1, ""}}));
    const struct {
        // Five gems at 20 cost 100: a balance of 99 is short and exactly 100 is enough. Fifty
        // crowns cost 214748364750; cut to 32 bits that would be 4294967246, just below the
        // balance, and would wrongly pass. Goods 99 is not in the list, and an unknown id is not
        // held back.
        uint32_t emoney;
        uint32_t goods;
        int count;
        bool enough;
    } cases[] = {{99, 7, 5, false}, {100, 7, 5, true}, {4294967295u, 8, 50, false}, {0, 99, 5, true}};
    for (const auto& c : cases) {
        heroInfo()->uEmoney = c.emoney;
        EXPECT_EQ(store->IsEnoughEmoneyToBuyItem(c.goods, c.count), c.enough) << c.emoney << " for " << c.goods;
    }
    store->shopType = 1;
    heroInfo()->uEmoney = 0;
    EXPECT_TRUE(store->IsEnoughEmoneyToBuyItem(7, 5)) << "only the mall checks";
}

TEST_F(StoreTest, Store_SameShopAppendsAndBuildsOnlyTheNewGoods) {
    openWith({Good{1, "Apple", 1, 1, 0, 1}, Good{2, "Pear", 1, 1, 0, 2}});
    ASSERT_NE(window(), nullptr);
    // Kept to compare addresses later: the same pointer means that the part was not rebuilt.
    WyEngine::WyNode* first = partIn(window()->goodsBox(), 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(labelOf(first, 1), "Apple");
    // Key 11 and serial 22 match the open shop, so the good is added to the list instead of
    // replacing it.
    inject(1033, goodsMessage(11, 22, 1, {Good{3, "Plum", 1, 1, 0, 3}}));
    EXPECT_EQ(store->shopGoods.size(), 3u);
    EXPECT_EQ(partIn(window()->goodsBox(), 0, 0), first) << "built goods are kept";
    EXPECT_EQ(labelOf(partIn(window()->goodsBox(), 0, 2), 1), "Plum");
    EXPECT_EQ(window()->goodsBox()->getPageCount(), 1);
    // Pages follow the grid position, not the number of goods. Eight goods would fit on one page,
    // but position 11 is index 10, which is page 10 / 8 = 1 and cell 10 % 8 = 2.
    inject(1033, goodsMessage(11, 22, 1,
                              {Good{4, "Fig", 1, 1, 0, 6}, Good{5, "Kiwi", 1, 1, 0, 7}, Good{6, "Lime", 1, 1, 0, 8},
                               Good{9, "Date", 1, 1, 0, 10}, Good{10, "Nut", 1, 1, 0, 11}}));
    EXPECT_EQ(window()->goodsBox()->getPageCount(), 2) << "8 goods a page: 8 goods need a second";
    EXPECT_EQ(labelOf(partIn(window()->goodsBox(), 1, 2), 1), "Nut") << "grid position 11";
    EXPECT_EQ(partIn(window()->goodsBox(), 0, 0), first);
    // Three goods from before plus five new ones; a rebuild of the earlier parts would push the
    // count higher.
    EXPECT_EQ(window()->getGoodsBuilt(), 8);
}

TEST_F(StoreTest, Store_ANewShopKeyOrSerialEmptiesTheOldGoods) {
    openWith({Good{1, "Apple", 1, 1, 0, 1}, Good{2, "Pear", 1, 1, 0, 2}});
    // The first pair changes the key and the second just the serial, so either one alone has to
    // count as a new shop.
    for (const auto& [key, serial] : std::vector<std::pair<int32_t, uint32_t>>{{12, 22}, {12, 23}}) {
        // The serial goes into the goods id, giving 52 and then 53, so the two rounds cannot be
        // mistaken for each other.
        inject(1033, goodsMessage(key, serial, 1, {Good{30 + serial, "Milk", 1, 1, 0, 1}}));
        ASSERT_EQ(store->shopGoods.size(), 1u) << key << "/" << serial;
        EXPECT_EQ(store->getGoodByID(1), nullptr) << "the old shop's good cannot be bought";
        EXPECT_EQ(labelOf(partIn(window()->goodsBox(), 0, 0), 1), "Milk");
        EXPECT_EQ(partIn(window()->goodsBox(), 0, 1), nullptr) << "the old good's cell is empty";
        EXPECT_EQ(window()->getGoodsBuilt(), 1);
    }
    // The request has to carry the header of the latest message, key 12 and serial 23, along with
    // goods 53.
    store->sendBuyMsg(int(store->shopGoods[0].goodsId), 1);
    EXPECT_EQ(sentShop().back(), (std::vector<std::string>{"i16:1", "i32:12", "u32:23", "i16:1", "i32:53", "i16:1"}));
}

TEST_F(StoreTest, Store_GoodTapBuysByTheChosenEntry) {
    // Bread allows several pieces and Salt, with multi 0, does not; the two therefore get
    // different menus.
    openWith({Good{41, "Bread", 1, 3, 120, 1, 15, 1, "Fresh"}, Good{42, "Salt", 1, 1, 0, 2, 3, 0, ""}});
    frame();
    m_touch.tap(centreOf(partIn(window()->goodsBox(), 0, 0)));
    run(1);
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(menuOf(info()),
              (std::vector<std::string>{T("mai2 yi ge"), T("mai2 wu ge"), T("mai2 shi ge"), T("mai2 50 ge")}));
    // Node 4 is the description box, which has to hold price, professions and description
    // together.
    auto* text =
        dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID("4", info()->getWindow()));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text->getText()).find("15"), std::string::npos);
    EXPECT_NE(std::string(text->getText()).find(std::string(T("batter")) + " " + T("soilder")), std::string::npos);
    EXPECT_NE(std::string(text->getText()).find("_Fresh"), std::string::npos);
    // List button 2 stands for ten pieces, the last field of the request.
    tapEntry(ItemInfoUI::kFirstListButton + 2);
    ASSERT_EQ(sentShop().size(), 1u);
    EXPECT_EQ(sentShop()[0], (std::vector<std::string>{"i16:1", "i32:11", "u32:22", "i16:1", "i32:41", "i16:10"}));

    // Tapped while the info window is still around from the first good, so the menu has to change
    // from four entries to one.
    m_touch.tap(centreOf(partIn(window()->goodsBox(), 0, 1)));
    run(1);
    EXPECT_EQ(menuOf(info()), std::vector<std::string>{T("bought in")}) << "a single buy button";
    // The single buy entry sits on the special button, not on the list buttons, and buys one
    // piece.
    tapEntry(ItemInfoUI::kSpecialButton);
    ASSERT_EQ(sentShop().size(), 2u);
    EXPECT_EQ(sentShop()[1], (std::vector<std::string>{"i16:1", "i32:11", "u32:22", "i16:1", "i32:42", "i16:1"}));
}

TEST_F(StoreTest, Store_AStackOfThreeIsSoldWhole) {
    Rec r;
    r.id = 77;
    r.amount = 3;
    r.limit = 20;
    r.type = 2600000001u;
    r.name = "Herb";
    giveRecord(r);
    store->sellRates = {500, 500, 500, 500};
    // Even a message without goods sets the shop's key and serial, which the sale below sends
    // back.
    openWith({});
    auto* pages =
        dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", window()->getWindow()));
    ASSERT_NE(pages, nullptr);
    // Switching the page fills the bag list and turns the money line away from the shop's
    // currency.
    pages->selectPageWithIndex(1);
    EXPECT_FALSE(store->showShopCurrency);
    WyEngine::WyNode* part = partIn(window()->bagBox(), 0, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(labelOf(part, 1), "Herb");
    // 10 x 500 / 1000 = 5.
    EXPECT_EQ(labelOf(part, 2), "5") << "price 10 at 500 per mille";
    frame();
    m_touch.tap(centreOf(part));
    run(1);
    ASSERT_NE(info(), nullptr);
    // With three pieces in the stack there are no entries for selling five or ten.
    EXPECT_EQ(menuOf(info()), (std::vector<std::string>{T("mai yi ge"), T("mai quan bu")}));
    tapEntry(ItemInfoUI::kFirstListButton + 1);
    ASSERT_EQ(sentShop().size(), 1u);
    // Sub-code 2 is a sale. It names the item's own id, 77, and the size of the stack, 3.
    EXPECT_EQ(sentShop()[0], (std::vector<std::string>{"i16:2", "i32:11", "u32:22", "i16:1", "i32:77", "i16:3"}));
}

TEST_F(StoreTest, Store_BagPriceTimesRateDoesNotWrap) {
    Rec r;
    r.id = 5;
    giveRecord(r);
    // Written straight into the bag record, to reach the largest 32-bit signed price.
    items->bagItems[0]->price = 2147483647;
    // The product is 4294967294000000 before the division by 1000, so both the multiplication and
    // the shown result of 4294967294000 need 64 bits. The other rates are zero, so the expected
    // price depends on the first one.
    store->sellRates = {2000000, 0, 0, 0};
    openWith({});
    window()->bulidUserItemList();
    EXPECT_EQ(labelOf(partIn(window()->bagBox(), 0, 0), 2), std::to_string(2147483647ll * 2000000 / 1000));
}

TEST_F(StoreTest, Store_BagPageStaysOnItsPage) {
    for (uint32_t i = 0; i < 20; ++i) {
        Rec r;
        r.id = 100 + i;
        r.grid = uint16_t(i);
        giveRecord(r);
    }
    openWith({});
    window()->bulidUserItemList();
    WyEngine::WyTableBox* box = window()->bagBox();
    ASSERT_EQ(box->getPageCount(), 3);
    // Moves the box by two page widths, which puts it on page index 2 without a swipe.
    box->setOffset(scene2d::Point(2 * box->getPageSize().width, 0));
    ASSERT_EQ(box->getPageIndex(), 2);
    // Refreshing the items rebuilds the bag page in the open window; a plain rebuild would fall
    // back to the first page.
    items->refresh();
    EXPECT_EQ(window()->bagBox()->getPageCount(), 3);
    EXPECT_EQ(window()->bagBox()->getPageIndex(), 2) << "rebuilt on the page it showed";
    // Twelve of the twenty items go. The box shrinks to two pages, so index 2 no longer exists and
    // the position has to be held at the new last page, index 1.
    for (uint32_t i = 8; i < 20; ++i) items->delItem(100 + i);
    items->refresh();
    EXPECT_EQ(window()->bagBox()->getPageCount(), 2);
    EXPECT_EQ(window()->bagBox()->getPageIndex(), 1) << "the last page when fewer remain";
}

TEST_F(StoreTest, Store_BoughtListGrowsAndSaturates) {
    openWith({Good{41, "Bread"}, Good{42, "Salt", 1, 1, 0, 2}});
    // Totals are held between 0 and 32767: 30003 + 30000 = 60003 stops at 32767, a first count of
    // -5 becomes 0, and 32767 - 32768 = -1 ends at 0 as well.
    const struct {
        uint32_t goods;
        int16_t count;
        int16_t total;
    } steps[] = {{41, 3, 3}, {41, 30000, 30003}, {41, 30000, 32767}, {42, -5, 0}, {42, 7, 7}, {41, -32768, 0}};
    for (const auto& s : steps) {
        inject(1033, {"i16:5", "u32:" + std::to_string(s.goods), "i16:" + std::to_string(s.count)});
        const auto it = std::find_if(store->boughtList.begin(), store->boughtList.end(),
                                     [&](const stBuyItemInfo& e) { return uint32_t(e.goodsId) == s.goods; });
        ASSERT_NE(it, store->boughtList.end());
        EXPECT_EQ(it->count, s.total) << s.goods << " + " << s.count;
        // An entry's place in the list is also its cell in the bought box, so the label is checked
        // where the entry was first added.
        EXPECT_EQ(labelOf(partIn(window()->boughtBox(), 0, int(it - store->boughtList.begin())), 2),
                  std::to_string(s.total));
    }
    // The entry for goods 41 stays in the list with a total of 0 and is not removed.
    EXPECT_EQ(store->boughtList.size(), 2u);
}

TEST_F(StoreTest, Store_MallShortOfSecondCurrencyAsksToPay) {
    // One short of the 5 x 20 = 100 that five gems cost.
    heroInfo()->uEmoney = 99;
    store->shopType = StoreCtrl::kMallType;
    // The mall's goods come before the window is opened; the control stores them and the new
    // window draws them without waiting for another message.
    inject(1033, goodsMessage(5, 6, 2, {Good{7, "Gem", 1, 1, 0, 1, 20, 1, ""}}));
    store->show(2);
    run(1);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(labelOf(partIn(window()->goodsBox(), 0, 0), 1), "Gem") << "the mall's goods at once";
    window()->onClickStoreItem(partIn(window()->goodsBox(), 0, 0));
    ASSERT_EQ(window()->getSelectedId(), 7u);
    // The text of the entry decides how many pieces are bought, so the test can hand it over
    // directly instead of tapping.
    window()->onMenuBtnClick(0u, 2, WyString(T("mai2 wu ge")));
    EXPECT_TRUE(sentShop().empty());
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getText(), T("Open Pay Confirmation Window"));
    frame();
    // Put in place just before the tap, so the recorded calls are those that follow from the sure
    // button.
    auto* engine = new scene2d::RecordingScriptEngine();
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    m_touch.tap(centreOf(dialogs()[0]->getSureButton()));
    bool charged = false;
    for (const auto& call : engine->calls())
        charged |= call.kind == scene2d::RecordingScriptEngine::Call::Global && call.text == "createChargeWnd";
    EXPECT_TRUE(charged);
    // With the balance at exactly 100 the same choice is sent as a request.
    heroInfo()->uEmoney = 100;
    window()->onMenuBtnClick(0u, 2, WyString(T("mai2 wu ge")));
    EXPECT_EQ(sentShop().size(), 1u);
}

TEST_F(StoreTest, Store_ClosingTheWindowTakesItsPayQuestion) {
    heroInfo()->uEmoney = 0;
    inject(1033, goodsMessage(5, 6, 2, {Good{7, "Gem", 1, 1, 0, 1, 20, 1, ""}}));
    store->show(2);
    run(1);
    // Opens the question directly, so the test does not depend on a purchase that fails.
    window()->showPayConfirmtionWnd();
    ASSERT_EQ(dialogs().size(), 1u);
    // The question is a child of the ui node and not of the window, so popping the window does not
    // remove it by itself; the window has to take it along.
    stack()->popWindowController();
    run(1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(window(), nullptr);
}

TEST_F(StoreTest, Store_AnEmptyKeyTextMatchesNoChoice) {
    const std::string path = (std::filesystem::temp_directory_path() / "store-empty-keys.txt").string();
    {
        // The inner block closes the stream, so the text is written out before the parser opens
        // the file.
        std::ofstream out(path);
        out << "\"sold\" = \"\"\n\"sold out\" = \"\"\n\"buy\" = \"\"\n\"bought in\" = \"\"\n";
    }
    // The shop is opened while the usual texts are still loaded; the replacement applies to the
    // choices below.
    openWith({Good{41, "Bread"}});
    LanguageTextParser::getSingleton()->parse(path.c_str());
    for (const char* chosen : {"mai yi ge", "mai2 yi ge", "anything"})
        window()->onMenuBtnClick(0u, 1, WyString(chosen));
    // The language table is shared by the whole program, so the usual texts are put back before
    // the final check and before later tests run.
    LanguageTextParser::reload();
    std::filesystem::remove(path);
    EXPECT_TRUE(sentShop().empty());
}

TEST_F(StoreTest, Store_RefusedServerValues) {
    openWith({Good{1, "Apple"}});
    // In order: a negative count, a count of two with one record, an unknown type, the same under
    // a new key, a header cut after the key, two sell rates out of four, and a purchase without
    // its count.
    const std::vector<std::vector<std::string>> refused = {
        goodsMessage(11, 22, 1, {Good{2, "Pear"}}, -1),
        goodsMessage(11, 22, 1, {Good{2, "Pear"}}, 2),
        goodsMessage(11, 22, 7, {Good{2, "Pear"}}),
        goodsMessage(99, 22, 7, {Good{2, "Pear"}}),
        {"i16:4", "i32:11"},
        {"i16:3", "i32:1", "i32:2"},
        {"i16:5", "u32:1"},
    };
    for (const auto& m : refused) inject(1033, m);
    EXPECT_EQ(store->shopGoods.size(), 1u);
    // The message with key 99 had an unknown type. The type must therefore be checked before the
    // header is taken over; otherwise the old shop would already be gone.
    EXPECT_EQ(store->shopHeader.shopKey, 11);
    EXPECT_EQ(store->sellRates, (std::array<int32_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(store->boughtList.empty());
    EXPECT_EQ(window()->getGoodsBuilt(), 1);

    // Both goods are well formed, so they join the list; their positions simply have no cell to go
    // to.
    inject(1033, goodsMessage(11, 22, 1, {Good{3, "Zero", 1, 1, 0, 0}, Good{4, "Minus", 1, 1, 0, -4}}));
    EXPECT_EQ(store->shopGoods.size(), 3u) << "kept, never drawn";
    EXPECT_EQ(partIn(window()->goodsBox(), 0, 1), nullptr);

    // With no window left, any window found below would have been opened by one of the refused
    // types.
    stack()->removeAllWindowControllers();
    for (int type : {0, 7, 65535}) inject(1033, openShop(type));
    run(1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(store->shopType, 1);
    // The trace has to hold at least one line for each of the three refused types.
    EXPECT_GE(traceLinesWith("shop type"), 3);
}

TEST_F(StoreTest, Store_OpenShopOnAnOpenWindow) {
    openWith({Good{1, "Apple"}}, 6);
    // In a shop of type 6 the price label starts with the name of its currency, followed by the
    // default price of 10.
    EXPECT_EQ(labelOf(partIn(window()->goodsBox(), 0, 0), 2), std::string(T("magic jing")) + "10");
    // The header matches, so Pear is added and the number of built goods goes from one to two.
    inject(1033, goodsMessage(11, 22, 6, {Good{2, "Pear", 1, 1, 0, 2}}));
    EXPECT_EQ(window()->getGoodsBuilt(), 2);
    // Opening a shop while the window is up must not push a second window onto the stack.
    inject(1033, openShop(3, 70));
    EXPECT_EQ(store->shopType, 3) << "only the type";
    EXPECT_EQ(stack()->getWindowControllers()->count(), 1);
}

TEST_F(StoreTest, Store_MoneyLineFollowsThePage) {
    heroInfo()->uMoney = 123456;
    heroInfo()->uReserve = 42;
    // A shop of type 3 is paid from uReserve, so its goods page shows that balance and the bag
    // page shows uMoney.
    openWith({}, 3);
    auto* money =
        dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("2", window()->getWindow()));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(std::string(money->getText()), "42");
    auto* pages =
        dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", window()->getWindow()));
    // 123456 appears as 12 units of 10^4, with the remaining 3456 left out.
    pages->selectPageWithIndex(1);
    EXPECT_EQ(std::string(money->getText()), std::string("12") + T("thousand sheng shi"));
    pages->selectPageWithIndex(0);
    EXPECT_EQ(std::string(money->getText()), "42");
    // The label changes through refreshMoney and not through the field. 99999 lies below the point
    // where units start, so it is written in full.
    heroInfo()->uReserve = 99999;
    store->refreshMoney();
    EXPECT_EQ(std::string(money->getText()), "99999");
}

TEST_F(StoreTest, Store_AnEmptyTemplateBuildsNothing) {
    openWith({});
    // Without rows the page has no cells, so there is no room for a good and no page size to count
    // with; adding pages would not help either.
    for (WyEngine::WyTableBox* box : {window()->goodsBox(), window()->boughtBox()})
        box->getTableByIndex(0)->setNumberOfRows(0);
    inject(1033, goodsMessage(11, 22, 1, {Good{1, "Apple"}}));
    inject(1033, {"i16:5", "u32:1", "i16:2"});
    EXPECT_EQ(window()->goodsBox()->getPageCount(), 1);
    EXPECT_EQ(window()->getGoodsBuilt(), 0);
    // The purchase is still recorded in the control, although there is no cell to show it in.
    EXPECT_EQ(store->boughtList.size(), 1u);
}

TEST_F(StoreTest, Store_HandledOnceAfterTwoInitializations) {
    // Two calls must not leave two handlers for 1033: handled twice, the count of 2 would end up
    // as 4.
    initialization();
    initialization();
    inject(1033, {"i16:5", "u32:9", "i16:2"});
    ASSERT_EQ(StoreCtrl::_singleton->boughtList.size(), 1u);
    EXPECT_EQ(StoreCtrl::_singleton->boughtList[0].count, 2);
}

TEST_F(StoreTest, Store_WindowRefusedWhileNode2003Exists) {
    openWith({});
    ASSERT_NE(window(), nullptr);
    // autorelease hands the object over to the pool, so the test does not delete it after init has
    // refused.
    auto* second = new StoreWindow();
    second->autorelease();
    EXPECT_FALSE(second->init());
    EXPECT_EQ(stack()->getWindowControllers()->count(), 1);
}

TEST_F(StoreTest, Store_RoleInfoAsksAgainOnlyWhenShown) {
    // Sub-code 9 makes the client ask for the role data again with a 1006 message, but nothing is
    // asked while the role window is closed.
    inject(1033, {"i16:9"});
    EXPECT_TRUE(sentFields(1006).empty());
    // A bare node with the window's tag is not the window.
    WyEngine::WyNode* roleInfo = WyEngine::WyNode::node();
    roleInfo->setTag(2012);
    ui()->addChild(roleInfo);
    inject(1033, {"i16:9"});
    EXPECT_TRUE(sentFields(1006).empty());
    // Built by the factory, so that the window on the stack has the class the control looks for.
    WyEngine::WyWindowController* role = ControllerFactory::getSingleton()->generateControllerByTag(2012);
    ASSERT_NE(dynamic_cast<RoleInfoWindow*>(role), nullptr);
    stack()->pushWindowController(role, WyEngine::NavigateStyleRightToLeft);
    // Opening the role window may have sent requests of its own; clearing the record leaves just
    // the answer to sub-code 9.
    WyNetProbe::clear();
    inject(1033, {"i16:9"});
    EXPECT_EQ(sentFields(1006), (std::vector<std::vector<std::string>>{{"i16:21"}}));
    int heard = 0;
    // The lambda refers to a local variable, which is why the fixture's TearDown resets the hook.
    StoreCtrl::setRoleInfoRequery([&] { ++heard; });
    inject(1033, {"i16:9"});
    EXPECT_EQ(heard, 1);
}

TEST_F(StoreTest, Store_SellRatesAndTheFactor) {
    // The four rates are stored as they come, including the negative one.
    inject(1033, {"i16:3", "i32:250", "i32:-1", "i32:300", "i32:400"});
    EXPECT_EQ(store->sellRates, (std::array<int32_t, 4>{250, -1, 300, 400}));
    // The factor is the first rate in thousandths: 250 / 1000 = 0.25.
    EXPECT_DOUBLE_EQ(store->getCount(), 0.25);
    // The valid indexes are 0 to 3; the first one past them gives 0 instead of reading beyond the
    // array.
    EXPECT_EQ(store->getSellRate(4), 0);
}

// Every conversion of a text table pattern, in order.
static std::vector<char> conversionsOf(const std::string& pattern) {
    std::vector<char> out;
    // Matches flags, width, precision and length before the letter it captures. "%%" is matched as
    // a whole and then dropped, so in "%%d" the d is not taken for a conversion.
    static const std::regex conversion("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?[hlLqjzt]*([diouxXcsfFeEgG%])");
    for (auto it = std::sregex_iterator(pattern.begin(), pattern.end(), conversion); it != std::sregex_iterator(); ++it)
        if ((*it)[1].str() != "%") out.push_back((*it)[1].str()[0]);
    return out;
}

TEST_F(StoreTest, Store_ShippedTextsFitTheirUse) {
    const std::string sold = T("sold"), buy = T("buy");
    // The window tells a sale from a purchase by the text of the chosen entry, so each sell entry
    // has to contain the "sold" text.
    for (const char* key : {"mai yi ge", "mai wu ge", "mai shi ge", "mai quan bu"})
        EXPECT_NE(std::string(T(key)).find(sold), std::string::npos) << key;
    // A buy entry that also contained the "sold" text could be taken for a sale, so both
    // directions are checked.
    for (const char* key : {"mai2 yi ge", "mai2 wu ge", "mai2 shi ge", "mai2 50 ge"}) {
        EXPECT_NE(std::string(T(key)).find(buy), std::string::npos) << key;
        EXPECT_EQ(std::string(T(key)).find(sold), std::string::npos) << key;
    }
    // These texts serve as printf patterns. A conversion that does not fit its argument is
    // undefined behaviour, so a changed text has to keep the number, order and kind of its
    // conversions.
    const struct {
        const char* key;
        std::vector<std::string> kinds;  // the conversions each argument can take
    } formats[] = {{"jiage123", {"u", "s", "s", "di"}},
                   {"dan jia zhi ye", {"fFeEgG", "s", "s", "di"}},
                   {"wan jia qingqiu jiao yi", {"s"}},
                   {"wan jia deng ji", {"s", "di"}}};
    for (const auto& f : formats) {
        const std::vector<char> found = conversionsOf(T(f.key));
        // Ends the test on a different number of conversions, because the loop indexes both lists
        // together.
        ASSERT_EQ(found.size(), f.kinds.size()) << f.key;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NE(f.kinds[i].find(found[i]), std::string::npos) << f.key << " conversion " << i;
    }
    // Compares contents, not pointers: a text that merely repeats its key counts as not
    // translated.
    for (const char* key : {"jin bi",
                            "dian quan",
                            "ji fen",
                            "zhan gong",
                            "chu bei jin",
                            "magic jing",
                            "sold out",
                            "bought in",
                            "wu xian zhi",
                            "Open Pay Confirmation Window",
                            "fang ru",
                            "Xie Xia",
                            "lock up",
                            "Chat",
                            "money is not enough",
                            "max trade is",
                            "gai wu pin bu jiaoyi",
                            "duibuqi, wufa caozuo",
                            "duibuqi, bunneg jiaoyi",
                            "duibuqi",
                            "wei suoding, wufa jiaoyi"})
        EXPECT_STRNE(T(key), key) << "a text for " << key;
}

TEST_F(StoreTest, Store_AGoneWindowIsNobodysDelegate) {
    openWith({Good{41, "Bread"}});
    auto* pages =
        dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", window()->getWindow()));
    // Keeps the page control alive after its window is gone, so that its delegate can still be
    // read.
    scene2d::RefPtr<WyEngine::WyMultiPage> hold(pages);
    // Opens the info window with the store window as its delegate, which gives a second object
    // that points back at it.
    window()->onClickStoreItem(partIn(window()->goodsBox(), 0, 0));
    run(1);
    ASSERT_NE(info(), nullptr);
    // The window has to clear both back pointers when it goes; otherwise a later tap or page
    // change would call into a destroyed object.
    stack()->removeWindowController(window());
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(info()->getDelegate(), nullptr);
    EXPECT_EQ(pages->getDelegate(), nullptr);
    // Lets the info window, still on the stack, run for another second without its delegate.
    run(1);
}

TEST_F(StoreTest, Store_ANewWindowEmptiesTheBoughtList) {
    openWith({Good{41, "Bread"}});
    inject(1033, {"i16:5", "u32:41", "i16:2"});
    // A message that finds the window open does not start a new visit, so the purchase stays
    // listed.
    inject(1033, openShop(1));
    EXPECT_EQ(store->boughtList.size(), 1u) << "the open window keeps its visit";
    stack()->removeAllWindowControllers();
    // The same message now has to create a window, and that is what empties the list.
    inject(1033, openShop(1));
    run(1);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(store->boughtList.empty());
    // Bread from the earlier visit must not be drawn, even though the shop type is the same.
    EXPECT_EQ(labelOf(partIn(window()->goodsBox(), 0, 0), 1), "<none>") << "shop 1 waits for its goods";
}
