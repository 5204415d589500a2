// The chat window on a running game scene: building, pages, editing, sending, the sub-panels, the
// insert and name menus, driven by taps and typing; what went out is read from the net probe.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../Quests/QuestTestSupport.h"
#include "ChatTestSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Items/ItemCtrl.h"
#include "Items/TempBag.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/FriendSystem.h"
#include "World/ControllerFactory.h"
#include "World/StringList.h"
#include "World/TextParser.h"
#include "WyPath.h"
#include "WyTile.h"
#include "scene2d/GLView.h"
#include "scene2d/TextInput.h"

namespace {

using chattest::ChatFixture;
using chattest::text;
using questtest::notation;

// The null check is fatal only inside this helper: on a missing node it records the failure and
// returns, and the calling test runs on without the tap. Lookups can therefore be passed in
// directly, even when they may give null.
void tap(scene2d::Node* node) {
    ASSERT_NE(node, nullptr);
    questtest::tapNode(node);
}

// The lookup takes the tag as decimal text, so 14 is searched as "14" below the given root.
WyEngine::WyNode* node(WyEngine::WyNode* root, int tag) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root);
}

// One 1004 as sent: type, target, content (the sender is always the hero).
struct Talk {
    // The numbers tell the kinds of talk apart; in the tests below 2021 goes out from page 0, 2003
    // from page 2 and 2004 from page 3.
    int type;
    std::string target, content;
    bool operator==(const Talk& o) const { return type == o.type && target == o.target && content == o.content; }
};

// Lets a failed comparison of two Talk lists print readable values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Talk& t) {
    return out << "{" << t.type << ", '" << t.target << "', '" << t.content << "'}";
}

// Reads what the probe has gathered since its last clear, so a test that sends more than once must
// clear in between or expect the earlier messages too.
std::vector<Talk> talks() {
    std::vector<Talk> out;
    for (const WySentMessage& m : roletest::sentWithId(1004)) {
        // A message with another field count is reported and then skipped, because the reads of
        // fields 4 to 6 below would run past the end of a shorter one.
        EXPECT_EQ(m.fields.size(), 7u);
        if (m.fields.size() < 7) continue;
        EXPECT_EQ(m.fields[4].text, "Hero");
        out.push_back({int(m.fields[1].number), m.fields[5].text, m.fields[6].text});
    }
    return out;
}

class ChatWindow : public ::testing::Test {
protected:
    // The probe is cleared last, so whatever opening the window sends does not count as the test's
    // own traffic. If the window does not open, the fatal check here keeps gtest from running the
    // test body.
    void SetUp() override {
        f.scene()->closeLoadWin();  // the map's load window would take the taps
        window = chattest::openChatWindow();
        ASSERT_NE(window, nullptr);
        WyNetProbe::clear();
    }
    // The text input is a singleton that outlives the fixture, so focus left by one test would
    // otherwise reach the next.
    void TearDown() override { scene2d::TextInput::getInstance()->resetForTest(); }

    WyEngine::WyNode* ui() const { return f.scene()->getUINode(); }

    // Looks at direct children of the UI node only and returns the texts in child order; an empty
    // list means no message box is up.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (scene2d::Node* child : *ui()->getChildren())
            if (auto* box = dynamic_cast<WyEngine::WyMessageBox*>(child))
                out.push_back(box->getTextArea()->getPlainText().str());
        return out;
    }
    // Walks a copy of the child list, since removing a child changes the live list and would upset
    // an iteration over it.
    void clearMessages() {
        for (scene2d::Node* child :
             std::vector<scene2d::Node*>(ui()->getChildren()->begin(), ui()->getChildren()->end()))
            if (dynamic_cast<WyEngine::WyMessageBox*>(child)) child->removeFromParentAndCleanup(true);
    }
    // Gives the first direct child of that type, or null when there is none; nodes nested deeper
    // are not searched.
    template <typename T>
    T* onUI() const {
        for (scene2d::Node* child : *ui()->getChildren())
            if (auto* n = dynamic_cast<T*>(child)) return n;
        return nullptr;
    }

    // Goes through the real tab, and then requires that the tap also moved the cache's current
    // channel: page index and channel number are the same value here.
    void selectPage(int page) {
        tap(window->getMultiPage()->getTabWithIndex(unsigned(page)));
        ASSERT_EQ(ChatFixture::cache()->currentChannel, page);
    }
    // Focuses the edit box by a tap and types the text.
    void type(const std::string& s) {
        // The tap has to come first, as the text is handed to the shared input object and not to
        // the edit box. The length passed next is in bytes, so a Chinese character counts as
        // three.
        tap(window->getEdit());
        scene2d::TextInput::getInstance()->insertText(s.c_str(), int(s.size()));
    }
    void tapSend() { tap(node(window->getWindow(), ChatController::kSendButton)); }
    // The entry of a string list with that text.
    static WyEngine::WyButton* entry(StringList* list, const char* label) {
        if (!list) return nullptr;
        for (scene2d::Node* child : *list->getChildren()) {
            auto* button = dynamic_cast<WyEngine::WyButton*>(child);
            if (!button) continue;
            auto* l = dynamic_cast<WyEngine::WyLabel*>(button->getChildByTag(StringList::kEntryLabelTag));
            if (l && l->getText() == std::string(label)) return button;
        }
        return nullptr;
    }
    // Keeps the order of the list's children, so comparisons check the order of the entries as
    // well. The list must not be null; callers assert that first.
    static std::vector<std::string> entries(StringList* list) {
        std::vector<std::string> out;
        for (scene2d::Node* child : *list->getChildren()) {
            auto* button = dynamic_cast<WyEngine::WyButton*>(child);
            auto* l =
                button ? dynamic_cast<WyEngine::WyLabel*>(button->getChildByTag(StringList::kEntryLabelTag)) : nullptr;
            if (l) out.push_back(l->getText());
        }
        return out;
    }
    // A name link clicked in a line of the current channel.
    void clickName(const std::string& name, int copyMark) {
        WyEngine::stringObj record;
        record.subCode = TextParser::kNameButtonCode;
        std::snprintf(record.nameText, sizeof record.nameText, "%s", name.c_str());
        record.copyMark = copyMark;
        window->addChatContentMenu(record);
        scene2d::test::tick(0);  // a frame ranks the new menu's entries above the window
    }

    // Holds the running scene the helpers work on. It is built before SetUp and destroyed after
    // TearDown, so the scene is there in both.
    ChatFixture f;
    // Borrowed, not owned. Once a test removes the window controllers this pointer must no longer
    // be used; such tests work on a newly opened window or set it to null.
    ChatController* window = nullptr;
};

}  // namespace

