// The whole login against the demo over loopback: the requests field for field, the server list and
// its line pop-up, the two raw bytes before the authorisation, guest play, and the role list ending
// the wait.
#include "LoginTestSupport.h"
#include "WyMessageCenter.h"
#include "scene2d/Log.h"

using namespace logintest;
using T = WyFieldType;

namespace {

// The game connection's received events, in order: the raw bytes, then the frames.
std::vector<json> gameReceived(const LoginRig& rig) { return rig.events("received", "game"); }

// No recent log line of the client holds the text.
bool logged(const std::string& text) {
    // The search stops at the first line containing the text and gives true, so the tests expect
    // false to show that a password is not among the recent log lines.
    for (const std::string& line : scene2d::recentLogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

// Follows one login from the tap on the button to the answer on the game connection. The HTTP
// request is checked first, then the saved record, then what the server received on the socket, in
// the order of arrival.
TEST(Login, LogInSendsTheFieldsThenTheRawBytesThenTheAuthorisation) {
    LoginRig rig;
    rig.start("demo");
    rig.type("alice", "pw-secret-1");
    rig.tapLogin(LoginController::kLoginButton);
    EXPECT_TRUE(rig.busy());

    // 1067 with the saved server, empty on a fresh install.
    std::vector<WySentMessage> requests = LoginRig::sent(WyNetChannel::Http, 1067);
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<WyField> expected = {str("alice"),     str("pw-secret-1"), str(""),
                                           num(T::i32, 306), str(getAppName()),  num(T::u8, 1)};
    // The whole field list is compared at once, so a missing, extra or reordered field fails as
    // well as a wrong value.
    EXPECT_EQ(requests[0].fields, expected);
    EXPECT_EQ(requests[0].port, rig.server.httpPort());
    // The account is saved before any answer.
    _UserLoginInfo_ saved;
    ASSERT_TRUE(getUserLoginInfo(0, saved));
    EXPECT_EQ(std::string(saved.account.getData()), "alice");

    // Two waits are needed. The event only shows that the server sent 1082; the client must still
    // receive and handle it before the window stops being busy.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.events("sent", "game", 1082).empty(); }));
    ASSERT_TRUE(rig.waitFor([&] { return !LoginRig::busy(); }));
    const std::vector<json> got = gameReceived(rig);
    ASSERT_GE(got.size(), 2u);
    // The raw text is hexadecimal, so "0102" stands for the bytes 1 and 2. Being at index 0, they
    // came before the 1052 frame at index 1.
    EXPECT_EQ(got[0].value("raw", ""), "0102");
    EXPECT_EQ(got[1].value("id", 0), 1052);
    // The streamed part is evaluated only when the expectation fails, so the first mismatch is not
    // read from an empty list.
    EXPECT_TRUE(rig.events("mismatch").empty()) << rig.events("mismatch")[0].dump();
    // The line byte of a login without a chosen line is 255.
    const std::vector<WySentMessage> auth = LoginRig::sent(WyNetChannel::Socket, 1052);
    ASSERT_EQ(auth.size(), 1u);
    const std::vector<WyField> authFields = {num(T::u32, 1001),        num(T::u32, 7),    num(T::u8, 255),
                                             num(T::u8, getAppType()), str(getAppName()), num(T::i32, 306)};
    EXPECT_EQ(auth[0].fields, authFields);
    EXPECT_EQ(usID, 1001);
    EXPECT_EQ(s_srv_connect.port, rig.server.gamePort());
    // The connect reason is back to none once the login is through, and the repeated success below
    // is delivered in that state.
    EXPECT_EQ(LoginRig::login()->getConnectReason(), LoginController::kConnectNone);

    EXPECT_FALSE(logged("pw-secret-1"));
    // A second success without a new answer sends nothing.
    const size_t before = WyNetProbe::sent().size();
    LoginRig::login()->onNetConnectSuccess(nullptr);
    EXPECT_EQ(WyNetProbe::sent().size(), before);
}

// Walks from the server button through the list and its pop-up to the authorisation. Each stage
// depends on the one before: the list needs the 1073 answer, the pop-up needs a tapped cell, and
// the 1090 request needs a tapped line.
TEST(Login, ServerListShowsStatusesAndTheChosenLineSendsItsKey) {
    LoginRig rig;
    rig.start("demo");
    rig.type("bob", "pw-bob");
    rig.tapLogin(LoginController::kServerButton);
    ASSERT_EQ(LoginRig::sent(WyNetChannel::Http, 1073).size(), 1u);
    EXPECT_EQ(LoginRig::sent(WyNetChannel::Http, 1073)[0].fields,
              (std::vector<WyField>{num(T::i32, 306), str(getAppName())}));
    // The list controller exists only after the server's answer has come in over loopback, so the
    // test waits for it before touching the window.
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::serverList() != nullptr; }));
    scene2d::test::advance(1.0f);  // the push slides in

