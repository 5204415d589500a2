// Over a real loopback connection the dev server plays the mail, settings and role info scenarios on
// a running game scene with the hero on it: mail (two pages, a player's crafted link shown as plain
// text, the attachment and delete answers, a written mail), settings (the switches, a line change,
// a line to GM typed in the chat window its button opens and the role deletion only after the right
// password), role_info (three currencies, three
// attributes, the gold shortcut) and mail_role_malformed (cut and odd records change nothing).
#include <nlohmann/json.hpp>

#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyTextBox.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "Social/MailWindow.h"
#include "Social/RoleInfoWindow.h"
#include "Social/SystemSetUI.h"
#include "SocialTestSupport.h"
#include "WidgetsTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/StringList.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"
#include "scene2d/TextInput.h"

using namespace socialtest;

namespace {

// Collects the messages with this id from the server's event log, in order of arrival. The lookups
// have defaults, so events without these keys are passed over and do not throw.
std::vector<nlohmann::json> received(const devserver::DevServer& server, int id) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "received" && ev.value("id", 0) == id) out.push_back(ev);
    return out;
}

// The server logs this event when a request differs from what the scenario expects. The waits
// below look for it so that a wrong request ends them early.
bool mismatched(const devserver::DevServer& server) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "mismatch") return true;
    return false;
}

std::string labelAt(WyEngine::WyNode* root, const char* path) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(path, root));
    return label ? label->getText() : "<none>";
}

// Looked up afresh on every call and null until the list exists, so waits test it before they
// count rows.
WyEngine::WyListBox* mailList() { return dynamic_cast<WyEngine::WyListBox*>(MailWindow::node("2009-1")); }

class MailScenario : public ::testing::Test {
protected:
    void SetUp() override {
        f.runGameScene();
        hero = f.placeHero(600, 600);
        hero->userInfo()->idLookface = 100101;
        f.scene()->getUINode()->removeChildByTag(1024, true);
        // The friend system and the message receiver are set up before a connection is opened, so
        // that they are ready for the first messages.
        FriendSystem::getSingleton()->init();
        WyMsgRecive::getSingleton()->init();
        mail = MailSystem::getSingleton();
        WyMsgRecive::guideValue = -1;
    }
    void TearDown() override {
        // The connection stops first, then the server, and only then is the mail system purged. In
        // another order a late message could arrive for a system that is already gone.
        WyDataTransThread::getInstance()->stop();
        server.stop();
        MailSystem::purgeSingleton();
        // The password and the server line are globals that the settings test changes, so they are
        // put back for the tests that follow.
        m_loginInfo.password = "";
        MapLayer::serverLine = 0;
    }

    ::testing::AssertionResult play(const char* name) {
        std::string error;
        const std::string path = std::string(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/") + name + ".json";
        // Zero leaves the choice of a free port to the system, so test runs side by side do not
        // collide. The real number is read back from gamePort() afterwards.
        if (!server.loadFile(path, &error) || !server.start(0, 0, &error))
            return ::testing::AssertionFailure() << error;
        WyDataTransThread* conn = WyDataTransThread::getInstance();
        conn->setParams("127.0.0.1", server.gamePort());
        conn->run();
        // Each scenario opens with a new-mail note: once it is here, requests reach the server.
        if (!scene2d::test::pumpUntil([&] { return mail->hasNewMail() || mismatched(server); }))
            return ::testing::AssertionFailure() << "no connection";
        return ::testing::AssertionSuccess();
    }
    // Waits until the server has received count messages with this id since its start; the number
    // is a running total, not the count since the last call. A mismatch ends the wait at once and
    // gives false.
    bool heard(int id, size_t count) {
        return scene2d::test::pumpUntil([&] { return received(server, id).size() >= count || mismatched(server); }) &&
               !mismatched(server);
    }

    maptest::MapFixture f;
    Hero* hero = nullptr;
    MailSystem* mail = nullptr;
    devserver::DevServer server;
};

}  // namespace