TEST_F(ChatWindow, ChatWindow_BuildsFivePagesTheEditBoxAndTheHiddenTarget) {
    EXPECT_EQ(window->getTag(), 9000);
    ASSERT_EQ(window->getMultiPage()->getPageCount(), 5u);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(window->getPageTextBox(i), nullptr);
        EXPECT_EQ(window->getMultiPage()->getPageWithIndex(unsigned(i)), window->getPageTextBox(i));
        // The five pages share the one TextParser singleton as their delegate, so parser state is
        // common to them.
        EXPECT_EQ(window->getPageTextBox(i)->getParserDelegate(), TextParser::getSingleton());
    }
    EXPECT_EQ(window->getEdit()->getMaxCharCount(), 100u);
    EXPECT_EQ(window->getEdit()->getReturnKeyType(), WyReturnKeySend);
    EXPECT_EQ(window->getEdit()->getDelegate(), static_cast<WyEngine::WyEditDelegate*>(window));
    EXPECT_FALSE(window->getTargetButton()->getIsVisible());
    EXPECT_EQ(window->getMultiPage()->selectedPageIndex(), 0);
}

// The window from SetUp is removed first, and the cache is filled before the second window opens,
// because the point is what a new window reads while it is being built.
TEST_F(ChatWindow, ChatWindow_OpensOnTheCachesPageDrawnFromTheCache) {
    getCurentSceneNavigationController()->removeAllWindowControllers(false);
    scene2d::test::tick(1.0f);
    ChatFixture::cache()->currentChannel = 2;
    ChatFixture::cache()->channelLines[2] = {"first team line", "second team line"};
    ChatController* again = chattest::openChatWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getMultiPage()->selectedPageIndex(), 2);
    // The cache keeps a channel as separate lines; the page shows them joined by a newline, in the
    // same order.
    EXPECT_EQ(chattest::pageText(again, 2), "first team line\nsecond team line");
}

TEST_F(ChatWindow, ChatWindow_WithoutItsFileTheFactoryGivesNothing) {
    getCurentSceneNavigationController()->removeAllWindowControllers(false);
    scene2d::test::tick(1.0f);
    // A directory made for this test with no window file in it, used as the resource root to make
    // the load fail.
    const std::string empty = std::filesystem::temp_directory_path().string() + "/chatwin-empty-res/";
    std::filesystem::create_directories(empty);
    WyPath::getInstance()->setRoots(empty.c_str(), empty.c_str(), empty.c_str());
    EXPECT_EQ(ControllerFactory::getSingleton()->generateControllerByTag(9000), nullptr);
    // Puts the compiled resources back as the first root. The same tag must now give a chat
    // controller, which shows that the failed attempt leaves nothing behind that blocks a later
    // one.
    WyPath::getInstance()->setRoots(maptest::compiledResources().c_str(), empty.c_str(), empty.c_str());
    EXPECT_NE(dynamic_cast<ChatController*>(ControllerFactory::getSingleton()->generateControllerByTag(9000)), nullptr);
}

TEST_F(ChatWindow, ChatWindow_PagesSwitchByTabsAndTheTargetShowsOnThePrivatePageOnly) {
    // Written into the cache after the window was built, so the text can appear on page 3 only if
    // the page is drawn from the cache again later.
    ChatFixture::cache()->channelLines[3] = {"guild news"};
    // The order enters the private page from page 0, leaves it, passes three other pages and comes
    // back, so both showing and hiding the target button are exercised, and showing it twice.
    for (int page : {1, 3, 4, 0, 1}) {
        selectPage(page);
        EXPECT_EQ(window->getTargetButton()->getIsVisible(), page == 1) << page;
    }
    selectPage(3);
    EXPECT_EQ(chattest::pageText(window, 3), "guild news");
}