    ServerListController* list = LoginRig::serverList();
    EXPECT_EQ(list->getServerCount(), 5);
    auto* box = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1", list->getWindow()));
    ASSERT_NE(box, nullptr);
    // Five servers, three rows; the last row's right cell hidden.
    ASSERT_EQ(box->itemCount(), 3u);
    // Two servers share a row, so row 2 holds the server at index 4 on the left and has none for
    // its right cell.
    WyEngine::WyNode* lastRight = UIEditorParser::getSingleton()->getNodeByID("2", box->itemAt(2));
    ASSERT_NE(lastRight, nullptr);
    EXPECT_FALSE(lastRight->getIsVisible());
    const std::vector<std::string> statuses = {tr("weihu"), tr("lianghao"), tr("fan mang"), tr("bao man"), tr("weihu")};
    const std::vector<std::string> names = {"青龙", "白虎", "朱雀", "玄武", "麒麟"};
    for (int i = 0; i < 5; ++i) {
        // Even indexes sit in the left cell and odd ones in the right, with i / 2 as the row. For
        // i = 3 that is row 1, cell "2", with the name under "5" and the status under "6".
        const bool left = i % 2 == 0;
        WyEngine::WyNode* cell = UIEditorParser::getSingleton()->getNodeByID(left ? "1" : "2", box->itemAt(i / 2));
        WyEngine::WyNode* name = UIEditorParser::getSingleton()->getNodeByID(left ? "3" : "5", cell);
        WyEngine::WyNode* status = UIEditorParser::getSingleton()->getNodeByID(left ? "4" : "6", cell);
        ASSERT_TRUE(name && status) << i;
        // The text is not on the node found by its ID but on a label that is that node's first
        // child.
        auto* nameLabel = dynamic_cast<WyEngine::WyLabel*>(name->getChildren()->at(0));
        auto* statusLabel = dynamic_cast<WyEngine::WyLabel*>(status->getChildren()->at(0));
        ASSERT_TRUE(nameLabel && statusLabel) << i;
        EXPECT_EQ(nameLabel->getText(), names[i]);
        EXPECT_EQ(statusLabel->getText(), statuses[i]) << i;
    }

    // The second server (three lines) offers "1线" to "3线"; the second line is line 1.
    WyEngine::WyNode* second = UIEditorParser::getSingleton()->getNodeByID("2", box->itemAt(0));
    rig.tap(second);
    ASSERT_EQ(LoginRig::popups().size(), 1u);
    const std::string xian = tr("xian");
    EXPECT_EQ(LoginRig::entriesOf(LoginRig::popups()[0]),
              (std::vector<std::string>{"1" + xian, "2" + xian, "3" + xian}));
    // The tap on the cell already selects the server's key, before a line has been picked from the
    // pop-up.
    EXPECT_EQ(std::string(list->getSelectedKey().getData()), "s2");
    std::vector<WyEngine::WyButton*> entries = LoginRig::entryButtons(LoginRig::popups()[0]);
    ASSERT_EQ(entries.size(), 3u);
    rig.tap(entries[1]);

