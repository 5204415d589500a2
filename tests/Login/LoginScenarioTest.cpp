// The dev server's login scenarios over loopback, each checked by what the player sees.
#include "LoginTestSupport.h"

using namespace logintest;

// A refused login must leave the window usable: the same rig corrects the password and logs in
// without starting again.
TEST(Login, WrongPasswordShowsTheServersTextAndTheRetryConnects) {
    LoginRig rig;
    rig.start("login_wrong_password.json");
    rig.type("carol", "wrong-pw");
    rig.tapLogin(LoginController::kLoginButton);
    const std::string refused = "账号或密码错误";
    ASSERT_TRUE(rig.waitFor([&] { return LoginRig::boxShown(refused); }));
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_EQ(LoginRig::stack()->topWindowController(), LoginRig::login());
    // The refusal comes from the account server, so no game connection may have been opened.
    EXPECT_TRUE(rig.events("connected", "game").empty());
    // Both boxes hold the window's touches until they close.
    EXPECT_EQ(LoginRig::boxes().size(), 2u);
    // Moves the test clock on by 5.5 seconds in half-second steps, after which the boxes have
    // closed by themselves and the button can be tapped again.
    scene2d::test::advance(5.5f, 0.5f);
    EXPECT_TRUE(LoginRig::boxes().empty());

    rig.field(LoginController::kPasswordField)->setContentText("right-pw");
    rig.tapLogin(LoginController::kLoginButton);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.events("sent", "game", 1080).empty(); }));
    ASSERT_TRUE(rig.waitFor([] { return !LoginRig::busy(); }));
    EXPECT_TRUE(rig.events("mismatch").empty());
}

TEST(Login, FullServerShowsBaoManThenTheServersText) {
    LoginRig rig;
    rig.start("login_server_full.json");
    ServerListController* list = rig.openServerList("dave", LoginController::kServerButton2);
    ASSERT_NE(list, nullptr);
    // The path goes down in one call: list box "1", row 0, left cell "1", status "4".
    WyEngine::WyNode* status = UIEditorParser::getSingleton()->getNodeByID("1-0-1-4", list->getWindow());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(dynamic_cast<WyEngine::WyLabel*>(status->getChildren()->at(0))->getText(), tr("bao man"));
    std::vector<WyEngine::WyButton*> lines = rig.openFirstServersLines();
    ASSERT_EQ(lines.size(), 2u);
    // The full server can still be chosen from the list; the refusal comes only as the answer to
    // the chosen line.
    rig.tap(lines[0]);
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::boxShown("服务器已满，请选择其他服务器"); }));
    EXPECT_FALSE(LoginRig::busy());
    // The return to the login window took the list away.
    EXPECT_EQ(LoginRig::serverList(), nullptr);
}

// The list shows the closed status, yet its line can be tapped. The login then fails at the
// connection, which must end both the wait and the connection thread.
TEST(Login, ClosedServerShowsWeihuAndARefusedPortFailsToConnect) {
    LoginRig rig;
    rig.start("login_server_closed.json");
    ASSERT_NE(rig.openServerList("erin"), nullptr);
    WyEngine::WyNode* list = LoginRig::serverList()->getWindow();
    WyEngine::WyNode* status = UIEditorParser::getSingleton()->getNodeByID("1-0-1-4", list);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(dynamic_cast<WyEngine::WyLabel*>(status->getChildren()->at(0))->getText(), tr("weihu"));
    std::vector<WyEngine::WyButton*> lines = rig.openFirstServersLines();
    ASSERT_EQ(lines.size(), 1u);
    rig.tap(lines[0]);
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::boxShown(tr("fail to connect")); }));
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_FALSE(WyDataTransThread::getInstance()->isRunning());
}

// Two separate limits are at work: the wait closes after 30 seconds of the test clock, while the
// request fails after 3000 ms of real time.
TEST(Login, StalledAccountServerClosesTheWaitAfter30sThenFailsAtTheLimit) {
    LoginRig rig;
    WyHttpClient::Limits limits;
    // Long enough in real time for the clock steps below to run first, even in a sanitizer build.
    limits.requestTimeoutMs = 3000;
    WyHttpClient::setLimitsForTest(limits);
    rig.start("login_stalled_account_server.json");
    rig.type("frank", "pw");
    rig.tapLogin(LoginController::kLoginButton);
    ASSERT_TRUE(LoginRig::busy());
    // Checks both sides of the 30 seconds: still busy at 29, no longer busy at 30.5.
    scene2d::test::advance(29.0f, 1.0f);
    EXPECT_TRUE(LoginRig::busy());
    scene2d::test::advance(1.5f, 0.5f);
    EXPECT_FALSE(LoginRig::busy());
    // The end of the wait shows no message by itself; the box comes when the request times out.
    EXPECT_FALSE(LoginRig::boxShown(tr("fail to connect")));
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::boxShown(tr("fail to connect")); }));
    EXPECT_TRUE(rig.events("connected", "game").empty());
}

