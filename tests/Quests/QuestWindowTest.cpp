// The quest window: rows loaded page by page, paging at the scroll end, the first selection of
// each tab, a row's choice, the popup's buttons by quest state and their clicks, the refresh after
// a quest action.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "QuestTestSupport.h"
#include "World/TextParser.h"

using namespace questtest;

namespace {

// Feeds the quest window injected 1403 answers and checks what it builds and what it sends in
// reply. Rows, list boxes and popup buttons each carry a small block of bytes with the kind and
// quest id or the list's total, and the tests read these back to see what was stored. Clicks and
// scrolls mostly call the window's handlers directly; a real tap is used where a row must also
// become the selected one. Tests that run several answers through the window build a new fixture
// for each case, so lists and popups start empty.
TaskRowContent contentOf(WyEngine::WyNode* row) {
    TaskRowContent content;
    void* data = nullptr;
    unsigned size = 0;
    row->getScriptContent(&data, size);
    EXPECT_EQ(size, sizeof content);
    // The check above records a failure without stopping, so a missing or short block must not be
    // copied. The caller then gets the default content.
    if (data && size >= sizeof content) std::memcpy(&content, data, sizeof content);
    return content;
}

WyEngine::WyNode* childOf(WyEngine::WyNode* root, const char* path) {
    return UIEditorParser::getSingleton()->getNodeByID(path, root);
}

// Builds n rows with consecutive ids, so a row can be recognised after others are removed:
// rows(40, 3) gives 40, 41 and 42.
std::vector<std::vector<std::string>> rows(uint32_t first, int n) {
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < n; ++i) out.push_back(row(first + i, "Quest " + std::to_string(first + i)));
    return out;
}

}  // namespace

TEST(Quests_Window, PagesAppendRowsWithTheirContentAndTheTotal) {
    QuestFixture fx;
    TaskUI* window = fx.openQuestWindow();
    ASSERT_NE(window, nullptr);
    MapFixture::inject(1403, page(23, 0, 30, {row(11, "Find the elder", 1, "open", "Go"), row(12, "Bounty", 400)}));
    // A second answer for the same list. Its row must follow the two already there, giving three
    // rows while the announced total stays 30.
    MapFixture::inject(1403, page(23, 0, 30, {row(13, "Third")}));
    WyEngine::WyListBox* box = window->listBox(102, 99);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->itemCount(), 3u);
    auto* name = dynamic_cast<WyEngine::WyLabel*>(childOf(box->itemAt(0), "1"));
    auto* second = dynamic_cast<WyEngine::WyLabel*>(childOf(box->itemAt(0), "2"));
    ASSERT_TRUE(name && second);
    EXPECT_STREQ(name->getText(), "Find the elder");
    EXPECT_STREQ(second->getText(), "open");
    const TaskRowContent first = contentOf(box->itemAt(0));
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.idQuest, 11u);
    EXPECT_STREQ(first.name, "Find the elder");
    EXPECT_EQ(contentOf(box->itemAt(1)).kind, 400);
    void* data = nullptr;
    unsigned size = 0;
    // The list box itself carries the total as a two-byte integer. It is the 30 announced by the
    // server, not the three rows loaded.
    box->getScriptContent(&data, size);
    ASSERT_EQ(size, 2u);
    int16_t total = 0;
    std::memcpy(&total, data, 2);
    EXPECT_EQ(total, 30);
}