    const std::vector<WySentMessage> choice = LoginRig::sent(WyNetChannel::Http, 1090);
    ASSERT_EQ(choice.size(), 1u);
    EXPECT_EQ(choice[0].fields, (std::vector<WyField>{str("bob"), str("pw-bob"), str("s2"), num(T::i32, 1),
                                                      num(T::u8, 1), num(T::i32, 306), str(getAppName())}));
    // The key, not the name, is the login's server.
    EXPECT_EQ(std::string(m_loginInfo.server.getData()), "s2");
    EXPECT_EQ(m_loginInfo.line, 1);
    // Reading the record back shows that the choice reached the saved account as well as the login
    // info in memory.
    _UserLoginInfo_ saved;
    ASSERT_TRUE(getUserLoginInfo(0, saved));
    EXPECT_EQ(std::string(saved.server.getData()), "s2");
    EXPECT_EQ(saved.line, 1);

    ASSERT_TRUE(rig.waitFor([&] { return !rig.events("sent", "game", 1082).empty(); }));
    ASSERT_TRUE(rig.waitFor([] { return !LoginRig::busy(); }));
    const std::vector<WySentMessage> auth = LoginRig::sent(WyNetChannel::Socket, 1052);
    ASSERT_EQ(auth.size(), 1u);
    // The third field is the line byte. It carries the chosen line here, where a login without a
    // choice sends 255.
    EXPECT_EQ(auth[0].fields[2], num(T::u8, 1));
    const std::vector<WySentMessage> raw = LoginRig::sent(WyNetChannel::Raw);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].bytes, (std::vector<uint8_t>{1, 2}));
}

// Nothing is typed here, so the account, server and line checked below can only come from the
// server's answer to 1068.
TEST(Login, GuestPlayTakesTheAnswersAccountAndAuthorisesWithItsValues) {
    LoginRig rig;
    rig.start("demo");
    rig.tapLogin(LoginController::kGuestButton);
    const std::vector<WySentMessage> request = LoginRig::sent(WyNetChannel::Http, 1068);
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].fields, (std::vector<WyField>{num(T::i32, 306), str(getAppName()), num(T::u8, 1),
                                                       num(T::i32, getFenBaoID()), num(T::i32, getBaoUserID())}));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.events("sent", "game", 1082).empty(); }));
    ASSERT_TRUE(rig.waitFor([] { return !LoginRig::busy(); }));
    EXPECT_EQ(std::string(m_loginInfo.account.getData()), "guest1002");
    EXPECT_EQ(std::string(m_loginInfo.server.getData()), "s2");
    EXPECT_EQ(m_loginInfo.line, 0);
    EXPECT_EQ(usID, 1002);
    const std::vector<WySentMessage> auth = LoginRig::sent(WyNetChannel::Socket, 1052);
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].fields, (std::vector<WyField>{num(T::u32, 1002), num(T::u32, 8), num(T::u8, 0),
                                                    num(T::u8, getAppType()), str(getAppName()), num(T::i32, 306)}));
    const std::vector<json> got = rig.events("received", "game");
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].value("raw", ""), "0102");
    EXPECT_FALSE(logged("gp1002"));
}