// The server takes the authorisation but does not answer it, so only the 30 seconds end the wait.
TEST(Login, SilentGameServerClosesTheWaitAfter30sAndTheNextLogInReconnects) {
    LoginRig rig;
    rig.start("login_silent_game_server.json");
    rig.type("gina", "pw");
    rig.tapLogin(LoginController::kLoginButton);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.events("received", "game", 1052).empty(); }));
    // Runs a step without moving the clock, so none of the 30 seconds are used up.
    scene2d::test::tick(0);
    EXPECT_TRUE(LoginRig::busy());
    scene2d::test::advance(31.0f, 1.0f);
    EXPECT_FALSE(LoginRig::busy());

    rig.tapLogin(LoginController::kLoginButton);
    ASSERT_TRUE(rig.waitFor([&] { return rig.events("received", "game", 1052).size() == 2; }));
    // The second login opens a connection of its own instead of using the silent one.
    EXPECT_EQ(rig.events("connected", "game").size(), 2u);
    EXPECT_EQ(rig.events("received", "game").size(), 4u);  // bytes and authorisation, twice
}

TEST(Login, DroppedAfterTheAuthorisationShowsNetDisconnectOverTheLoginWindow) {
    LoginRig rig;
    rig.start("login_dropped.json");
    rig.type("hank", "pw");
    rig.tapLogin(LoginController::kLoginButton);
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::boxShown(tr("net disconnect")); }));
    EXPECT_FALSE(WyDataTransThread::getInstance()->isRunning());
    // The wait the loss cut short no longer holds the window's touches.
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_EQ(LoginRig::scene()->getTag(), LoginSystemScene::kSceneTag);
    // The box stays for at least 4.5 seconds and is gone after 5.5.
    scene2d::test::advance(4.5f, 0.5f);
    EXPECT_TRUE(LoginRig::boxShown(tr("net disconnect")));
    scene2d::test::advance(1.0f, 0.5f);
    EXPECT_FALSE(LoginRig::boxShown(tr("net disconnect")));
}

// The account name or the button picks the malformed answer. The "huge" case ends in a disconnect
// message, so the checks for an untouched state are left to the other cases.
TEST(Login, MalformedAnswersFailToConnectWithNothingChanged) {
    struct Case {
        const char* account;
        int button;
        const char* shown;
    };
    const Case cases[] = {
        {"cut", LoginController::kLoginButton, "fail to connect"},
        {"notwhole", LoginController::kLoginButton, "fail to connect"},
        {"any", LoginController::kGuestButton, "fail to connect"},
        {"any", LoginController::kServerButton, "fail to connect"},
        {"huge", LoginController::kLoginButton, "net disconnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + std::to_string(c.button));
        // A new rig for each case keeps boxes, answers and events of one case out of the next.
        LoginRig rig;
        rig.start("login_malformed.json");
        rig.type(c.account, "pw");
        rig.tapLogin(c.button);
        ASSERT_TRUE(rig.waitFor([&] { return LoginRig::boxShown(tr(c.shown)); }));
        EXPECT_FALSE(LoginRig::busy());
        if (std::string(c.shown) == "fail to connect") {
            // The login stops before the game connection, and no answer or server list is kept
            // from the malformed data.
            EXPECT_TRUE(rig.events("connected", "game").empty());
            EXPECT_EQ(LoginRig::login()->getConnectAnswer(), nullptr);
            EXPECT_EQ(LoginRig::login()->getGuestAnswer(), nullptr);
            EXPECT_EQ(LoginRig::login()->getServerList(), nullptr);
            EXPECT_EQ(LoginRig::serverList(), nullptr);
            EXPECT_NE(std::string(m_loginInfo.account.getData()), "guest1002");
        }
    }
}
