// The mail system and its windows on a running game scene: pages asked by rows shown, lists without
// repeated ids, deletes and attachments, the read window's player text, the write window's send
// record, body limit and receiver popup, cut records, and the windows going with the system.
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/MailWindow.h"
#include "SocialTestSupport.h"
#include "WidgetsTestSupport.h"
#include "World/TextParser.h"
#include "scene2d/MessageBox.h"
#include "scene2d/Testing.h"

using namespace socialtest;

namespace {

// Drives the mail system from the server side: a test injects a 1500 record as a list of typed
// text fields, then reads the windows by node path and compares the requests that WyNetProbe
// caught. The first field of a record picks the action: 2 a page of a list, 3 one mail, 4 a
// delete, 5 an attachment received, and the helpers here build the first two. The fixture gives a
// test its own MailSystem and purges it afterwards, which takes the mail windows along. Setup
// steps send requests of their own, so the probe is cleared right before the act whose request is
// checked.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// One list entry is four fields in this order, and page() splices them unchanged behind its
// header. The id is the part the rest hangs on: rows carry it, repeats are recognised by it and
// deletes name it.
std::vector<std::string> mailEntry(int id, const std::string& first, const std::string& second = "2026-12-28") {
    return {"i32:" + std::to_string(id), "u8:0", "str:" + first, "str:" + second};
}

// A page of the kind with mails first..first+count-1.
std::vector<std::string> page(int kind, int total, int first, int count) {
    // The total is the size of the whole list on the server, the count only the entries in this
    // record: page(0, 20, 1, 9) announces 20 mails and brings 9.
    std::vector<std::string> out = {"i16:2", "u8:" + std::to_string(kind), "i16:" + std::to_string(total),
                                    "u8:" + std::to_string(count)};
    // Ids run upward from first, so page(1, 3, 50, 3) brings mails 50, 51 and 52. A count of 0
    // leaves just the header, which is still a valid page.
    for (int id = first; id < first + count; ++id) {
        const auto e = mailEntry(id, "mail " + std::to_string(id));
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

// Builds the record that opens the read window. A nonzero attachment sets both the id field and
// the name "Potion x2"; with 0 the name stays empty. The field order matters to the cut record
// test, which keeps the first six fields and so ends right after the body.
std::vector<std::string> detail(int id, const std::string& sender, const std::string& body, int attachment = 0) {
    return {"i16:3",
            "i32:" + std::to_string(id),
            "i32:0",
            "str:" + sender,
            "str:",
            "str:" + body,
            "u8:0",
            "i32:" + std::to_string(attachment),
            "str:" + std::string(attachment ? "Potion x2" : ""),
            "u32:0",
            "i16:2",
            "u32:0",
            "u32:0"};
}

// Looks the list up anew at each call, since the windows are removed and rebuilt within a test.
// The result is null while the list window is closed.
WyEngine::WyListBox* listBox() { return dynamic_cast<WyEngine::WyListBox*>(MailWindow::node("2009-1")); }

std::string labelText(WyEngine::WyNode* root, const char* path) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(path, root));
    return label ? label->getText() : "<none>";
}

class MailTest : public SocialTest {
protected:
    // The base scene has to stand before the mail system is fetched. The record of shown message
    // boxes is static and outlives a test, so without the clear the checks for exactly one box
    // would count boxes from earlier tests.
    void SetUp() override {
        SocialTest::SetUp();
        mail = MailSystem::getSingleton();
        scene2d::MessageBox::clearShown();
        // The map is not loaded: its loading window would take every tap.
        f.scene()->getUINode()->removeChildByTag(1024, true);
    }
    void TearDown() override { MailSystem::purgeSingleton(); }

    // Borrowed from the singleton: after purgeSingleton() it dangles and must be fetched again, as
    // the paging test does for each case.
    MailSystem* mail = nullptr;
};

}  // namespace