// Injects two connect answers by hand instead of asking the server, so that their order and an
// oversized port can be set exactly.
TEST(Login, ConnectAnswersPortIsSixteenBitsAndTheLastAnswerAuthorises) {
    LoginRig rig;
    rig.start("demo");
    const int game = rig.server.gamePort();
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    // Each field is written as its type, a colon and its value. The HTTP source marks the message
    // as an account server answer, because the client itself sends 1052 on the socket.
    auto answer = [&](uint32_t account, uint32_t key, int64_t port) {
        centre->inject(1052,
                       {"u32:" + std::to_string(account), "u32:" + std::to_string(key), "i32:" + std::to_string(port),
                        "str:127.0.0.1", "u8:1", "u8:2"},
                       WyMessageSource::http(s_http_client));
    };
    // The second answer, before the first connection succeeds, starts over and is the one authorised.
    answer(5, 6, game);
    // Only the low sixteen bits of the port count. With a game port of 40000 the answer carries
    // 105536, and taking away 65536 gives 40000 again, so the connection still reaches the demo.
    answer(1001, 9, 65536 + game);
    EXPECT_EQ(WyDataTransThread::getInstance()->getPort(), game);
    EXPECT_EQ(usID, 1001);
    ASSERT_TRUE(rig.waitFor([&] { return !LoginRig::sent(WyNetChannel::Socket, 1052).empty(); }));
    const std::vector<WySentMessage> auth = LoginRig::sent(WyNetChannel::Socket, 1052);
    // Two answers came in but one authorisation goes out, with the id and key of the second; the
    // values 5 and 6 must not appear.
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].fields[0], num(T::u32, 1001));
    EXPECT_EQ(auth[0].fields[1], num(T::u32, 9));
    EXPECT_EQ(s_srv_connect.key, 9u);
}

// The same call is made twice. Without a server it requests the server list with 1073; once a
// server is set it sends the platform login 1091.
TEST(Login, PlatformLoginAsksForServersUntilOneIsSaved) {
    LoginRig rig;
    rig.start("demo");
    LoginController* login = LoginRig::login();
    login->OnLoginGame("plat", "ppw", 4);
    EXPECT_EQ(LoginRig::sent(WyNetChannel::Http, 1073).size(), 1u);
    EXPECT_TRUE(LoginRig::sent(WyNetChannel::Http, 1091).empty());
    EXPECT_EQ(m_loginInfo.platform, 4);
    _UserLoginInfo_ saved;
    EXPECT_FALSE(getUserLoginInfo(0, saved));  // not saved
    // Setting the server in memory is enough for the second call to go ahead; no saved record is
    // involved.
    m_loginInfo.server = WyString("s3");
    login->OnLoginGame("plat", "ppw", 4);
    const std::vector<WySentMessage> platform = LoginRig::sent(WyNetChannel::Http, 1091);
    ASSERT_EQ(platform.size(), 1u);
    EXPECT_EQ(platform[0].fields, (std::vector<WyField>{num(T::i16, 4), str("plat"), str("ppw"), str("s3"),
                                                        num(T::i32, 306), str(getAppName()), num(T::u8, 1),
                                                        num(T::i32, getFenBaoID()), num(T::i32, getBaoUserID())}));
    // Nothing here waits for the answer to 1091, so the window is still busy.
    EXPECT_TRUE(LoginRig::busy());
}

// Covers the return from the server list: leaving it stops the connection, refills the fields from
// the saved account and makes the login window the target of connection successes again.
TEST(Login, BackOnTopTheLoginWindowShowsSavedAccountZeroWithTheConnectionStopped) {
    LoginRig rig;
    rig.start("demo");
    ASSERT_NE(rig.openServerList("kate"), nullptr);
    // The address must be set before the thread runs. The running connection gives the return to
    // the login window something to stop.
    WyDataTransThread::getInstance()->setParams("127.0.0.1", rig.server.gamePort());
    WyDataTransThread::getInstance()->run();
    // This text differs from the saved account, so finding "kate" afterwards proves that the field
    // was filled again.
    LoginRig::field(LoginController::kAccountField)->setContentText("typed over");
    LoginRig::stack()->popWindowController();
    // Lets the pop transition finish before the state of the login window is read.
    scene2d::test::advance(1.0f);
    EXPECT_EQ(LoginRig::stack()->topWindowController(), LoginRig::login());
    EXPECT_FALSE(WyDataTransThread::getInstance()->isRunning());
    EXPECT_STREQ(LoginRig::field(LoginController::kAccountField)->getContentText(), "kate");
    EXPECT_EQ(WyDataTransThread::getInstance()->getSuccessTarget(), LoginRig::login());
}