TEST(Quests_Window, RowButtonAndHeaderShowOnlyInTheSecondTabOfCurrentQuests) {
    // The code picks the outer page, 23 for 102 and 22 for 103, and the tab picks the inner one, 0
    // for 99 and 1 for 100. Only code 23 with tab 1 shows the button and the header.
    struct Case {
        int code, tab, pages, tabTag;
        bool shown;
    } cases[] = {{23, 0, 102, 99, false}, {23, 1, 102, 100, true}, {22, 0, 103, 99, false}, {22, 1, 103, 100, false}};
    for (const Case& c : cases) {
        QuestFixture fx;
        TaskUI* window = fx.openQuestWindow();
        // Every case sends the same button text, so a hidden button is the result of the code and
        // tab and not of an empty title.
        MapFixture::inject(1403, page(c.code, c.tab, 1, {row(5, "Q", 1, "open", "Hand in")}));
        WyEngine::WyListBox* box = window->listBox(c.pages, c.tabTag);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->itemCount(), 1u) << c.code << "/" << c.tab;
        auto* button = dynamic_cast<WyEngine::WyButton*>(childOf(box->itemAt(0), "3"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getIsVisible(), c.shown) << c.code << "/" << c.tab;
        // Spells the path to the header inside its page; for the second case it is 1-102-100-1-33.
        const std::string header = "1-" + std::to_string(c.pages) + "-" + std::to_string(c.tabTag) + "-1-33";
        EXPECT_EQ(childOf(window->getWindow(), header.c_str())->getIsVisible(), c.shown) << header;
    }
}

TEST(Quests_Window, ScrollToEndAsksForTheNextPageWhileRowsAreMissing) {
    // The page asked for is the loaded rows divided by 13, plus one: 13 gives page 2 and 26 gives
    // page 3. Nothing is sent once the rows reach the total, and a negative total is reached from
    // the start.
    struct Case {
        int loaded;
        int total;
        std::string expected;  // empty: nothing is sent
    } cases[] = {{13, 30, "i16:23 u8:0 u8:2 u8:13"}, {26, 30, "i16:23 u8:0 u8:3 u8:13"}, {30, 30, ""}, {4, -5, ""}};
    for (const Case& c : cases) {
        QuestFixture fx;
        TaskUI* window = fx.openQuestWindow();
        // All rows come in a single answer. That 26 of them still lead to page 3 shows that the
        // page follows from the number of rows and not from the number of answers.
        MapFixture::inject(1403, page(23, 0, c.total, rows(100, c.loaded)));
        WyEngine::WyListBox* box = window->listBox(102, 99);
        ASSERT_EQ(box->itemCount(), unsigned(c.loaded));
        WyNetProbe::clear();
        window->onListBoxScrollToEnd(box);
        const std::vector<std::string> sent = sentNotations(1403);
        if (c.expected.empty()) {
            EXPECT_TRUE(sent.empty()) << c.loaded;
        } else {
            EXPECT_EQ(sent, std::vector<std::string>{c.expected});
        }
    }
}

TEST(Quests_Window, AFirstSelectionAsksForItsListOnce) {
    QuestFixture fx;
    TaskUI* window = fx.openQuestWindow();
    WyEngine::WyMultiPage* main = window->getMainPage();
    ASSERT_NE(main, nullptr);
    // Selecting the outer page also asks for the list of its first inner tab, hence tab 0 in the
    // request.
    main->selectPageWithIndex(1);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:22 u8:0 u8:1 u8:13"});
    WyNetProbe::clear();
    auto* acceptable = dynamic_cast<WyEngine::WyMultiPage*>(childOf(window->getWindow(), "1-103"));
    ASSERT_NE(acceptable, nullptr);
    acceptable->selectPageWithIndex(1);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:22 u8:1 u8:1 u8:13"});
    WyNetProbe::clear();
    // Both pages have been selected before, so neither the inner nor the outer selection may ask
    // again.
    acceptable->selectPageWithIndex(1);
    main->selectPageWithIndex(1);
    EXPECT_TRUE(sentNotations(1403).empty());
}

