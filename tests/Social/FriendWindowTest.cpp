// The society window on a running game scene: its three lists and their colours, the info panels
// with their buttons and places, the picker hand-over, the fifth tab and the add-friend dialog.
#include <cmath>
#include <cstring>
#include <memory>

#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "SocialTestSupport.h"
#include "World/ConfirmationEditUI.h"
#include "World/TextFormat.h"
#include "World/WyMsgRecive.h"

using namespace socialtest;
using WyEngine::WyLabel;
using WyEngine::WyNode;

namespace {

// Builds the fields of one list entry in the order they are read from the message: id, name,
// online flag, level and value. Several of these are joined behind a sub code and a count.
std::vector<std::string> entryOf(int id, const std::string& name, bool online, uint32_t level, uint32_t value) {
    return {"i32:" + std::to_string(id), "str:" + name, std::string("u8:") + (online ? "1" : "0"),
            "u32:" + std::to_string(level), "u32:" + std::to_string(value)};
}

// Gives "-" when the node or the label is missing, so that a missing label cannot be mistaken for
// one with empty text.
std::string labelText(WyNode* node, int tag) {
    auto* label = node ? dynamic_cast<WyLabel*>(node->getChildByTag(tag)) : nullptr;
    return label ? label->getText() : "-";
}

// Returns red, green, blue and alpha, or an empty vector without a label. A missing label then
// fails the comparison instead of crashing the test.
std::vector<int> colourOf(WyNode* node, int tag) {
    auto* label = node ? dynamic_cast<WyLabel*>(node->getChildByTag(tag)) : nullptr;
    if (!label) return {};
    const scene2d::Color4B c = label->getColor();
    return {c.r, c.g, c.b, c.a};
}

WyNode* sceneNode(const std::string& path) { return UIEditorParser::getSingleton()->getNodeByID(path.c_str()); }

// A picker that records what it is handed and forgets itself when destroyed.
class Picker : public FriendSystemDelegate {
public:
    ~Picker() override { FriendSystem::forgetDelegate(this); }
    void onSelectFirend(__Friend_info__* info, int context) override {
        picks.push_back(std::to_string(info->id) + " " + info->name + " " + std::to_string(context));
    }
    std::vector<std::string> picks;
};

// A chat window on the stack that records the names it is given to talk to.
class ChatNames : public ChatController {
public:
    enum : int { kChatWindowTag = 9000 };
    std::vector<std::string> names;
    // Replaces the real handling of the name, so the test sees exactly what the friend window
    // passes on.
    void setFriendName(const WyString& name) override { names.push_back(name.str()); }
};

// Puts a chat controller on the scene's window stack. The autorelease gives up the creator's
// reference, so the returned pointer is only borrowed and must not be used once the controller has
// been removed.
ChatNames* pushChatNames() {
    auto* chat = new ChatNames();
    chat->autorelease();
    WyEngine::WyWindow* window = WyEngine::WyWindow::window();
    window->setTag(ChatNames::kChatWindowTag);
    window->setIsVisible(false);  // takes no touches
    // The qualified call runs the base class's init directly, so the window made here is used and
    // no chat page is built.
    chat->WyEngine::WyWindowController::init(window);
    getCurentSceneNavigationController()->addWindowController(chat);
    return chat;
}

// Each list starts with two entries, one online and one offline. The ids begin with 1 for friends,
// 2 for the black list and 3 for the temporary list, so an id in a request shows which list it
// came from.
class FriendWindowTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        WyMsgRecive::guideValue = -1;
        // The map's load window would take every touch.
        ASSERT_TRUE(f.loadMap());
        inject(1019, join({"i16:7", "u8:2"}, {entryOf(11, "Ann", true, 20, 5), entryOf(12, "Bob", false, 31, 6)}));
        inject(1019, join({"i16:10", "u8:2"}, {entryOf(21, "Troll", true, 9, 0), entryOf(22, "Gone", false, 8, 0)}));
        inject(1019, join({"i16:11", "u8:2"}, {entryOf(31, "Met", false, 5, 70), entryOf(32, "Seen", true, 6, 80)}));
    }
    // Looks the window up on each call and gives null once it has left the stack. The tests use
    // this to see that it has closed.
    FriendWindow* window() const {
        return dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendWindow::kWindowTag));
    }
    // Lets a second pass in steps of a tenth for the window to settle, then drops the messages
    // recorded so far, so that a test counts only what its own taps send.
    FriendWindow* open() {
        friends->show();
        scene2d::test::advance(1.0f, 0.1f);
        WyNetProbe::clear();
        return window();
    }
    // Shows the page of a list and taps a row of it.
    void tapRow(int kind, unsigned row) {
        // Indexed by list: friends are on page 1, the black list on page 2 and the temporary list
        // on page 0.
        static const int kPageOf[] = {1, 2, 0};
        window()->selectPage(kPageOf[kind]);
        scene2d::test::tick(0);  // the page's list takes touches from its first frame
        WyEngine::WyListBox* box = window()->listOf(kind);
        // A failed assertion here leaves only this helper, not the test that called it. Callers
        // therefore check the panel or the picks afterwards.
        ASSERT_NE(box, nullptr);
        ASSERT_LT(row, box->itemCount());
        tapNode(box->itemAt(row));
    }
    static WyNode* panel(int tag) { return sceneNode("2004-" + std::to_string(tag)); }
    // The panel's buttons in the order they were added.
    static std::vector<WyEngine::WyButton*> buttonsOf(WyNode* panel) {
        // Children without the panel button tag are left out, so an index into the result is the
        // button number used in the tables below.
        std::vector<WyEngine::WyButton*> out;
        for (scene2d::Node* n : *panel->getChildren())
            if (auto* b = dynamic_cast<WyEngine::WyButton*>(n); b && b->getTag() == FriendWindow::kPanelButton)
                out.push_back(b);
        return out;
    }
};

}  // namespace

