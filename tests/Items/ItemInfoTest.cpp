// The item info window and the item view by injected taps: the menu's buttons, the index and text
// reported, the window closing after a choice, an item gone meanwhile, the type-id form, and the
// item view's gem button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Items/ItemInfoUI.h"
#include "Items/ItemView.h"
#include "ItemsTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"

using items_test::centreOf;
using items_test::giveRecord;
using items_test::inject;
using items_test::Rec;
using items_test::sentFields;

namespace {

// Opens an item window, taps a button in it and compares the outcome with exact text. The info
// window tests fill the window first, push it on the stack, find its nodes by numeric tag and read
// the listener, which turns both callback forms into one line each, so a single comparison covers
// the form, id, index, text and number of calls. The item view test goes another way: an injected
// packet opens the view, and the tap is judged by the packet the client sends.
class MenuListener : public ItemInfoUIDelegate {
public:
    std::vector<std::string> calls;
    // Reads the id through the pointer, so the item must still be alive when the window reports.
    void onMenuBtnClick(ItemEx* item, int index, WyString text) override {
        calls.push_back("item " + std::to_string(item->itemId) + " " + std::to_string(index) + " " + text.getData());
    }
    void onMenuBtnClick(uint32_t typeId, int index, WyString text) override {
        calls.push_back("type " + std::to_string(typeId) + " " + std::to_string(index) + " " + text.getData());
    }
};

class ItemInfo : public items_test::ItemsTest {
protected:
    ItemInfoUI* make() {
        return dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(3350));
    }
    void push(WyEngine::WyWindowController* c) {
        stack()->pushWindowController(c);
        run(1);
    }
    // Looks the tag up as a decimal id inside the given window.
    static WyEngine::WyNode* node(WyEngine::WyWindowController* c, int tag) {
        return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), c->getWindow());
    }
    static std::vector<WyString> texts(const std::vector<const char*>& list) {
        return std::vector<WyString>(list.begin(), list.end());
    }
    // The labels of the shown buttons 5..11 in order.
    static std::vector<std::string> shownEntries(ItemInfoUI* w) {
        // A hidden or missing button is left out, while a shown button without a label gives "?",
        // so the comparison fails instead of the test crashing.
        std::vector<std::string> out;
        for (int tag = 5; tag <= 11; ++tag) {
            WyEngine::WyNode* b = node(w, tag);
            if (!b || !b->getIsVisible()) continue;
            auto* label = dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(ItemInfoUI::kLabelTag));
            out.push_back(std::to_string(tag) + ":" + (label ? label->getText() : "?"));
        }
        return out;
    }
    MenuListener listener;
};

}  // namespace

TEST_F(ItemInfo, ItemInfo_MenusShowTheirEntriesAndReportTheChosenOne) {
    struct Case {
        const char* special;
        std::vector<const char*> entries;
        // The tag of the button to tap, not the reported index: the index is the tag minus 5, so
        // button 7 reports 2.
        int tap;
        std::vector<std::string> shown;
        std::string reported;
    };
    // The second case has an empty special entry and one entry too many: button 5 stays hidden,
    // "a" still gets index 1 on button 6, and "g" finds no button after "f" on 11.
    const std::vector<Case> cases = {
        {"Use", {"Move", "Drop"}, 7, {"5:Use", "6:Move", "7:Drop"}, "item 101 2 Drop"},
        {"", {"a", "b", "c", "d", "e", "f", "g"}, 11, {"6:a", "7:b", "8:c", "9:d", "10:e", "11:f"}, "item 101 6 f"},
        {"Equip", {}, 5, {"5:Equip"}, "item 101 0 Equip"},
    };
    Rec r;
    r.id = 101;
    r.plus = 3;
    r.name = "Sword";
    giveRecord(r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // The cases share one listener, and a leftover call would break the exact comparison
        // below.
        listener.calls.clear();
        ItemInfoUI* w = make();
        ASSERT_NE(w, nullptr);
        w->loadItemUIData(items->GetItemEx(101), c.special, texts(c.entries), &listener);
        push(w);
        EXPECT_EQ(shownEntries(w), c.shown);
        EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyLabel*>(node(w, 3))->getText()), "Sword +3");
        EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyTextBox*>(node(w, 4))->getText()), "firstsecond");
        m_touch.tap(centreOf(node(w, c.tap)));
        // Lets the window finish closing before it is looked up by its tag.
        run(1);
        EXPECT_EQ(listener.calls, std::vector<std::string>{c.reported});
        EXPECT_EQ(getCurentSceneWindowController(ItemInfoUI::kWindowTag), nullptr) << "closed after the choice";
    }
}

TEST_F(ItemInfo, ItemInfo_AnItemGoneOnlyClosesTheWindow) {
    Rec r;
    r.id = 101;
    giveRecord(r);
    ItemInfoUI* w = make();
    ASSERT_NE(w, nullptr);
    w->loadItemUIData(items->GetItemEx(101), "Use", {}, &listener);
    push(w);
    // The item goes after the window was filled from it, so the tap on "Use" has nothing left to
    // report.
    items->delItem(101);
    ASSERT_EQ(items->GetItemEx(101), nullptr);
    m_touch.tap(centreOf(node(w, 5)));
    run(1);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(getCurentSceneWindowController(ItemInfoUI::kWindowTag), nullptr);
}

TEST_F(ItemInfo, ItemInfo_TypeFormReportsTheTypeId) {
    ItemInfoUI* w = make();
    ASSERT_NE(w, nullptr);
    // 3900000001 is above the int limit of 2147483647, so it goes in as -394967295 and has to come
    // back as the same unsigned id.
    w->loadItemUIData(static_cast<int>(3900000001u), 1, "Gem", "", texts({"Look"}), "A gem.", &listener);
    push(w);
    EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyLabel*>(node(w, 3))->getText()), "Gem");
    EXPECT_EQ(shownEntries(w), std::vector<std::string>{"6:Look"});
    m_touch.tap(centreOf(node(w, 6)));
    // Compared before any further run, so the report has to come within the tap itself.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"type 3900000001 1 Look"});
    // Without a delegate a choice only closes.
    w = make();
    w->loadItemUIData(1, 1, "x", "Only", {}, "", nullptr);
    push(w);
    // The window was given no delegate, so this call names a listener it does not hold.
    w->clearDelegate(&listener);
    m_touch.tap(centreOf(node(w, 5)));
    run(1);
    EXPECT_EQ(getCurentSceneWindowController(ItemInfoUI::kWindowTag), nullptr);
}

TEST_F(ItemInfo, ItemView_GemButtonAsksForTheDetailsGem) {
    // An 8 in the first field goes with a visible gem button, the 1 in the later packet with a
    // hidden one. The 9 comes back as the last field of request 1619.
    inject(1032, {"u8:8", "str:g1", "str:g2", "i32:9", "str:Gem", "i32:4"});
    run(1);
    auto* view = dynamic_cast<ItemView*>(getCurentSceneWindowController(ItemView::kWindowTag));
    ASSERT_NE(view, nullptr);
    WyEngine::WyNode* gem = node(view, ItemView::kGemButton);
    ASSERT_TRUE(gem->getIsVisible());
    m_touch.tap(centreOf(gem));
    EXPECT_EQ(sentFields(1619), (std::vector<std::vector<std::string>>{{"i16:1", "i32:9"}}));
    // The view is still open and takes the new packet, so the button found earlier is the one that
    // must disappear.
    inject(1032, {"u8:1", "str:a", "str:b", "i32:5", "str:Potion", "i32:2"});
    EXPECT_FALSE(gem->getIsVisible());
}