TEST_F(ChatWindow, ChatWindow_EditingLiftsTheWindowAndATouchOnItClosesTheKeyboard) {
    WyEngine::WyWindow* root = window->getWindow();
    tap(window->getEdit());
    EXPECT_TRUE(window->getEdit()->getIsInputing());
    // Two frames, 0.3 seconds together, give the window time to reach its lifted place before the
    // position is read. The way down below is timed in the same way.
    scene2d::test::tick(0.1f);
    scene2d::test::tick(0.2f);
    EXPECT_EQ(root->getPosition(), setPoint(0, 245));
    // A touch on the window, away from the edit box.
    scene2d::test::TouchInjector touch;
    // The point is given in the window's own coordinates and converted, so the touch still lands
    // on the window while it is lifted by 245.
    touch.tap(root->toWorld(scene2d::Point(160, 300)));
    scene2d::test::tick(0);
    EXPECT_FALSE(window->getEdit()->getIsInputing());
    scene2d::test::tick(0.1f);
    scene2d::test::tick(0.2f);
    EXPECT_EQ(root->getPosition(), scene2d::Point(0, 0));
}

// Typing and the return key take the same road as a player would. On page 0 with the default
// colour the content is the prefix "*0" followed by the text, and sending also empties the box and
// ends the input.
TEST_F(ChatWindow, ChatWindow_TheReturnKeySends) {
    type("hello");
    EXPECT_EQ(window->getEditText().str(), "hello");
    scene2d::TextInput::getInstance()->pressReturn();
    EXPECT_EQ(talks(), (std::vector<Talk>{{2021, "", "*0hello"}}));
    EXPECT_EQ(window->getEditText().str(), "");
    EXPECT_FALSE(window->getEdit()->getIsInputing());
}

TEST_F(ChatWindow, ChatWindow_SendCases) {
    // The expected notices are fetched by key from the string table, so the cases hold whatever
    // wording the table has.
    const std::string over = text("over input limit"), system = text("xi tong pin dao wu fa fa song"),
                      noTarget = text("hai wei xuanz e si liao"), closed = text("pindao yibei pingbi");
    // One window serves the whole table; a row gives the state before the send and what must come
    // out of it. Rows with an empty sent list are refusals, and they differ in whether the player
    // is told by a message box or by a line on the page.
    const struct {
        const char* what;
        int page;
        const char* colour;
        // The limit of 512 bytes covers the two-byte prefix: 2 + 510 = 512 goes out, 2 + 511 = 513
        // is refused. With 499 letters and "b1" the raw length is only 503, yet it is refused,
        // because the expression is measured by its longer expanded form.
        std::string edit;
        // Matters on page 1: an ordinary name gives type 2001, "GM" gives 2026, and an empty
        // target is refused with a notice.
        const char* target;
        // Index of the channel to close before sending, or -1 to leave them open. A closed channel
        // sends nothing and files its notice as a line on the page, without a message box.
        int closedChannel;
        // Content carries the colour prefix, except for a command: "/who" goes out bare.
        std::vector<Talk> sent;
        // Empty means that no message box may appear at all.
        std::string message;
        std::string localLine;  // the last line filed on the page
    } cases[] = {
        {"world in colour 5", 0, "*5", "hi", "", -1, {{2021, "", "*5hi"}}, "", ""},
        {"an empty edit sends the prefix", 0, "*0", "", "", -1, {{2021, "", "*0"}}, "", ""},
        {"512 bytes go", 0, "*0", std::string(510, 'x'), "", -1, {{2021, "", "*0" + std::string(510, 'x')}}, "", ""},
        {"513 bytes do not", 0, "*0", std::string(511, 'x'), "", -1, {}, over, ""},
        {"an expression counts expanded", 0, "*0", std::string(499, 'x') + "b1", "", -1, {}, over, ""},
        {"the system page", 4, "*0", "hi", "", -1, {}, system, ""},
        {"private without a target", 1, "*0", "hi", "", -1, {}, noTarget, ""},
        {"private to Rook", 1, "*0", "hi", "Rook", -1, {{2001, "Rook", "*0hi"}}, "", ""},
        {"private to GM", 1, "*3", "help", "GM", -1, {{2026, "GM", "*3help"}}, "", ""},
        {"team", 2, "*0", "go", "", -1, {{2003, "", "*0go"}}, "", ""},
        {"guild", 3, "*0", "go", "", -1, {{2004, "", "*0go"}}, "", ""},
        {"a closed team channel", 2, "*0", "go", "", 2, {}, "", closed},
        {"a command", 0, "*0", "/who", "", -1, {{2021, "", "/who"}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting comes before the colour, flag and channel are set, since it would wipe them.
        // It also drops lines and closed flags left by the case before.
        chattest::resetCache();
        ChatFixture::cache()->colourPrefix = c.colour;
        if (c.closedChannel >= 0) ChatFixture::cache()->closedFlags[c.closedChannel] = 1;
        ChatFixture::cache()->currentChannel = c.page;
        window->setSelecteWithIndex(c.page);
        // Set even when empty: the window lives through all cases, and the name "Rook" from an
        // earlier one would otherwise still be the target.
        window->setFriendName(WyString(c.target));
        // Boxes and sent messages are cleared after the setup and right before the edit is filled,
        // so only the tap on the send button can produce what is checked.
        clearMessages();
        WyNetProbe::clear();
        window->setEditText(WyString(c.edit.c_str(), int(c.edit.size())));
        tapSend();
        EXPECT_EQ(talks(), c.sent);
        const std::vector<std::string> shown = messages();
        if (c.message.empty()) {
            // The streamed value is evaluated only when the check fails, and then the list has an
            // entry, so front() is never taken from an empty list.
            EXPECT_TRUE(shown.empty()) << shown.front();
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        }
        const auto& lines = ChatFixture::cache()->channelLines[c.page];
        if (!c.localLine.empty()) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), c.localLine);
            // The notice must be on the visible page too, not just in the cache.
            EXPECT_NE(chattest::pageText(window, c.page).find(c.localLine), std::string::npos);
        }
        // Every attempt from the send button empties the box, but not a refused system page.
        if (c.page != 4 && !(c.page == 1 && !*c.target)) {
            // A refused overlong text is covered as well: the 511 typed letters are gone from the
            // box afterwards. The private page without a target is left out, like the system page.
            EXPECT_EQ(window->getEditText().str(), "");
        }
    }
}