TEST_F(FriendWindowTest, FriendWindow_ListsShowNameLevelAndValueInTheirColours) {
    FriendWindow* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        int kind;
        unsigned row;
        const char* name;
        // The tag of the row's second label: 3 for friends and 4 for the temporary list. The black
        // list has no value label, which 0 stands for, so the check is skipped there.
        int second;
        const char* value;
        std::vector<int> colour;
        int32_t id;
    } cases[] = {
        {0, 0, "Ann(20级)", 3, "5", {255, 255, 255, 255}, 11}, {0, 1, "Bob(31级)", 3, "6", {247, 213, 76, 255}, 12},
        {1, 0, "Troll(9级)", 0, "", {255, 255, 255, 255}, 21}, {1, 1, "Gone(8级)", 0, "", {255, 233, 180, 255}, 22},
        {2, 0, "Met(5级)", 4, "70", {247, 213, 76, 255}, 31},  {2, 1, "Seen(6级)", 4, "80", {255, 255, 255, 255}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WyEngine::WyListBox* box = w->listOf(c.kind);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->itemCount(), 2u);
        WyNode* row = box->itemAt(c.row);
        EXPECT_EQ(labelText(row, FriendWindow::kRowName), c.name);
        EXPECT_EQ(colourOf(row, FriendWindow::kRowName), c.colour);
        if (c.second) {
            EXPECT_EQ(labelText(row, c.second), c.value);
            EXPECT_EQ(colourOf(row, c.second), c.colour);
        }
        void* data = nullptr;
        unsigned size = 0;
        row->getScriptContent(&data, size);
        // A row carries its id and its list as eight raw bytes. The size is checked before they
        // are copied into the struct, and a selection can then be traced back to its entry.
        ASSERT_EQ(size, 8u);
        FriendRowContent content;
        std::memcpy(&content, data, sizeof content);
        EXPECT_EQ(content.id, c.id);
        EXPECT_EQ(content.kind, c.kind);
    }
}