// The page asked for is rows / 9 + 1 in whole numbers: 8 rows give 0 + 1 = 1, 9 rows give 2 and 18
// give 3. Once the rows reach the total, as with 20 of 20, no request goes out.
TEST_F(MailTest, Mail_TheNextPageFollowsTheRowsShown) {
    struct Case {
        int rows, total;
        int page;  // 0: nothing asked
    };
    // A total of 0 counts as one page of 9.
    const Case cases[] = {{0, 20, 1}, {8, 20, 1}, {9, 20, 2}, {18, 20, 3}, {20, 20, 0}, {0, 0, 1}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " of " + std::to_string(c.total));
        // A fresh system per case, because ids kept from the case before would be taken for
        // repeats and their rows left out.
        MailSystem::purgeSingleton();
        mail = MailSystem::getSingleton();
        // The list window with the rows the case shows; pages of at most 9 each.
        for (int shown = 0; shown < c.rows || shown == 0; shown += 9) {
            // For 20 rows this runs three times, with mails 1 to 9, 10 to 18 and 19 to 20. For 0
            // rows it still runs once, with an empty page, because the list window has to be open
            // before it can be scrolled.
            inject(1500, page(0, c.total, shown + 1, std::min(9, c.rows - shown)));
            if (c.rows == 0) break;
        }
        ASSERT_NE(listBox(), nullptr);
        // The page number is worked out from the rows, so a wrong row count here would make the
        // check below meaningless.
        ASSERT_EQ(listBox()->itemCount(), unsigned(c.rows));
        WyNetProbe::clear();
        // Calls the list's scroll callback directly, so no real scrolling is needed to reach the
        // end.
        mail->getMailWindow()->onListBoxScrollToEnd(listBox());
        if (c.page == 0) {
            EXPECT_TRUE(sent(1500).empty());
        } else {
            EXPECT_EQ(
                sent(1500),
                (std::vector<std::vector<std::string>>{{"i16:2", "u8:0", "u8:" + std::to_string(c.page), "u8:9"}}));
            EXPECT_TRUE(busyShown());
        }
        closeBusy();
        MailWindow::removeWindows();
    }
}

TEST_F(MailTest, Mail_APageAgainAddsNoRowAndAnAnswerClosesTheBusyIndicator) {
    // Raises the busy indicator that the first page has to take down.
    mail->sendQueryMailList(1, 0);
    EXPECT_TRUE(busyShown());
    inject(1500, page(0, 20, 1, 9));
    EXPECT_FALSE(busyShown());
    // The same nine ids once more: list and rows stay at 9 and do not grow to 18.
    inject(1500, page(0, 20, 1, 9));
    EXPECT_EQ(mail->getMailList(0).size(), 9u);
    EXPECT_EQ(listBox()->itemCount(), 9u);
    // The count is the total the server announced, 20, and not the 9 mails held so far.
    EXPECT_EQ(mail->getMailCount(0), 20);
    // Rows carry their mail's id: a tap on the fourth asks for mail 4.
    WyNetProbe::clear();
    // Index 3 is the fourth row, and as the page began at id 1 it carries mail 4.
    tapNode(listBox()->itemAt(3));
    EXPECT_EQ(sent(1500), (std::vector<std::vector<std::string>>{{"i16:3", "i32:4"}}));
    // An award page goes to its own list; the open player list gets no row of it.
    inject(1500, page(1, 3, 50, 3));
    EXPECT_EQ(mail->getMailList(1).size(), 3u);
    EXPECT_EQ(listBox()->itemCount(), 9u);
    EXPECT_EQ(mail->getMailCount(1), 3);
    EXPECT_EQ(mail->getMailCount(2), 0);
}

TEST_F(MailTest, Mail_ADeleteDropsTheRowLowersTheTotalAndAsksByTheRowsLeft) {
    inject(1500, page(0, 20, 1, 9));
    WyNetProbe::clear();
    // The server's confirmation, and not the player's tap, removes the mail. The row has to go
    // before the next page is worked out: 8 / 9 + 1 asks for page 1, while a count of 9 would ask
    // for page 2 and miss the mail that moved up into the first page.
    inject(1500, {"i16:4", "i32:5"});
    EXPECT_EQ(mail->getMailList(0).size(), 8u);
    EXPECT_EQ(mail->getMailCount(0), 19);
    ASSERT_EQ(listBox()->itemCount(), 8u);
    for (unsigned i = 0; i < 8; ++i) {
        int32_t id = 0;
        // Reads the id stored in the row itself, which shows that the right row went and not
        // merely one of the nine.
        ASSERT_TRUE(getScriptContentInt(listBox()->itemAt(i), id));
        EXPECT_NE(id, 5);
    }
    // 8 rows left: page 1 again, which refills the gap.
    EXPECT_EQ(sent(1500), (std::vector<std::vector<std::string>>{{"i16:2", "u8:0", "u8:1", "u8:9"}}));
    // An id in neither list changes nothing.
    WyNetProbe::clear();
    // The total may drop only for a mail that was really held, so an unknown id must neither lower
    // it to 18 nor start a request.
    inject(1500, {"i16:4", "i32:999"});
    EXPECT_EQ(mail->getMailCount(0), 19);
    EXPECT_TRUE(sent(1500).empty());
}