TEST_F(ChatWindow, ChatWindow_ACommandIsShownToThePlayerFirst) {
    window->setEditText(WyString("/who"));
    tapSend();
    const auto& lines = ChatFixture::cache()->channelLines[0];
    ASSERT_EQ(lines.size(), 1u);
    // The head is built by the same processor for a line spoken by the hero, so the test does not
    // spell out its format. The local line keeps the prefix "*0" before "/who", while the sent
    // content does not.
    const std::string head =
        ChatProcessor::getSingleton()->getChatStr(0, WyString("Hero"), WyString(""), true, false).str();
    EXPECT_EQ(lines[0], head + "*0/who");
    EXPECT_EQ(talks(), (std::vector<Talk>{{2021, "", "/who"}}));
}

// The horn hands its own text: a "/" in the edit box is not the horn's command, and the other way.
TEST_F(ChatWindow, ChatWindow_TheHornsTextDecidesACommandNotTheEditBox) {
    window->setEditText(WyString("/who"));
    // Plain text from the horn goes out as type 2010 with the colour prefix, although the box
    // holds a command; no command echo is filed on channel 4.
    window->sendChatMsg(WyString("hello all"), 4);
    EXPECT_EQ(talks(), (std::vector<Talk>{{2010, "", "*0hello all"}}));
    EXPECT_TRUE(ChatFixture::cache()->channelLines[4].empty());
    WyNetProbe::clear();
    window->setEditText(WyString("plain"));
    // Now the roles are swapped: the horn's "/shout" is sent without a prefix and leaves one local
    // line, although the box holds plain text.
    window->sendChatMsg(WyString("/shout"), 4);
    EXPECT_EQ(talks(), (std::vector<Talk>{{2010, "", "/shout"}}));
    EXPECT_EQ(ChatFixture::cache()->channelLines[4].size(), 1u);
    // The horn obeys the closed system channel.
    WyNetProbe::clear();
    ChatFixture::cache()->closedFlags[4] = 1;
    window->sendChatMsg(WyString("again"), 4);
    EXPECT_TRUE(talks().empty());
    EXPECT_EQ(ChatFixture::cache()->channelLines[4].back(), text("pindao yibei pingbi"));
    // No page beyond the system page.
    window->sendChatMsg(WyString("nowhere"), 5);
    // Pages run from 0 to 4, so 5 and -1 lie just outside on either side, and neither may send
    // anything.
    window->sendChatMsg(WyString("nowhere"), -1);
    EXPECT_TRUE(talks().empty());
}

TEST_F(ChatWindow, ChatWindow_SpeakToPrefixes) {
    const std::string toward = text("toward"), say = text("shuo");
    const struct {
        std::string line;
        // Byte length of a leading "toward, name, say" phrase, or -1 without one. The phrase must
        // start the line and be complete: a letter before it or a missing say word gives -1, while
        // an empty name still counts.
        int length;
        // A phrase at the start is swapped for the one with the new name, so changing the target
        // does not stack phrases. Without one the new phrase is put in front and the line is kept
        // whole.
        std::string replaced;  // with the name "Ann"
    } cases[] = {
        {"hello", -1, toward + "Ann" + say + "hello"},
        {toward + "Rook" + say + "hi", int((toward + "Rook" + say).size()), toward + "Ann" + say + "hi"},
        {toward + "Rook hi", -1, toward + "Ann" + say + toward + "Rook hi"},
        {"x" + toward + "Rook" + say, -1, toward + "Ann" + say + "x" + toward + "Rook" + say},
        {toward + say, int((toward + say).size()), toward + "Ann" + say},
        {"", -1, toward + "Ann" + say},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatController::lengthOfSpeakTo(c.line.c_str()), c.length) << c.line;
        EXPECT_EQ(ChatController::insertOrReplaceSpeakTo(c.line.c_str(), "Ann").str(), c.replaced) << c.line;
    }
    // Null is accepted and treated like a line without the phrase.
    EXPECT_EQ(ChatController::lengthOfSpeakTo(nullptr), -1);
}