TEST_F(FriendWindowTest, FriendWindow_RowTextIsCutOnACharacterWithin127Bytes) {
    __Friend_info__ info;
    info.level = 65535;
    std::string name;
    for (int i = 0; i < 100; ++i) name += "名";  // 300 bytes
    // The markup in front is ten bytes long. With the 127-byte limit, 39 characters of three bytes
    // fit behind it: 10 + 117 = 127.
    info.name = "*1#(7,1,1)" + name;
    const std::string full =
        TextFormat::format(LanguageTextParser::getSingleton()->valueOfKey("%s(lv %d)"), {info.name, info.level});
    const std::string shown = FriendWindow::rowText(info);
    ASSERT_GT(full.size(), 127u);
    EXPECT_LE(shown.size(), 127u);
    // A cut before a three-byte character loses at most two bytes, so a shorter text would mean
    // that more was dropped than needed.
    EXPECT_GE(shown.size(), 125u);
    EXPECT_EQ(full.compare(0, shown.size(), shown), 0);                      // a label shows markup as it stands
    EXPECT_NE(static_cast<unsigned char>(full[shown.size()]) & 0xC0, 0x80);  // cut before a character
}

TEST_F(FriendWindowTest, FriendWindow_SelectionOpensTheListsPanelWithItsButtonsInPlace) {
    FriendWindow* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        int kind;
        int panelTag;
        unsigned buttons;
    } cases[] = {
        {0, FriendWindow::kFriendPanel, 6}, {1, FriendWindow::kBlackPanel, 4}, {2, FriendWindow::kTempPanel, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Row 1 is the second entry, so a panel that fell back on the first entry would not go
        // unnoticed in the requests tested further down.
        tapRow(c.kind, 1);
        WyNode* p = panel(c.panelTag);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(w->getPanelList(), c.kind);
        // The selection is also passed to the team system, which must hold the same player as the
        // window.
        EXPECT_EQ(team->selectedPlayerId, w->getSelectedId());
        auto* name = dynamic_cast<WyLabel*>(p->getChildByTag(FriendWindow::kPanelName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getIsVisible(), c.kind == 0);
        const std::vector<WyEngine::WyButton*> buttons = buttonsOf(p);
        ASSERT_EQ(buttons.size(), c.buttons);
        // Two columns 10 apart around the middle; rows from the (height - 30) / 2 line.
        const scene2d::Size ps = getNodeContentSize(p);
        const scene2d::Size bs = getNodeContentSize(buttons[0]);
        // The friend panel uses the exact middle, while the other two drop the fraction. The
        // expected places have to follow that difference.
        const float cx = c.kind == 0 ? ps.width / 2 : std::trunc(ps.width / 2);
        const float cy = (ps.height - 30) / 2;
        for (unsigned i = 0; i < buttons.size(); ++i) {
            const scene2d::Point at = getNodePostion(buttons[i]);
            // Even buttons form the left column and end 5 before the middle; odd ones start 5
            // after it. The position is a button's left edge, hence the width taken off on the
            // left.
            EXPECT_FLOAT_EQ(at.x, i % 2 == 0 ? cx - 5 - bs.width : cx + 5) << i;
            const unsigned r = i / 2;
            // Take a panel 230 high with buttons 40 high: cy is 100. The friend panel's three rows
            // are at 123, 83 and 43, one button height apart. The other panels have two rows, at
            // 103 and 57, which leaves a gap of 6 between them.
            const float y = c.kind == 0 ? std::trunc(cy) + bs.height / 2 + 3 - float(r) * bs.height
                                        : (r == 0 ? cy + 3 : cy - 3 - bs.height);
            EXPECT_FLOAT_EQ(at.y, y) << i;
        }
        // Only one of the three panels is open, so two of these calls find nothing and must do no
        // harm. The open one has to go before the next case, as it would take the tap meant for
        // the list.
        w->reomveFriendInfo();
        w->reomveBlackInfo();
        w->reomveTempInfo();
        EXPECT_EQ(panel(c.panelTag), nullptr);
    }
}

TEST_F(FriendWindowTest, FriendWindow_PanelButtonsSendTheirRequests) {
    FriendWindow* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        // The button is counted from 0 in the order of adding, and the id after it is the message
        // number. Row 1 is tapped in every case, so the requests carry the ids 12, 22 and 32.
        int kind;
        unsigned button;
        uint16_t id;
        std::vector<std::string> fields;
        int gonePanel;
    } cases[] = {
        {0, 3, 1019, {"i16:4", "u8:0", "i32:12"}, FriendWindow::kFriendPanel},
        {0, 4, 1019, {"i16:5", "u8:0", "i32:12", "str:"}, FriendWindow::kFriendPanel},
        {0, 5, 1023, {"i16:2", "i32:12"}, FriendWindow::kFriendPanel},
        {1, 2, 1019, {"i16:6", "u8:0", "i32:22"}, FriendWindow::kBlackPanel},
        {1, 3, 1019, {"i16:1", "i32:22", "str:"}, FriendWindow::kBlackPanel},
        {2, 2, 1019, {"i16:1", "i32:32", "str:"}, FriendWindow::kTempPanel},
        {2, 3, 1019, {"i16:12", "u8:0", "i32:32"}, FriendWindow::kTempPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.button));
        tapRow(c.kind, 1);
        WyNode* p = panel(c.gonePanel);
        ASSERT_NE(p, nullptr);
        // Cleared after the row has been tapped, so that only what the button sends is compared.
        WyNetProbe::clear();
        tapNode(buttonsOf(p)[c.button]);
        EXPECT_EQ(sent(c.id), (std::vector<std::vector<std::string>>{c.fields}));
        EXPECT_EQ(panel(c.gonePanel), nullptr);
        // Takes away a busy display the request may have left, before the next case taps a row.
        closeBusy();
    }
    // After a temporary panel, "Chat Private" on a friend panel talks to that friend.
    ChatNames* chat = pushChatNames();
    // Opens the panel of Met, id 31, first. A button that kept using this earlier selection would
    // give the chat window "Met" instead of the expected "Ann".
    tapRow(2, 0);
    w->showFriendInfo(11);  // the temporary panel above would take a tap on the list
    ASSERT_NE(panel(FriendWindow::kFriendPanel), nullptr);
    tapNode(buttonsOf(panel(FriendWindow::kFriendPanel))[0]);
    EXPECT_EQ(panel(FriendWindow::kFriendPanel), nullptr);
    EXPECT_EQ(panel(FriendWindow::kTempPanel), nullptr);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->names, (std::vector<std::string>{"Ann"}));

    // "Send email" hands the name to the mail system and closes the window.
    removeCurentSceneWindowController(ChatNames::kChatWindowTag);
    scene2d::test::advance(1.0f, 0.1f);
    scene2d::test::tick(0);
    tapRow(0, 1);
    tapNode(buttonsOf(panel(FriendWindow::kFriendPanel))[2]);
    // Only the last call is compared, because opening the window has already recorded calls of its
    // own.
    EXPECT_EQ(MailSystem::getSingleton()->record().calls().back(), "showSendMailToPlayer Bob");
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(window(), nullptr);
}