TEST_F(MailScenario, Mail_OverLoopbackPagesTheLinkTheAnswersAndAWrittenMail) {
    ASSERT_TRUE(play("mail"));
    mail->getMailWindow()->requestMailList(0);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return mailList() && mailList()->itemCount() == 9; }));
    // The server reports 20 mails in all, while only the 9 of the first page have been fetched.
    EXPECT_EQ(mail->getMailCount(0), 20);
    // Scrolled to its end, the list asks for page 2.
    mail->getMailWindow()->onListBoxScrollToEnd(mailList());
    // The second page is added below the first, 9 + 9 = 18, and does not replace it.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return mailList()->itemCount() == 18; }));
    // Rows count from 0, so this is the eighteenth. With mail 101 in the first row it is mail 118.
    EXPECT_EQ(labelAt(mailList()->itemAt(17), "10"), "来信 118");

    // The fifth row is mail 105: its player body shows the crafted link as plain text.
    mail->getMailWindow()->onListBoxItemSelected(mailList(), mailList()->itemAt(4), 4);
    // The body is fetched from the server, so the read window opens only once the answer is there.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return MailWindow::node("2011") != nullptr; }));
    auto* body = dynamic_cast<WyEngine::WyTextBox*>(MailWindow::node("2011-15"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(body->getText()).find("#(0,1019004"), std::string::npos) << body->getText();
    // Presses whatever buttons the body text contains. If the crafted markup had become a link,
    // its press would send a friend request, and the check below would find it.
    for (WyEngine::WyButton* b : widgets_test::buttonsOf(body->getTextControl())) tapNode(b);
    scene2d::test::advance(0.2f, 0.1f);
    EXPECT_TRUE(received(server, 1019).empty());

    // Receive, then delete: the read window follows both answers.
    mail->getMailWindow()->onClickReceive(nullptr);
    // The attachment is cleared by the server's answer and not by the click, hence the wait.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return mail->getOpenMail().attachmentId == 0; }));
    EXPECT_EQ(labelAt(MailWindow::node("2011"), "10-21"), "");
    mail->getMailWindow()->onClickRefuse(nullptr);
    // The window closes straight away, while the mail leaves the list only when the server
    // confirms the deletion.
    EXPECT_EQ(MailWindow::node("2011"), nullptr);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return mail->getMailCount(0) == 19; }));
    // One row fewer than the 18 loaded, just as the total drops from 20 to 19.
    EXPECT_EQ(mailList()->itemCount(), 17u);
    // The page asked again after the delete brings nothing new.
    ASSERT_TRUE(heard(1500, 6));
    scene2d::test::advance(0.2f, 0.1f);
    EXPECT_EQ(mailList()->itemCount(), 17u);

    mail->showSendMailToPlayer("Ann");
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(MailWindow::node("2010-15"));
    ASSERT_NE(text, nullptr);
    text->appendTypedText("Hello Ann");
    mail->getMailWindow()->onClickSend(nullptr);
    // The count is a total. The six before it are the two list pages, the opened mail, the
    // attachment, the deletion and the page asked for again, and the written mail is the seventh.
    ASSERT_TRUE(heard(1500, 7));
}