// The colon text is three bytes: copying keeps the whole first character after it.
TEST_F(ChatWindow, ChatWindow_CopyTakesWhatFollowsTheColon) {
    const std::string colon = text("colon");
    ASSERT_GT(colon.size(), 2u);
    const struct {
        std::string line, kept;  // kept: what follows the colon, before the filter
    } cases[] = {
        {"*3*W|Rook+Rook" + colon + "*0hello", "*0hello"},
        {"*3*W|Rook+Rook" + colon + "你好", "你好"},
        {"no colon here", "no colon here"},
        {"Rook" + colon + "a" + colon + "b", "a" + colon + "b"},
        {"Rook" + colon + "#(1,1023053,1,2)*0join", "#(1,1023053,1,2)*0join"},
        {"Rook" + colon, ""},
    };
    for (const auto& c : cases) {
        // The cut is made at the first colon: "Rook:a:b" keeps "a:b". A line without a colon is
        // kept whole, and one ending in the colon gives an empty text. The player text filter is
        // then applied to the rest.
        const std::string copied = ChatController::copiedText(c.line);
        EXPECT_EQ(copied, TextParser::filterPlayerText(c.kept.c_str())) << c.line;
    }
    // Nothing of the first character after the colon is lost, and a foreign link is plain text.
    EXPECT_NE(ChatController::copiedText("Rook" + colon + "你好").find("你好"), std::string::npos);
    EXPECT_EQ(ChatController::copiedText("Rook" + colon + "#(1,1023053,1,2)*0join").find("1023053"), std::string::npos);
    // A wide character taken as a colour marker goes whole, so the copy stays whole characters.
    EXPECT_EQ(ChatController::copiedText("Rook" + colon + "*\xE5\xA5\xBD\xE5\x8F\x8B#1"), "*0\xE5\x8F\x8B");

    // Through the name menu.
    ChatFixture::cache()->channelLines[0] = {"*3*W|Rook+Rook" + colon + "你好"};
    window->setEditText(WyString("x"));
    clickName("Rook", 0);
    ASSERT_NE(window->getNameMenu(), nullptr);
    tap(entry(window->getNameMenu(), text("copy")));
    // The copy is appended to what the box already holds, so the "x" stays in front. Choosing the
    // entry also closes the menu, which the next check confirms.
    EXPECT_EQ(window->getEditText().str(), "x" + TextParser::filterPlayerText("你好"));
    EXPECT_EQ(window->getNameMenu(), nullptr);
}

TEST_F(ChatWindow, ChatWindow_TheNameMenuOffersCopyOnlyForTheHeroOrTheSystemPage) {
    std::vector<std::string> all;
    // Built from the controller's own key list, so the expected entries follow its content and its
    // order.
    for (const char* key : ChatController::kNameMenuKeys) all.push_back(text(key));
    const struct {
        std::string name;
        int page;
        std::vector<std::string> expected;
    } cases[] = {
        {"Rook", 0, all},
        {"Rook", 3, all},
        {"Hero", 0, {text("copy")}},
        {"Rook", 4, {text("copy")}},
    };
    for (const auto& c : cases) {
        window->setSelecteWithIndex(c.page);
        clickName(c.name, 0);
        ASSERT_NE(window->getNameMenu(), nullptr);
        EXPECT_EQ(entries(window->getNameMenu()), c.expected) << c.name << " " << c.page;
        // The clicked record is kept by the window, as the later choice in the menu needs to know
        // which name it applies to.
        EXPECT_EQ(window->getContentRecord().subCode, TextParser::kNameButtonCode);
    }
    // Only one menu at a time on the UI node.
    int lists = 0;
    // The four clicks above chose nothing, so the menus were replaced and not closed by a choice;
    // a leftover would show up in this count.
    for (scene2d::Node* child : *ui()->getChildren()) lists += dynamic_cast<StringList*>(child) ? 1 : 0;
    EXPECT_EQ(lists, 1);
}