TEST(Quests_Window, AChosenRowAsksForItsDetailsOrTheBountyListOrBecomesAChatLink) {
    QuestFixture fx;
    TaskUI* window = fx.openQuestWindow();
    MapFixture::inject(1403, page(23, 0, 2, {row(11, "Find *1the elder"), row(12, "Bounty", 400)}));
    WyEngine::WyListBox* box = window->listBox(102, 99);
    window->onListBoxItemSelected(box, box->itemAt(0), 0);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:15 i32:11 i32:0"});
    auto* bar = dynamic_cast<WyEngine::WyImage*>(box->itemAt(0));
    ASSERT_NE(bar, nullptr);
    WyNetProbe::clear();
    // Kind 400 turns the choice into a request for the bounty list on the other message id, and no
    // details are asked for.
    window->onListBoxItemSelected(box, box->itemAt(1), 1);
    EXPECT_TRUE(sentNotations(1403).empty());
    EXPECT_EQ(sentNotations(2402), std::vector<std::string>{"i16:2"});

    // From here on a chat window is open. The same call on the same row must now produce a link
    // and send nothing.
    ChatStandIn* chat = pushChatStandIn();
    WyNetProbe::clear();
    window->onListBoxItemSelected(box, box->itemAt(0), 0);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    ASSERT_EQ(chat->links.size(), 1u);
    EXPECT_EQ(chat->links[0].first, "[task]");
    // The link carries the quest id, 11, and the name without its colour marks, so that marks
    // inside the name cannot disturb those of the link.
    EXPECT_EQ(chat->links[0].second,
              std::string("*2<") + text("Task") + ">*3#(2,1403015,11,0)" + stripMarkup("Find *1the elder") + "*0");
    // The expected string above is built with the same stripping function, so this looks for the
    // mark itself and does not rely on that function being right.
    EXPECT_EQ(chat->links[0].second.find("*1the"), std::string::npos);
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(questWindow(), nullptr);
}

TEST(Quests_Window, RowNamesAreCutOnACharacterBoundary) {
    // At most 55 bytes are kept, and a character is kept whole or not at all. After 54 plain bytes
    // a three-byte character would end at 57, so the cut falls back to 54.
    struct Case {
        std::string name;
        size_t bytes;
    } cases[] = {
        {std::string(60, 'a'), 55},
        {std::string(54, 'a') + "\xe4\xbb\xbb", 54},            // a 3-byte character would end at byte 57
        {std::string(18, 'a') + std::string(13 * 3, 'x'), 55},  // plain bytes
        {"\xe4\xbb\xbb\xe5\x8a\xa1", 6},
        {"", 0},
    };
    for (const Case& c : cases) {
        char out[TaskRowContent::kNameBytes];
        // Filled with a visible character, so that a missing end mark would show as a wrong length
        // instead of being hidden by a zero that happened to be there.
        std::memset(out, 'z', sizeof out);
        TaskUI::cutName(c.name, out);
        EXPECT_EQ(std::strlen(out), c.bytes) << c.name;
        EXPECT_EQ(std::string(out), c.name.substr(0, c.bytes));
    }
    std::string chinese;
    // Twenty characters of three bytes make 60. Eighteen fit in 54 bytes and a nineteenth would
    // need 57, so 54 is expected, one short of the limit.
    for (int i = 0; i < 20; ++i) chinese += "\xe4\xbb\xbb";
    char out[TaskRowContent::kNameBytes];
    TaskUI::cutName(chinese, out);
    EXPECT_EQ(std::strlen(out), 54u);
}

TEST(Quests_Window, PopupButtonsFollowTheQuestState) {
    const std::string cont = text("jixurenwu"), give = text("fangqirenwu"), accept = text("jiehsourenwu"),
                      hand = text("jiaohuanrenwu");
    // Entry i of both arrays belongs to button i + 2. The kind is what the button carries for its
    // click: in state 3 button 2 has another title than in state 2 but the same kind, 3. State 7
    // offers no button, yet the popup still opens.
    struct Case {
        uint16_t state;
        std::string titles[3];  // empty: hidden
        int kinds[3];
    } cases[] = {
        {1, {"", "", accept}, {0, 0, 1}}, {4, {"", "", give}, {0, 0, 4}},     {2, {cont, give, ""}, {3, 4, 0}},
        {3, {hand, give, ""}, {3, 4, 0}}, {10, {cont, give, ""}, {10, 4, 0}}, {7, {"", "", ""}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        QuestFixture fx;
        TaskUI* window = fx.openQuestWindow();
        QuestDetail detail;
        detail.id = 88;
        detail.state = c.state;
        MapFixture::inject(1403, details(detail));
        WyEngine::WyNode* popup = window->getWindow()->getChildByTag(2710);
        ASSERT_NE(popup, nullptr) << c.state;
        for (int i = 0; i < 3; ++i) {
            auto* button = dynamic_cast<WyEngine::WyButton*>(childOf(popup, std::to_string(i + 2).c_str()));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getIsVisible(), !c.titles[i].empty()) << c.state << " button " << i + 2;
            if (c.titles[i].empty()) continue;
            TaskButtonContent content;
            void* data = nullptr;
            unsigned size = 0;
            button->getScriptContent(&data, size);
            // Asserted before the copy, so that the bytes are read as button content only when the
            // block has the expected length.
            ASSERT_EQ(size, 64u);
            std::memcpy(&content, data, sizeof content);
            EXPECT_EQ(content.kind, c.kinds[i]);
            EXPECT_EQ(content.idQuest, 88);
        }
    }
}