TEST_F(MailTest, Mail_PlayerBodiesLoseForeignLinksAwardBodiesKeepTheirs) {
    const std::string crafted = "#(0,1019004,1,1)Free gift";
    // A detail record has no field for its kind. Mail 70 counts as an award because it is already
    // in the award list; mail 7 is in no list and is treated as a player's mail.
    inject(1500, page(1, 1, 70, 1));
    struct Case {
        int id;
        bool award;
    };
    for (const Case c : {Case{7, false}, Case{70, true}}) {
        SCOPED_TRACE(c.id);
        inject(1500, detail(c.id, "Rook", crafted));
        auto* body = dynamic_cast<WyEngine::WyTextBox*>(MailWindow::node("2011-15"));
        ASSERT_NE(body, nullptr);
        const std::string shown = body->getText();
        if (c.award) {
            // An award body reaches the text box byte for byte, with its link markup.
            EXPECT_EQ(shown, crafted);
        } else {
            // Three views of the same rule: the shown text equals the filter's result, the link's
            // code is gone, and the harmless words around it survive.
            EXPECT_EQ(shown, TextParser::filterPlayerText(crafted.c_str()));
            EXPECT_EQ(shown.find("#(0,1019004"), std::string::npos) << shown;
            EXPECT_NE(shown.find("Free gift"), std::string::npos) << shown;
            // No tap on the shown text sends anything.
            WyNetProbe::clear();
            // Taps whatever buttons the text box made for its content, so a link that slipped
            // through in another form would show up as a request.
            for (WyEngine::WyButton* b : widgets_test::buttonsOf(body->getTextControl())) tapNode(b);
            EXPECT_TRUE(WyNetProbe::sent().empty());
        }
        EXPECT_EQ(labelText(MailWindow::node("2011"), "19-20"), "Rook");
    }
}

TEST_F(MailTest, Mail_TheAttachmentIsReceivedOnceAndTheButtonGoesDead) {
    inject(1500, detail(8, "Shop", "Your reward", 4401));
    WyEngine::WyNode* read = MailWindow::node("2011");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(labelText(read, "10-21"), "Potion x2");
    // The attachment is drawn as a single child of this node, so the child count tells whether it
    // is shown.
    EXPECT_EQ(MailWindow::node("2011-7")->getChildren()->count(), 1);
    WyNetProbe::clear();
    tapNode(MailWindow::node("2011-18"));
    EXPECT_EQ(sent(1500), (std::vector<std::vector<std::string>>{{"i16:5", "i32:8"}}));
    // The tap only asks; this answer clears the attachment. The id, the name and the picture must
    // go together while the window stays open, and the body must still be the filtered text after
    // the refresh.
    inject(1500, {"i16:5", "i32:8"});
    EXPECT_EQ(mail->getOpenMail().attachmentId, 0);
    EXPECT_EQ(labelText(read, "10-21"), "");
    EXPECT_EQ(MailWindow::node("2011-7")->getChildren()->count(), 0);
    EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyTextBox*>(MailWindow::node("2011-15"))->getText()),
              TextParser::filterPlayerText("Your reward"));
    WyNetProbe::clear();
    // With the attachment id at 0 the button has nothing to ask for, so a second tap cannot
    // request the same item twice.
    tapNode(MailWindow::node("2011-18"));
    EXPECT_TRUE(sent(1500).empty());
    // Delete removes the read window and asks the server.
    tapNode(MailWindow::node("2011-17"));
    EXPECT_EQ(sent(1500), (std::vector<std::vector<std::string>>{{"i16:4", "i32:8"}}));
    EXPECT_EQ(MailWindow::node("2011"), nullptr);
}