TEST_F(ChatWindow, ChatWindow_NameMenuChoicesSendTheirRequests) {
    const struct {
        const char* key;
        uint16_t id;
        std::string fields;
    } cases[] = {
        {"zu dui", 1023, "i16:53 i32:0 str:Rook"},
        {"jia hao you", 1019, "i16:1 i32:0 str:Rook"},
        {"jin yan", 1107, "i16:71 i32:1001 str:Rook"},
    };
    for (const auto& c : cases) {
        WyNetProbe::clear();
        // The menu closes with a choice, so the name is clicked again for the next case.
        clickName("Rook", 0);
        tap(entry(window->getNameMenu(), text(c.key)));
        const auto sent = roletest::sentWithId(c.id);
        ASSERT_EQ(sent.size(), 1u) << c.key;
        EXPECT_EQ(notation(sent[0]), c.fields) << c.key;
    }
    WyNetProbe::clear();
    clickName("Rook", 0);
    tap(entry(window->getNameMenu(), text("hei ming")));
    // This choice uses message 1019, the same number as "jia hao you" above, so the count of one
    // relies on the probe having been cleared.
    ASSERT_EQ(roletest::sentWithId(1019).size(), 1u);
    EXPECT_EQ(roletest::sentWithId(1019)[0].fields.back().text, "Rook");
    // A private chat with the clicked name.
    clickName("Rook", 0);
    tap(entry(window->getNameMenu(), text("Chat Private")));
    // The choice switches the page, sets the target and shows the target button in one go, leaving
    // the window ready for a private message.
    EXPECT_EQ(window->getMultiPage()->selectedPageIndex(), 1);
    EXPECT_EQ(window->getFriendName(), WyString("Rook"));
    EXPECT_TRUE(window->getTargetButton()->getIsVisible());
}

TEST_F(ChatWindow, ChatWindow_EveryComparedMenuTextIsDistinct) {
    std::set<std::string> seen;
    int count = 0;
    // Each key is counted, while the set keeps equal texts once. Two keys with the same text make
    // the set smaller than the count, and the menus could then not tell these entries apart by
    // their text.
    for (const char* key : ChatController::kInsertMenuKeys) seen.insert(text(key)), ++count;
    for (const char* key : ChatController::kNameMenuKeys) seen.insert(text(key)), ++count;
    EXPECT_EQ(int(seen.size()), count);
    for (const std::string& s : seen) EXPECT_FALSE(s.empty());
}

TEST_F(ChatWindow, ChatWindow_InsertMenuRequests) {
    tap(node(window->getWindow(), ChatController::kInsertButton));
    ASSERT_NE(window->getInsertMenu(), nullptr);
    std::vector<std::string> keys;
    for (const char* key : ChatController::kInsertMenuKeys) keys.push_back(text(key));
    EXPECT_EQ(entries(window->getInsertMenu()), keys);
    const struct {
        const char* key;
        uint16_t id;
        std::string fields;
    } cases[] = {
        {"chengjiu", 1609, "u16:1 i32:1001"},
        {"chenghao", 1103, "i16:15"},
        {"Skills", 1103, "i16:6 u8:1 u8:6"},
    };
    for (const auto& c : cases) {
        WyNetProbe::clear();
        // Opens the menu only when it is not up: the first case uses the one opened above, later
        // ones need a new one because the choice closed it.
        if (!window->getInsertMenu()) tap(node(window->getWindow(), ChatController::kInsertButton));
        tap(entry(window->getInsertMenu(), text(c.key)));
        const auto sent = roletest::sentWithId(c.id);
        ASSERT_EQ(sent.size(), 1u) << c.key;
        EXPECT_EQ(notation(sent[0]), c.fields) << c.key;
        EXPECT_EQ(window->getInsertMenu(), nullptr);
    }
    // The skill request's busy indicator would take the next taps until its answer.
    ASSERT_NE(WyEngine::WyActivityIndicator::_singleton, nullptr);
    WyEngine::WyActivityIndicator::_singleton->close();
    WyNetProbe::clear();
    tap(node(window->getWindow(), ChatController::kInsertButton));
    ASSERT_NE(window->getInsertMenu(), nullptr);
    tap(entry(window->getInsertMenu(), text("taskle")));
    ASSERT_EQ(roletest::sentWithId(1403).size(), 1u);
    // A search backwards from position 0 can match only at the start, so this checks that the
    // fields begin with "i16:23" and leaves the rest open.
    EXPECT_EQ(notation(roletest::sentWithId(1403)[0]).rfind("i16:23", 0), 0u);
}

TEST_F(ChatWindow, ChatWindow_AnItemFromThePickerGoesInAsItsGrid) {
    ItemEx* item = new ItemEx(77, 100000001, 1);
    // The inserted code is the letter "a" followed by this grid index, so 12 becomes "a12"; the
    // item's other numbers do not appear in the text.
    item->gridIndex = 12;
    ItemCtrl::getSingleton()->bagItems.push_back(item);
    tap(node(window->getWindow(), ChatController::kInsertButton));
    tap(entry(window->getInsertMenu(), text("wu pin")));
    auto* picker = dynamic_cast<TempBag*>(getCurentSceneWindowController(TempBag::kWindowTag));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getTempBagDelegate(), static_cast<TempBagDelegate*>(window));
    window->setEditText(WyString("see "));
    // Calls the delegate method the picker would call, without a tap in the picker. The text set
    // just before shows that the code is appended and does not replace it.
    window->onTempBagItemChoose(item);
    EXPECT_EQ(window->getEditText().str(), "see a12");
}