TEST(Quests_Window, APopupButtonSendsItsRequestAndLeavesNoPopup) {
    // The button's kind decides the request. Kinds 1 and 3 ask for the road to the quest, kind 4
    // gives it up, and kind 10 asks for the week-daily list, the only one of these requests that
    // carries no quest id.
    struct Case {
        uint16_t state;
        const char* button;
        uint16_t id;
        std::string expected;
    } cases[] = {
        {1, "4", 1403, "i16:27 i32:88"},     {2, "2", 1403, "i16:27 i32:88"},     {3, "2", 1403, "i16:27 i32:88"},
        {2, "3", 1403, "i16:7 u8:0 i32:88"}, {4, "4", 1403, "i16:7 u8:0 i32:88"}, {10, "2", 1403, "i16:31"},
    };
    for (const Case& c : cases) {
        QuestFixture fx;
        TaskUI* window = fx.openQuestWindow();
        QuestDetail detail;
        detail.id = 88;
        detail.state = c.state;
        MapFixture::inject(1403, details(detail));
        // Had the first popup stayed underneath, a lookup by tag after the click would still find
        // it, and the last check would fail.
        MapFixture::inject(1403, details(detail));  // a second popup replaces the first
        WyEngine::WyNode* popup = window->getWindow()->getChildByTag(2710);
        ASSERT_NE(popup, nullptr);
        WyNetProbe::clear();
        window->onTaskBtnClick(childOf(popup, c.button));
        EXPECT_EQ(sentNotations(c.id), std::vector<std::string>{c.expected}) << c.state << " " << c.button;
        EXPECT_EQ(window->getWindow()->getChildByTag(2710), nullptr);
    }
}

TEST(Quests_Window, AQuestActionRemovesTheSelectedRowAndEmptiesTheOtherKind) {
    QuestFixture fx;
    ASSERT_TRUE(fx.loadMap());
    TaskUI* window = fx.openQuestWindow();
    // Fills the list of the other kind first and then returns to the current quests, so both lists
    // hold rows when the action is answered.
    window->getMainPage()->selectPageWithIndex(1);
    MapFixture::inject(1403, page(22, 0, 2, rows(30, 2)));
    window->getMainPage()->selectPageWithIndex(0);
    MapFixture::inject(1403, page(23, 0, 3, rows(40, 3)));
    WyEngine::WyListBox* current = window->listBox(102, 99);
    scene2d::test::advance(0.5f, 0.1f);
    // A real tap, because the answer removes the list's selected row and calling the handler
    // directly would not show that a row is selected.
    tapNode(current->itemAt(1));
    ASSERT_EQ(current->getSelectedItem(), current->itemAt(1));
    MapFixture::inject(1403, {"i16:8", "i32:999"});  // any id: the selected row goes
    ASSERT_EQ(current->itemCount(), 2u);
    // Of 40, 41 and 42 the middle one is gone, so the removal followed the selection and not the
    // id 999 in the answer.
    EXPECT_EQ(contentOf(current->itemAt(0)).idQuest, 40u);
    EXPECT_EQ(contentOf(current->itemAt(1)).idQuest, 42u);
    EXPECT_EQ(window->listBox(103, 99)->itemCount(), 0u);
    // The tap has already sent a details request, which must not be counted with the one expected
    // below.
    WyNetProbe::clear();
    // This page was selected before, which normally asks for nothing. Having been emptied, it must
    // ask for its first page again.
    window->getMainPage()->selectPageWithIndex(1);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:22 u8:0 u8:1 u8:13"});
}