TEST_F(MailScenario, Settings_OverLoopbackTheSwitchesALineALineToGMAndTheRightPasswordOnly) {
    // A fresh chat memory: the line goes out in the default colour.
    if (ChatDataCache::_singleton) ChatDataCache::_singleton->release();
    // The pointer must be cleared after the release, or the next user would get the freed object
    // instead of a new one.
    ChatDataCache::_singleton = nullptr;
    m_loginInfo.password = "secret";
    hero->userInfo()->ucMaxLine = 3;
    MapLayer::serverLine = 1;
    ASSERT_TRUE(play("settings"));
    auto* window = dynamic_cast<SystemSetUI*>(ControllerFactory::getSingleton()->generateControllerByTag(3230));
    ASSERT_NE(window, nullptr);
    pushWindowControllerToCurentScene(window);
    window->onSetAdvancedBtnClick(nullptr);
    // Finds a setting's row by its tag, not its position, and returns the button at the path
    // inside that row. The result is null when no row has the tag.
    auto half = [&](int kind, const char* path) {
        WyEngine::WyListBox* list = window->getSettingsList();
        for (unsigned i = 0; i < list->itemCount(); ++i)
            if (list->itemAt(i)->getTag() == kind)
                return dynamic_cast<WyEngine::WyButton*>(
                    UIEditorParser::getSingleton()->getNodeByID(path, list->itemAt(i)));
        return static_cast<WyEngine::WyButton*>(nullptr);
    };
    window->setPkModel(half(1, "3"));
    ASSERT_TRUE(heard(1157, 1));
    window->setTeamModel(half(2, "3"));
    ASSERT_TRUE(heard(1023, 1));
    // The line list's second entry (line 3) by a tap, which also takes the list away.
    window->onChangeLineBtnClick(nullptr);
    ASSERT_NE(window->getLineList(), nullptr);
    std::vector<WyEngine::WyButton*> entries;
    // The list also contains buttons that are not entries. Only those carrying an entry label are
    // kept.
    for (WyEngine::WyButton* b : widgets_test::buttonsOf(window->getLineList()))
        if (b->getChildByTag(StringList::kEntryLabelTag)) entries.push_back(b);
    ASSERT_EQ(entries.size(), 2u);
    tapNode(entries[1]);
    ASSERT_TRUE(heard(1702, 1));
    // The window still holds the list after the tap, so its parent can be asked for; a null parent
    // means it is off the screen.
    EXPECT_EQ(window->getLineList()->getParent(), nullptr);

    // The GM button opens the chat window on the private page towards "GM"; the typed line goes out.
    tapNode(UIEditorParser::getSingleton()->getNodeByID("8", window->getWindow()));
    scene2d::test::tick(1.0f);
    scene2d::test::tick(1.0f);
    auto* chat = dynamic_cast<ChatController*>(getCurentSceneWindowController(ChatProcessor::kChatWindowTag));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->getMultiPage()->selectedPageIndex(), int(ChatController::kPrivatePage));
    // The name is filled in by the button, so the typed line goes to the GM without the player
    // choosing anyone.
    EXPECT_EQ(chat->getFriendName(), WyString("GM"));
    tapNode(chat->getEdit());
    // The 14 is the length of the text in bytes and has to change with it.
    scene2d::TextInput::getInstance()->insertText("my pet is lost", 14);
    tapNode(UIEditorParser::getSingleton()->getNodeByID(std::to_string(ChatController::kSendButton).c_str(),
                                                        chat->getWindow()));
    ASSERT_TRUE(heard(1004, 1));
    // The text input is shared by the whole process and still points at the chat field, so it is
    // reset before the window holding that field is removed.
    scene2d::TextInput::getInstance()->resetForTest();
    removeCurentSceneWindowController(ChatProcessor::kChatWindowTag);
    scene2d::test::advance(0.5f, 0.1f);

    // The empty and the wrong password come before the right one, so a request let through by
    // either would have been sent by the time the last is confirmed.
    for (const char* entered : {"", "wrong", "secret"}) {
        window->onDelRoleClick(nullptr);
        ConfirmationEditUI* dialog = window->getDeleteDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->getEdit()->setContentText(entered);
        dialog->onClickSure(dialog->getSureButton());
    }
    ASSERT_TRUE(heard(1010, 1));
    scene2d::test::advance(0.2f, 0.1f);
    // The wait above ends at the first deletion request. The extra time gives a second one the
    // chance to arrive, and exactly one may be there.
    EXPECT_EQ(received(server, 1010).size(), 1u);
}