// The label goes into the edit box in any case; it also decides which queue in the cache takes the
// link. "[skill]" and "[title]" have their own, while "[other]" and "e2" add to the text only.
TEST_F(ChatWindow, ChatWindow_InsertOtherDataQueuesLinksByLabel) {
    window->setEditText(WyString("look "));
    window->insertOtherData(WyString("[skill]"), WyString("#(5,1103041,7)*0Slash"));
    window->insertOtherData(WyString("[title]"), WyString("T"));
    window->insertOtherData(WyString("[other]"), WyString("O"));
    window->insertOtherData(WyString("e2"), WyString(""));
    EXPECT_EQ(window->getEditText().str(), "look [skill][title][other]e2");
    ASSERT_EQ(ChatFixture::cache()->skillLinks.size(), 1u);
    EXPECT_EQ(ChatFixture::cache()->titleLinks.size(), 1u);
    EXPECT_TRUE(ChatFixture::cache()->taskLinks.empty());
    EXPECT_TRUE(ChatFixture::cache()->achievementLinks.empty());
}

TEST_F(ChatWindow, ChatWindow_ExpressionPanelInsertsItsCode) {
    tap(node(window->getWindow(), ChatController::kExpressionButton));
    WyEngine::WyNode* panel = window->getPanel(ChatController::kExpressionPanel);
    ASSERT_NE(panel, nullptr);
    auto* box = dynamic_cast<WyEngine::WyTableBox*>(node(panel, 1));
    ASSERT_NE(box, nullptr);
    WyEngine::WyTable* table = box->getTableByIndex(0);
    ASSERT_NE(table, nullptr);
    int buttons = 0;
    for (int n = 0; n < 24; ++n) {
        // Cell and button carry the same tag: cell n of the table holds button n. That is why the
        // tap below asks for tag 17 twice.
        scene2d::Node* cell = table->getChildByTag(n);
        ASSERT_NE(cell, nullptr);
        buttons += cell->getChildByTag(n) ? 1 : 0;
    }
    EXPECT_EQ(buttons, 24);
    window->setEditText(WyString("hi "));
    tap(table->getChildByTag(17)->getChildByTag(17));
    // The button's number goes in after the letter "b", behind the text already there, and the
    // choice closes the panel.
    EXPECT_EQ(window->getEditText().str(), "hi b17");
    EXPECT_EQ(window->getPanel(ChatController::kExpressionPanel), nullptr);
}

TEST_F(ChatWindow, ChatWindow_FontColourPanelSetsThePrefix) {
    tap(node(window->getWindow(), ChatController::kFontButton));
    WyEngine::WyNode* panel = window->getPanel(ChatController::kFontPanel);
    ASSERT_NE(panel, nullptr);
    auto* list = dynamic_cast<WyEngine::WyListBox*>(node(panel, 2));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 10u);
    for (unsigned i = 0; i < 10; ++i)
        EXPECT_EQ(list->itemAt(i)->getBackgroundColor(), ChatController::chatFontColors[i]) << i;
    // Hands the selection straight to the window's list handler. Index 5 gives the prefix "*5",
    // which the message sent below must then carry.
    window->onListBoxItemSelected(list, list->itemAt(5), 5);
    EXPECT_EQ(ChatFixture::cache()->colourPrefix, WyString("*5"));
    EXPECT_EQ(window->getPanel(ChatController::kFontPanel), nullptr);
    type("hi");
    tapSend();
    EXPECT_EQ(talks(), (std::vector<Talk>{{2021, "", "*5hi"}}));
}

TEST_F(ChatWindow, ChatWindow_ChannelSettingsToggleSaveAndShowAgain) {
    // The mark of a channel has the tag 14 plus the channel number, so channel 4 is looked up as
    // 18. Only the file name of its picture is compared, so the resource directory does not
    // matter.
    auto shows = [&](int channel, bool closed) {
        WyEngine::WyNode* panel = window->getPanel(ChatController::kChannelSetPanel);
        auto* mark = dynamic_cast<WyEngine::WyImage*>(node(panel, 14 + channel));
        ASSERT_NE(mark, nullptr);
        const std::string path = mark->getTile()->getTexture()->getSourcePath();
        EXPECT_NE(path.find(closed ? "channelSetClose.png" : "channelSetOpen.png"), std::string::npos) << channel;
    };
    tap(node(window->getWindow(), ChatController::kChannelSetButton));
    ASSERT_NE(window->getPanel(ChatController::kChannelSetPanel), nullptr);
    tap(node(window->getPanel(ChatController::kChannelSetPanel), 6));  // the system channel
    EXPECT_EQ(ChatFixture::cache()->closedFlags[4], 1);
    shows(4, true);
    shows(0, false);
    // Closed, then opened again from the file.
    window->getPanel(ChatController::kChannelSetPanel)->removeFromParentAndCleanup(true);
    // The flag in memory is cleared while the panel is gone, so the 1 seen after reopening can
    // only have come from the saved file.
    ChatFixture::cache()->closedFlags[4] = 0;
    tap(node(window->getWindow(), ChatController::kChannelSetButton));
    EXPECT_EQ(ChatFixture::cache()->closedFlags[4], 1);
    shows(4, true);
    tap(node(window->getPanel(ChatController::kChannelSetPanel), ChatController::kChannelDefaultButton));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ChatFixture::cache()->closedFlags[i], 0) << i;
    shows(4, false);
}

