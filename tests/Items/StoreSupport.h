// Shared pieces of the store and trade tests: shop messages in field notation and the store fixture
// over the item tests' harness.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/business/Business.h"
#include "Game/business/BusinessController.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Items/ConfirmationWindow.h"
#include "Items/StoreCtrl.h"
#include "Items/StoreWindow.h"
#include "ItemsTestSupport.h"
#include "World/WorldRecords.h"

namespace store_test {

// One good of a shop message. Tests fill it by position, so the order of the fields matters, and
// those left out keep their defaults: Good{41, "Bread"} sits at grid 1 and costs 10.
struct Good {
    uint32_t id = 1;
    std::string name = "Apple";
    uint32_t icon = 1;
    int16_t level = 1;
    // A number whose decimal digits stand for professions; 0 sets no restriction.
    uint32_t professions = 0;
    // Counts from 1: position 1 is cell 0 of the first page. Zero and negative positions are kept
    // by the control but not drawn.
    int16_t grid = 1;
    uint32_t price = 10;
    // 1 offers the entries for one, five, ten and fifty pieces; 0 offers a single buy button.
    uint8_t multi = 1;
    std::string description = "Sweet";
};

// Writes a good as the ten fields of its record, in the order the client reads them, which differs
// from a plain listing of the struct by a fixed u32 zero before the grid position.
inline std::vector<std::string> goodFields(const Good& g) {
    // The int64_t parameter carries both a price of 4294967295 and a negative grid position
    // without changing them.
    auto n = [](const char* t, int64_t v) { return std::string(t) + ":" + std::to_string(v); };
    return {n("u32", g.id), "str:" + g.name,  n("u32", g.icon),  n("i16", g.level), n("u32", g.professions),
            "u32:0",        n("i16", g.grid), n("u32", g.price), n("u8", g.multi),  "str:" + g.description};
}

// 1033 sub-code 4 with the header and the goods; `count` overrides the announced number.
inline std::vector<std::string> goodsMessage(int32_t key, uint32_t serial, int16_t type, const std::vector<Good>& goods,
                                             int count = -1000) {
    // -1000 stands for "announce the real number"; -1 would not do, because a test announces
    // exactly that as a bad count.
    std::vector<std::string> f = {"i16:4",
                                  "i32:" + std::to_string(key),
                                  "u32:" + std::to_string(serial),
                                  "i16:" + std::to_string(type),
                                  "str:Shop",
                                  "i16:" + std::to_string(count == -1000 ? int(goods.size()) : count)};
    // The records follow the header as one flat run of fields with nothing between them, so a
    // wrong count makes the reader stop short or run out.
    for (const Good& g : goods) {
        const std::vector<std::string> r = goodFields(g);
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

// Sub-code 6, which opens a shop. The type is written as u16, so a test can send 65535.
inline std::vector<std::string> openShop(int type, uint32_t balance = 500) {
    return {"i16:6", "u16:" + std::to_string(type), "u32:" + std::to_string(balance), "str:Welcome"};
}

// Looks expected texts up by key, so the tests do not depend on the wording in the language table.
inline const char* T(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Casts away const so that tests can set balances directly. No window is told of the change; the
// money line has to be refreshed afterwards.
inline __SRV_USER_INFO__* heroInfo() { return const_cast<__SRV_USER_INFO__*>(Hero::getSingleton()->getUserInfo()); }

class StoreTest : public items_test::ItemsTest {
protected:
    explicit StoreTest(bool drawing = false) : items_test::ItemsTest(drawing) {}
    // The base fixture has to be up before the control is fetched and initialised.
    void SetUp() override {
        items_test::ItemsTest::SetUp();
        store = StoreCtrl::getSingleton();
        store->init();
    }
    // Clears the hook first: a test may have installed a lambda that refers to its own local
    // variables, which are gone by now.
    void TearDown() override {
        StoreCtrl::setRoleInfoRequery(nullptr);
        items_test::ItemsTest::TearDown();
    }
    StoreWindow* window() const { return dynamic_cast<StoreWindow*>(stack()->getWindowControllerByTag(2003)); }
    // The item info window, also when retagged by the trade window.
    ItemInfoUI* info() const {
        // Searches by class because the tag may have been changed; the first match on the stack
        // wins.
        for (scene2d::Ref* c : stack()->getWindowControllers()->items())
            if (auto* w = dynamic_cast<ItemInfoUI*>(c)) return w;
        return nullptr;
    }
    // The part a cell of a box holds, or null.
    static WyEngine::WyNode* partIn(WyEngine::WyTableBox* box, int page, int cell) {
        // Refuses a page past the end, so asking for a good that was not drawn gives null and not
        // a bad index.
        if (!box || page >= box->getPageCount()) return nullptr;
        WyEngine::WyTable* table = box->getTableByIndex(unsigned(page));
        scene2d::Node* c = table ? table->getChildByTag(cell) : nullptr;
        // A cell exists even when nothing is in it; having no children is what makes it count as
        // empty.
        if (!c || c->getChildren()->count() == 0) return nullptr;
        return dynamic_cast<WyEngine::WyNode*>(c->getChildren()->at(0));
    }
    static std::string labelOf(WyEngine::WyNode* part, int tag) {
        auto* label = part ? dynamic_cast<WyEngine::WyLabel*>(part->getChildByTag(tag)) : nullptr;
        return label ? label->getText() : "<none>";
    }
    // Opens shop 1 with the goods of one message.
    void openWith(const std::vector<Good>& goods, int type = 1, int32_t key = 11, uint32_t serial = 22) {
        // The window has to be open before the goods come; running for a second lets it get onto
        // the stack.
        items_test::inject(1033, openShop(type));
        run(1);
        items_test::inject(1033, goodsMessage(key, serial, int16_t(type), goods));
    }
    // The entry labels the item info window shows, special entry first (empty when hidden).
    std::vector<std::string> menuOf(ItemInfoUI* w) const {
        std::vector<std::string> out;
        for (int tag = ItemInfoUI::kSpecialButton; tag < ItemInfoUI::kFirstListButton + ItemInfoUI::kListButtons;
             ++tag) {
            WyEngine::WyNode* b =
                UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), w->getWindow());
            // Hidden buttons are skipped, so positions in the result match the list buttons only
            // while the special button is hidden.
            if (!b || !b->getIsVisible()) continue;
            auto* label = dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(ItemInfoUI::kLabelTag));
            out.push_back(label ? label->getText() : "");
        }
        return out;
    }
    void tapEntry(int tag) {
        ItemInfoUI* w = info();
        // A fatal assertion leaves just this helper; the calling test carries on.
        ASSERT_NE(w, nullptr);
        frame();
        m_touch.tap(items_test::centreOf(
            UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), w->getWindow())));
        run(1);
    }
    // Confirmation windows are direct children of the ui node and not entries of the window stack.
    // Their order here is the child order, which tests rely on when they index the result.
    std::vector<ConfirmationWindow*> dialogs() const {
        std::vector<ConfirmationWindow*> out;
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* w = dynamic_cast<ConfirmationWindow*>(n)) out.push_back(w);
        return out;
    }

    // Borrowed from the singleton in SetUp; the fixture does not own it.
    StoreCtrl* store = nullptr;
};

}  // namespace store_test