TEST_F(MailScenario, RoleInfo_OverLoopbackThreeCurrenciesThreeAttributesAndTheGoldShortcut) {
    ASSERT_TRUE(play("role_info"));
    auto* window = dynamic_cast<RoleInfoWindow*>(ControllerFactory::getSingleton()->generateControllerByTag(2012));
    ASSERT_NE(window, nullptr);
    pushWindowControllerToCurentScene(window);
    WyEngine::WyNode* root = window->getWindow();
    auto* currencies = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1-1-20", root));
    ASSERT_NE(currencies, nullptr);
    // The window starts without the data; the rows appear once the server has answered.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return currencies->itemCount() == 3; }));
    EXPECT_EQ(labelAt(currencies->itemAt(1), "2"), "20");

    auto* tabs = dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", root));
    ASSERT_NE(tabs, nullptr);
    tabs->selectPageWithIndex(1);
    auto* attributes = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1-2", root));
    ASSERT_NE(attributes, nullptr);
    // The list has four rows for three attributes, so the row count is one more than the number of
    // attributes.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return attributes->itemCount() == 4; }));
    EXPECT_EQ(labelAt(attributes->itemAt(2), "10"), "Agility");

    // The third currency's row opens an explanation dialog. Nothing is sent until its sure button
    // is pressed, which is the message waited for here.
    window->onListBoxItemSelected(currencies, currencies->itemAt(2), 2);
    ASSERT_NE(window->getExplanation(), nullptr);
    window->getExplanation()->onClickSure(window->getExplanation()->getSureButton());
    ASSERT_TRUE(heard(1148, 1));
}

// Does not go through play(), which waits for a new-mail note. The sign that this scenario has
// been played is that mail 8 is open.
TEST_F(MailScenario, MailRoleMalformed_OverLoopbackCutAndOddRecordsChangeNothing) {
    std::string error;
    ASSERT_TRUE(server.loadFile(std::string(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/mail_role_malformed.json"),
                                &error) &&
                server.start(0, 0, &error))
        << error;
    WyDataTransThread::getInstance()->setParams("127.0.0.1", server.gamePort());
    WyDataTransThread::getInstance()->run();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return mail->getOpenMail().id == 8; }));
    EXPECT_EQ(mail->getOpenMail().sender, "Ann");
    std::vector<int> ids;
    for (const __stMailInfo__& e : mail->getMailList(0)) ids.push_back(e.id);
    // Only mails 7 and 8 made it into the list; the cut and odd records left no entry behind.
    EXPECT_EQ(ids, (std::vector<int>{7, 8}));
    // The largest value a signed 16-bit count can hold is taken over as it stands, although the
    // list has only two entries.
    EXPECT_EQ(mail->getMailCount(0), 32767);
    EXPECT_EQ(mail->getMailCount(1), 0);
    EXPECT_TRUE(mail->getMailList(1).empty());
    // The long base text opened the role window; its first currency is cut on a character boundary.
    auto* window = dynamic_cast<RoleInfoWindow*>(getCurentSceneWindowController(2012));
    ASSERT_NE(window, nullptr);
    auto* currencies =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1-1-20", window->getWindow()));
    ASSERT_NE(currencies, nullptr);
    ASSERT_EQ(currencies->itemCount(), 2u);
    const std::string first = labelAt(currencies->itemAt(0), "2");
    // 21 characters of three bytes make 63 bytes. A further one would need 66, so the text ends
    // after a whole character.
    EXPECT_EQ(first.size(), 63u);
    std::string expected;
    for (int i = 0; i < 21; ++i) expected += "名";
    EXPECT_EQ(first, expected);
    EXPECT_EQ(labelAt(currencies->itemAt(1), "2"), "2");
    // The odd records must not have drawn an unexpected request from the client either.
    EXPECT_FALSE(mismatched(server));
}