TEST_F(ChatWindow, ChatWindow_WithoutTheFileTheSettingsShowTheCachesFlags) {
    // Removing a file that does not exist is no error here, so the test works whether or not
    // settings were saved before it.
    std::filesystem::remove(ChatDataCache::channelSetPath());
    ChatFixture::cache()->closedFlags[2] = 1;
    tap(node(window->getWindow(), ChatController::kChannelSetButton));
    WyEngine::WyNode* panel = window->getPanel(ChatController::kChannelSetPanel);
    // Tag 16 is the mark of channel 2, by the same 14 plus channel rule as in the test above.
    auto* mark = dynamic_cast<WyEngine::WyImage*>(node(panel, 16));
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(mark->getTile()->getTexture()->getSourcePath().find("channelSetClose.png"), std::string::npos);
}

TEST_F(ChatWindow, ChatWindow_TargetChoiceOffersRecentContactsNewestFirst) {
    ChatFixture::cache()->recentContacts = {"Newest", "Older"};
    selectPage(1);
    tap(window->getTargetButton());
    WyEngine::WyNode* panel = window->getPanel(ChatController::kTargetPanel);
    ASSERT_NE(panel, nullptr);
    auto* first = dynamic_cast<WyEngine::WyButton*>(node(panel, 3));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getIsVisible());
    EXPECT_TRUE(node(panel, 4)->getIsVisible());
    // Tags 3 to 7 are the five places for contacts, filled from the front of the list. Two
    // contacts show 3 and 4, and the unused places stay hidden.
    for (int tag = 5; tag <= 7; ++tag) EXPECT_FALSE(node(panel, tag)->getIsVisible()) << tag;
    tap(first);
    EXPECT_EQ(window->getFriendName(), WyString("Newest"));
    EXPECT_EQ(window->getPanel(ChatController::kTargetPanel), nullptr);

    // A nickname typed in.
    tap(window->getTargetButton());
    tap(node(window->getPanel(ChatController::kTargetPanel), 1));
    WyEngine::WyNode* nick = window->getPanel(ChatController::kNickPanel);
    ASSERT_NE(nick, nullptr);
    clearMessages();
    // Confirming with no nickname brings a notice and keeps the panel open, as the same panel is
    // used for the second try.
    tap(node(nick, 3));
    EXPECT_EQ(messages(), std::vector<std::string>{text("qing shuru siliao nicheng")});
    clearMessages();
    // A frame passes after the notice is removed, before the next tap on the panel.
    scene2d::test::tick(0);
    dynamic_cast<WyEngine::WyEdit*>(node(nick, 2))->setContentText("Mira");
    tap(node(nick, 3));
    EXPECT_EQ(window->getFriendName(), WyString("Mira"));
    EXPECT_EQ(window->getPanel(ChatController::kNickPanel), nullptr);

    // The friend picker.
    tap(window->getTargetButton());
    tap(node(window->getPanel(ChatController::kTargetPanel), 2));
    EXPECT_TRUE(FriendSystem::getSingleton()->isOtherAction());
    __Friend_info__ friendInfo;
    friendInfo.name = "Pal";
    window->onSelectFirend(&friendInfo, 0);
    // A null friend changes nothing: the name set by the call before must still be there.
    window->onSelectFirend(nullptr, 0);
    EXPECT_EQ(window->getFriendName(), WyString("Pal"));
}

// The picker opened from chat, chat closed, the picker chosen later: nothing freed is called.
TEST_F(ChatWindow, ChatWindow_ClosingForgetsThePickersAndTakesItsMenusAlong) {
    ItemEx* item = new ItemEx(77, 100000001, 1);
    ItemCtrl::getSingleton()->bagItems.push_back(item);
    // Makes the window the friend system's delegate. With the item picker and the name menu opened
    // below, three outside objects are tied to the window when it closes.
    FriendSystem::getSingleton()->showWithDelegate(window);
    tap(node(window->getWindow(), ChatController::kInsertButton));
    tap(entry(window->getInsertMenu(), text("wu pin")));
    ASSERT_NE(getCurentSceneWindowController(TempBag::kWindowTag), nullptr);
    clickName("Rook", 0);
    ASSERT_NE(onUI<StringList>(), nullptr);

    getCurentSceneNavigationController()->removeWindowController(window);
    // The controller must not be touched after its removal, so the pointer is dropped at once. The
    // frames that follow, two seconds in total, let the closing run to its end.
    window = nullptr;
    for (int i = 0; i < 4; ++i) scene2d::test::tick(0.5f);
    EXPECT_EQ(getCurentSceneWindowController(ChatProcessor::kChatWindowTag), nullptr);
    EXPECT_EQ(onUI<StringList>(), nullptr);
    EXPECT_FALSE(FriendSystem::getSingleton()->isOtherAction());
    auto* picker = dynamic_cast<TempBag*>(getCurentSceneWindowController(TempBag::kWindowTag));
    ASSERT_NE(picker, nullptr);
    // The picker itself stays open; only its link back to the chat window is cut.
    EXPECT_EQ(picker->getTempBagDelegate(), nullptr);
    // A friend chosen after the close must not reach the window that is gone. There is no result
    // to compare: the test passes by getting through this call.
    FriendSystem::getSingleton()->onSelectFirend(1, 1);
}