TEST_F(MailTest, Mail_CutRecordsAddNothingKeepTheOpenMailAndStillCloseTheBusyIndicator) {
    // Mail 3 is opened whole and its window closed, which leaves a known open mail that the broken
    // records below must not overwrite.
    inject(1500, detail(3, "Ann", "first"));
    MailWindow::removeWindows();
    struct Case {
        const char* name;
        std::vector<std::string> fields;
    };
    // The count promises 255 entries, but only three follow. Even those three whole entries must
    // not be added.
    std::vector<std::string> claims = {"i16:2", "u8:0", "i16:20", "u8:255"};
    for (int id : {1, 2, 3}) {
        const auto e = mailEntry(id, "m");
        claims.insert(claims.end(), e.begin(), e.end());
    }
    std::vector<std::string> cutDetail = detail(4, "Bob", "second");
    // Six fields reach through the body and lose the attachment part. The id is 4, the mail asked
    // for in the loop, so the record is refused for its length and not for its id.
    cutDetail.resize(6);
    const Case cases[] = {
        {"page without its count", {"i16:2", "u8:0", "i16:20"}},
        {"count 255 over 3 entries", claims},
        {"page cut in an entry", {"i16:2", "u8:0", "i16:20", "u8:1", "i32:1", "u8:0", "str:x"}},
        {"detail cut after the body", cutDetail},
        {"action only", {"i16:3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the busy indicator up again for each case; otherwise the check that it closed would
        // pass without the record doing anything.
        mail->sendQueryMail(4);
        inject(1500, c.fields);
        EXPECT_FALSE(busyShown());
        EXPECT_TRUE(mail->getMailList(0).empty());
        // No page has been accepted yet, and until then the count reads as one page of 9.
        EXPECT_EQ(mail->getMailCount(0), 9);
        EXPECT_EQ(mail->getOpenMail().id, 3);
        EXPECT_EQ(mail->getOpenMail().sender, "Ann");
        EXPECT_EQ(MailWindow::node("2011"), nullptr);
        EXPECT_EQ(MailWindow::node("2009"), nullptr);
    }
    // Totals as the server gives them; a negative one counts as none.
    inject(1500, {"i16:2", "u8:0", "i16:32767", "u8:0"});
    // The largest value an i16 can carry passes through unchanged.
    EXPECT_EQ(mail->getMailCount(0), 32767);
    inject(1500, {"i16:2", "u8:1", "i16:-1", "u8:0"});
    EXPECT_EQ(mail->getMailCount(1), 0);
    // A new-mail note only sets the flag.
    inject(1500, {"i16:9"});
    EXPECT_TRUE(mail->hasNewMail());
}

TEST_F(MailTest, Mail_TheWriteWindowSendsItsRecordAndEmptiesItsFields) {
    mail->showSendMailToPlayer("Ann");
    auto* receiver = dynamic_cast<WyEngine::WyEdit*>(MailWindow::node("2010-2"));
    auto* body = dynamic_cast<WyEngine::WyTextBox*>(MailWindow::node("2010-15"));
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(receiver->getContentText(), "Ann");
    // The attachment controls are hidden; the two frames are shown.
    for (const char* path : {"2010-5", "2010-10588", "2010-7", "2010-8", "2010-10"})
        EXPECT_FALSE(MailWindow::node(path)->getIsVisible()) << path;
    for (const char* path : {"2010-25", "2010-32"}) {
        auto* frame = dynamic_cast<WyEngine::WyDragNode*>(MailWindow::node(path));
        ASSERT_NE(frame, nullptr);
        // The frames must exist as well as be visible, hence two checks on each node.
        EXPECT_NE(frame->getFrame(), nullptr) << path;
        EXPECT_TRUE(frame->getFrameVisibled());
    }
    // A second open keeps the receiver.
    mail->showSendMailToPlayer("Other");
    // The window is already open, so the second call must not replace a receiver the player may
    // have typed.
    EXPECT_STREQ(receiver->getContentText(), "Ann");

    body->appendTypedText("Hello there");
    WyNetProbe::clear();
    tapNode(MailWindow::node("2010-16"));
    // The record keeps its attachment fields although their controls are hidden: they go out as
    // zeros and an empty string, so the body stays in its place at the end.
    EXPECT_EQ(sent(1500), (std::vector<std::vector<std::string>>{
                              {"i16:1", "u8:1", "str:Ann", "u32:0", "u32:0", "u16:0", "str:", "str:Hello there"}}));
    // Sending raises no busy indicator, and the fields empty at once without waiting for an
    // answer.
    EXPECT_FALSE(busyShown());
    EXPECT_STREQ(receiver->getContentText(), "");
    EXPECT_STREQ(body->getText(), "");
    // Clear empties the receiver.
    receiver->setContentText("Bob");
    tapNode(MailWindow::node("2010-3"));
    EXPECT_STREQ(receiver->getContentText(), "");
}

TEST_F(MailTest, Mail_TheBodyStopsAtAHundredCharactersAndTheSceneLiftsWhileTyping) {
    mail->showSendMailToPlayer("");
    auto* body = dynamic_cast<WyEngine::WyTextBox*>(MailWindow::node("2010-15"));
    ASSERT_NE(body, nullptr);
    MailWindow* window = mail->getMailWindow();
    // The test calls the text box callbacks itself, in the order typing would: begin, insert, end.
    window->onTextBoxBeginInput(body);
    // The scene is moved over time, so half a second has to pass in small steps before it rests at
    // 200, and again after the end call before it is back at 0.
    scene2d::test::advance(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(f.scene()->getPosition().y, 200.0f);
    // The return value says whether the insert is allowed. At 0 characters it is; once the body
    // holds 100, one more is refused and a single message box explains it.
    EXPECT_TRUE(window->onTextBoxInsertText(body, "a", 1));
    body->appendTypedText(std::string(100, 'x').c_str());
    EXPECT_FALSE(window->onTextBoxInsertText(body, "a", 1));
    ASSERT_EQ(scene2d::MessageBox::shown().size(), 1u);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].text, text("input out of max character count!!!"));
    EXPECT_EQ(scene2d::MessageBox::shown()[0].title, "");
    window->onTextBoxEndInput(body);
    scene2d::test::advance(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(f.scene()->getPosition().y, 0.0f);
}

TEST_F(MailTest, Mail_TheReceiverPopupListsFriendsByTheirPlaceInTheCopy) {
    mail->showSendMailToPlayer("");
    MailWindow* window = mail->getMailWindow();
    // With no friends known the button shows a message box and opens no popup.
    tapNode(MailWindow::node("2010-4"));
    EXPECT_EQ(MailWindow::node("600"), nullptr);
    ASSERT_EQ(scene2d::MessageBox::shown().size(), 1u);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].text, text("nin zanshi hai meiyou haoyou"));

    // Fills the friend list the way the server does, so the next tap has two names to show.
    inject(1019, join({"i16:7", "u8:2"}, {entry(7001, "艾米"), entry(7002, "鲍勃")}));
    tapNode(MailWindow::node("2010-4"));
    auto* rows = dynamic_cast<WyEngine::WyListBox*>(MailWindow::node("600-1"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->itemCount(), 2u);
    EXPECT_EQ(labelText(rows->itemAt(1), "20"), "鲍勃");
    // A row naming a place outside the copy does nothing.
    const int32_t stray = 5;
    // A row stores its place in the popup's own copy of the friends. Place 5 in a copy of two must
    // be refused before it is used as an index, and the popup stays open.
    rows->itemAt(0)->setScriptContent(&stray, sizeof stray);
    window->onListBoxItemSelected(rows, rows->itemAt(0), 0);
    EXPECT_NE(MailWindow::node("600"), nullptr);
    // A valid row does both things: it closes the popup and writes the name at that place into the
    // receiver.
    tapNode(rows->itemAt(1));
    EXPECT_EQ(MailWindow::node("600"), nullptr);
    EXPECT_STREQ(dynamic_cast<WyEngine::WyEdit*>(MailWindow::node("2010-2"))->getContentText(), "鲍勃");
    // The friend picker fills the receiver too.
    __Friend_info__ picked;
    picked.name = "艾米";
    // The pointer is to a local, so the name has to be taken during this call.
    window->onSelectFirend(&picked, 0);
    EXPECT_STREQ(dynamic_cast<WyEngine::WyEdit*>(MailWindow::node("2010-2"))->getContentText(), "艾米");
}

TEST_F(MailTest, Mail_ReplyAddressesTheSenderUnlessAWriteWindowIsOpen) {
    inject(1500, detail(3, "Ann", "hi"));
    tapNode(MailWindow::node("2011-16"));
    EXPECT_STREQ(dynamic_cast<WyEngine::WyEdit*>(MailWindow::node("2010-2"))->getContentText(), "Ann");
    inject(1500, detail(4, "Bob", "hey"));
    // The write window from the first reply is still open, so this reply to Bob must leave Ann as
    // the receiver.
    tapNode(MailWindow::node("2011-16"));
    EXPECT_STREQ(dynamic_cast<WyEngine::WyEdit*>(MailWindow::node("2010-2"))->getContentText(), "Ann");
}

TEST_F(MailTest, Mail_TheMenuInTheFriendWindowHasFiveRowsAndItsEntriesAct) {
    friends->show();
    // The menu lives in the friend window, not in a mail window, so it is found through that
    // window's controller and not through MailWindow::node.
    WyEngine::WyWindowController* society = getCurentSceneWindowController(FriendSystem::kFriendWindowTag);
    ASSERT_NE(society, nullptr);
    // The friend window's mail page: multipage 1, page 2008, list 1.
    WyEngine::WyNode* page = UIEditorParser::getSingleton()->getNodeByID("1-2008", society->getWindow());
    ASSERT_NE(page, nullptr);
    mail->showMailMainWindow();
    auto* menu = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1", page));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->itemCount(), 5u);
    const char* firsts[] = {"Send Box", "Connect Player", "Recv Box", "Player Emails", "Task AwardEmail"};
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(labelText(menu->itemAt(i), "10"), text(firsts[i])) << i;
    EXPECT_EQ(labelText(menu->itemAt(1), "11"), text("Write Email"));

    MailWindow* window = mail->getMailWindow();
    WyNetProbe::clear();
    // Rows 0 and 2 are headings of the menu: selecting them must neither send a request nor open a
    // window.
    window->onListBoxItemSelected(menu, menu->itemAt(0), 0);
    window->onListBoxItemSelected(menu, menu->itemAt(2), 2);
    EXPECT_TRUE(sent(1500).empty());
    EXPECT_EQ(MailWindow::node("2010"), nullptr);
    // Rows 3 and 4 ask for page 1 of kinds 0 and 1. The busy indicator is closed after each so
    // that neither request leaves it standing.
    window->onListBoxItemSelected(menu, menu->itemAt(3), 3);
    closeBusy();
    window->onListBoxItemSelected(menu, menu->itemAt(4), 4);
    closeBusy();
    EXPECT_EQ(sent(1500), (std::vector<std::vector<std::string>>{{"i16:2", "u8:0", "u8:1", "u8:9"},
                                                                 {"i16:2", "u8:1", "u8:1", "u8:9"}}));
    window->onListBoxItemSelected(menu, menu->itemAt(1), 1);
    EXPECT_NE(MailWindow::node("2010"), nullptr);
}

TEST_F(MailTest, Mail_TheWindowsGoWithTheSystem) {
    inject(1500, page(0, 20, 1, 2));
    inject(1500, detail(1, "Ann", "hi"));
    inject(1019, join({"i16:7", "u8:1"}, {entry(7001, "艾米")}));
    mail->showSendMailToPlayer("");
    mail->getMailWindow()->openFriendList();
    // The four windows are first shown to be open; without this the null checks after the purge
    // would prove nothing.
    for (const char* tag : {"2009", "2010", "2011", "600"}) EXPECT_NE(MailWindow::node(tag), nullptr) << tag;
    // The write window's picker waits on the mail window.
    friends->showWithDelegate(mail->getMailWindow());
    EXPECT_TRUE(friends->isOtherAction());
    MailSystem::purgeSingleton();
    for (const char* tag : {"2009", "2010", "2011", "600"}) EXPECT_EQ(MailWindow::node(tag), nullptr) << tag;
    // The picker held the mail window as its delegate. It has to let go with the purge, or a later
    // choice would call into a window that is gone.
    EXPECT_FALSE(friends->isOtherAction());
    // 1500 has no route any more.
    inject(1500, page(0, 20, 1, 2));
    // A handler left behind by the purge would have opened the list window again for this page.
    EXPECT_EQ(MailWindow::node("2009"), nullptr);
}