// One entry is picked from each list, always with context 7. The tap must go to the picker, end
// the waiting state and close the window, in place of leaving the player on an info panel.
TEST_F(FriendWindowTest, FriendWindow_ThePickerGetsTheEntryAndTheWindowCloses) {
    struct Case {
        int kind;
        unsigned row;
        const char* pick;
    } cases[] = {{1, 0, "21 Troll 7"}, {0, 1, "12 Bob 7"}, {2, 0, "31 Met 7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        Picker picker;
        friends->showWithDelegate(&picker, 7);
        scene2d::test::advance(1.0f, 0.1f);
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(window()->pages()->selectedPageIndex(), 1);
        tapRow(c.kind, c.row);
        EXPECT_EQ(picker.picks, (std::vector<std::string>{c.pick}));
        EXPECT_FALSE(friends->isOtherAction());
        // The window is looked for only after its closing has had a second to run.
        scene2d::test::advance(1.0f, 0.1f);
        EXPECT_EQ(window(), nullptr);
    }
}

TEST_F(FriendWindowTest, FriendWindow_ClosingWithoutAChoiceForgetsThePicker) {
    // Opened as a picker, closed without a choice, the picker gone, reopened: a row reaches nothing freed.
    {
        // Held by pointer so that the test decides when the picker is destroyed, which has to be
        // after the window has closed.
        auto picker = std::make_unique<Picker>();
        friends->showWithDelegate(picker.get(), 3);
        scene2d::test::advance(1.0f, 0.1f);
        ASSERT_NE(window(), nullptr);
        removeCurentSceneWindowController(FriendWindow::kWindowTag);
        scene2d::test::advance(1.0f, 0.1f);
        // Checked while the picker still exists. Its destructor withdraws it too, so a check after
        // the reset would pass even if closing the window had forgotten nothing.
        EXPECT_FALSE(friends->isOtherAction());
        picker.reset();
    }
    FriendWindow* w = open();
    ASSERT_NE(w, nullptr);
    tapRow(0, 0);
    // With no picker waiting, the same tap opens the info panel again and leaves the window in
    // place.
    EXPECT_NE(panel(FriendWindow::kFriendPanel), nullptr);
    EXPECT_EQ(window(), w);
    // "Chat Private" while a picker waits closes the window.
    Picker waiting;
    // The window is already open with a friend panel on it. The call only turns it into a picker,
    // and the panel's buttons stay within reach.
    friends->showWithDelegate(&waiting, 1);
    tapNode(buttonsOf(panel(FriendWindow::kFriendPanel))[0]);
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(window(), nullptr);
    // Starting a chat is not a choice: the window closes and the picker is dropped without being
    // called.
    EXPECT_TRUE(waiting.picks.empty());
    EXPECT_FALSE(friends->isOtherAction());
}

TEST_F(FriendWindowTest, FriendWindow_TheFifthTabAsksTheServerAndLeavesPageZero) {
    WyMsgRecive::guideValue = 13;
    FriendWindow* w = open();
    ASSERT_NE(w, nullptr);
    tapNode(w->pages()->getTabWithIndex(FriendWindow::kRequestPage));
    EXPECT_EQ(sent(1107), (std::vector<std::vector<std::string>>{{"i16:106"}}));
    // The tab acts as a button and not as a page: it sends its request, and the selection is on
    // page 0 instead of on the tab tapped.
    EXPECT_EQ(w->pages()->selectedPageIndex(), 0);
    // The value is static and would otherwise outlive this test.
    WyMsgRecive::guideValue = -1;
}

TEST_F(FriendWindowTest, FriendWindow_TheAddFriendDialogSendsTheTypedName) {
    FriendWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->selectPage(1);
    scene2d::test::tick(0);
    // The path is resolved from the window's root. The button lies on the friend page, so that
    // page must be selected and have had a frame before the tap.
    tapNode(UIEditorParser::getSingleton()->getNodeByID("1-201-2", w->getRoot()));
    auto* dialog = dynamic_cast<ConfirmationEditUI*>(sceneNode("2004-204"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getEdit()->getMaxCharCount(), 20u);
    // The tap gives the edit field the input focus; the typed text goes to whichever field has it.
    tapNode(dialog->getEdit());
    scene2d::test::typeText("凯特");
    tapNode(dialog->getSureButton());
    // Id 0 with a name is the add-by-name form of the request, the counterpart of a panel button
    // that sends an id and an empty name.
    EXPECT_EQ(sent(1019), (std::vector<std::vector<std::string>>{{"i16:1", "i32:0", "str:凯特"}}));
    EXPECT_EQ(sceneNode("2004-204"), nullptr);
}

TEST_F(FriendWindowTest, FriendWindow_ListMessagesRebuildTheOpenLists) {
    FriendWindow* w = open();
    ASSERT_NE(w, nullptr);
    inject(1019, join({"i16:7", "u8:1"}, {entryOf(13, "Cat", true, 1, 0)}));
    // Cat joins Ann and Bob: a friends message adds to the list and does not replace it.
    EXPECT_EQ(w->listOf(0)->itemCount(), 3u);
    inject(1019, {"i16:6", "i32:21"});
    EXPECT_EQ(w->listOf(1)->itemCount(), 1u);
    EXPECT_EQ(labelText(w->listOf(1)->itemAt(0), FriendWindow::kRowName), "Gone(8级)");
    inject(1019, {"i16:12", "i32:99"});
    // No temporary entry has id 99. The list is built again from unchanged data and must still
    // show both rows, neither emptied nor doubled.
    EXPECT_EQ(w->listOf(2)->itemCount(), 2u);
}
