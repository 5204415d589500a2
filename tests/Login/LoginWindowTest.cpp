// The login window itself: empty fields, the account menu, the version label, the soft-keyboard
// move, the airship, the scrolling background, and the faults it mends (answers from the wrong
// channel, selectors and pop-ups outliving their window).
#include "Game/src/WyImage.h"
#include "Login/LoginBgNode.h"
#include "LoginTestSupport.h"
#include "World/ReturnMainMenu.h"
#include "World/TextFormat.h"
#include "WyMessageCenter.h"

using namespace logintest;

// The rows fix the order of the checks: with both fields empty the box asks for the account, and
// the password is named only once an account is there. The login and server list buttons share
// this check.
TEST(Login, EmptyFieldsShowWhatIsMissingAndSendNothing) {
    struct Case {
        const char* account;
        const char* password;
        int button;
        const char* key;
    };
    const Case cases[] = {
        {"", "pw", LoginController::kLoginButton, "qing shuru zhanghao"},
        {"", "", LoginController::kServerButton, "qing shuru zhanghao"},
        {"ivy", "", LoginController::kLoginButton, "qing shuru mima"},
        {"ivy", "", LoginController::kServerButton, "qing shuru mima"},
        {"ivy", "", LoginController::kServerButton2, "qing shuru mima"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.button));
        // Each row gets its own rig because boxes() is compared as a whole list: a box left over
        // from the row before would fail the next one.
        LoginRig rig;
        rig.start("demo");
        rig.type(c.account, c.password);
        rig.tapLogin(c.button);
        EXPECT_EQ(LoginRig::boxes(), std::vector<std::string>{tr(c.key)});
        EXPECT_TRUE(WyNetProbe::sent().empty());
        EXPECT_FALSE(LoginRig::busy());
        _UserLoginInfo_ saved;
        EXPECT_FALSE(getUserLoginInfo(0, saved));
    }
}

TEST(Login, AccountMenuEntriesShowNotOpenYetAndSendNothing) {
    LoginRig rig;
    rig.start("demo");
    rig.tapLogin(LoginController::kAccountMenuButton);
    ASSERT_EQ(LoginRig::popups().size(), 1u);
    EXPECT_EQ(
        LoginRig::entriesOf(LoginRig::popups()[0]),
        (std::vector<std::string>{tr("visit gate"), tr("xiugai password"), tr("xun huimima"), tr("zhanghao guanli")}));
    std::vector<WyEngine::WyButton*> entries = LoginRig::entryButtons(LoginRig::popups()[0]);
    ASSERT_EQ(entries.size(), 4u);
    rig.tap(entries[2]);
    EXPECT_EQ(LoginRig::boxes(), std::vector<std::string>{tr("Not open Yet")});
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST(Login, WindowShowsTheVersionAndMovesWithTheKeyboard) {
    LoginRig rig;
    rig.start("demo");
    auto* version = dynamic_cast<WyEngine::WyLabel*>(LoginRig::loginNode(LoginController::kVersionLabel));
    ASSERT_NE(version, nullptr);
    const std::string shown = version->getText();
    EXPECT_EQ(shown, TextFormat::format(tr("str2021").c_str(), {"3.2"}));
    // If the table's text had no slot for the argument, both sides of the comparison above could
    // agree without showing a version, so the number is looked for on its own.
    EXPECT_NE(shown.find("3.2"), std::string::npos);
    EXPECT_TRUE(LoginRig::field(LoginController::kPasswordField)->getIsPasswordText());

    WyEngine::WyWindow* window = LoginRig::login()->getWindow();
    // The edit callbacks are called directly, so the move is tested without a touch on the field
    // or a real soft keyboard.
    LoginRig::login()->onEditBeginInput(LoginRig::field(LoginController::kAccountField));
    scene2d::test::advance(0.3f, 0.1f);
    EXPECT_FLOAT_EQ(window->getPosition().y, setPoint(0, 120).y);
    LoginRig::login()->onEditEndInput(LoginRig::field(LoginController::kAccountField));
    scene2d::test::advance(0.3f, 0.1f);
    EXPECT_FLOAT_EQ(window->getPosition().y, 0);
}

TEST(Login, AirshipBobsTenPointsAroundItsPlace) {
    LoginRig rig;
    rig.start("demo");
    WyEngine::WyNode* airship = LoginRig::loginNode(LoginController::kAirship);
    ASSERT_NE(airship, nullptr);
    // The centre is asked of the controller because the node's own position changes while it bobs.
    const Point origin = LoginRig::login()->getAirshipOrigin();
    float low = 1e9f, high = -1e9f;
    // 120 ticks of 0.1 sample 12 seconds, which must contain both turning points. A sample can
    // fall just beside a turning point, hence the tolerance of 0.5 on the ten points either way.
    for (int i = 0; i < 120; ++i) {
        scene2d::test::tick(0.1f);
        const float y = getNodePostion(airship).y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_NEAR(low, origin.y - 10, 0.5f);
    EXPECT_NEAR(high, origin.y + 10, 0.5f);
}

TEST(Login, BackgroundScrollsRightAndWrapsWithOnePointOverlap) {
    LoginRig rig;
    rig.start("demo");
    LoginBgNode* bg = LoginBgNode::getLoginBgNode();
    ASSERT_NE(bg, nullptr);
    WyEngine::WyImage* a = bg->imageA();
    WyEngine::WyImage* b = bg->imageB();
    const float wa = a->getContentSize().width, wb = b->getContentSize().width;
    EXPECT_FLOAT_EQ(b->getPosition().x, 1 - wb);
    const float w = scene2d::Director::getInstance()->getWindowSize().width;
    // Each frame both move 2 points until one has left on the right.
    bg->update(0);
    EXPECT_FLOAT_EQ(a->getPosition().x, 2);
    EXPECT_FLOAT_EQ(b->getPosition().x, 3 - wb);
    // The limit of 1000 calls keeps the test from hanging if the image stops moving. At 2 points a
    // call it covers about 2000 points, so a wider window would fail the assertion below.
    for (int i = 0; i < 1000 && a->getPosition().x < w; ++i) bg->update(0);
    ASSERT_GE(a->getPosition().x, w);
    // Read before the wrapping call, in which b stands still and a is placed behind it. With wa =
    // 1000 and xb = 3, a lands at -996 and its right edge at 4, one point over b's left edge, so
    // no gap opens between the images.
    const float xb = b->getPosition().x;
    bg->update(0);
    EXPECT_FLOAT_EQ(a->getPosition().x, xb - wa + 1);
    EXPECT_FLOAT_EQ(b->getPosition().x, xb);
    EXPECT_FLOAT_EQ(a->getPosition().y, 0);
}

TEST(Login, AnswersCountOnlyFromTheirOwnChannel) {
    LoginRig rig;
    rig.start("demo");
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    const std::vector<std::string> connect = {"u32:1001", "u32:7", "i32:9", "str:127.0.0.1", "u8:1", "u8:2"};
    // Sent on the socket, or by another HTTP client, a connect, guest or list answer redirects nothing.
    WyHttpClient other;
    for (const WyMessageSource& source : {WyMessageSource::socket(), WyMessageSource::http(&other)}) {
        centre->inject(1052, connect, source);
        centre->inject(
            1068,
            {"str:g", "str:p", "str:s", "str:", "i32:1", "i32:2", "i32:9", "str:127.0.0.1", "u8:1", "u8:2", "u8:0"},
            source);
        centre->inject(1073, {"u8:1", "str:n", "str:k", "i8:1", "u8:1"}, source);
    }
    EXPECT_EQ(LoginRig::login()->getConnectAnswer(), nullptr);
    EXPECT_EQ(LoginRig::login()->getGuestAnswer(), nullptr);
    EXPECT_EQ(LoginRig::serverList(), nullptr);
    EXPECT_FALSE(WyDataTransThread::getInstance()->isRunning());
    // From the login scene's client it is taken.
    centre->inject(1052, connect, WyMessageSource::http(s_http_client));
    ASSERT_NE(LoginRig::login()->getConnectAnswer(), nullptr);
    // No button was tapped in this test, so kConnectLogin is also the reason that holds when a
    // connect answer arrives without a request before it.
    EXPECT_EQ(LoginRig::login()->getConnectReason(), LoginController::kConnectLogin);
    WyDataTransThread::getInstance()->stop();

    // The role list counts only from the game connection.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    centre->inject(1080, {"u8:0"}, WyMessageSource::http(s_http_client));
    centre->inject(1082, {"u8:0"}, WyMessageSource::http(s_http_client));
    EXPECT_TRUE(LoginRig::busy());
    centre->inject(1082, {"u8:0"}, WyMessageSource::socket());
    EXPECT_FALSE(LoginRig::busy());
}

TEST(Login, ConnectionSelectorsGoWithTheLoginWindow) {
    LoginRig rig;
    rig.start("demo");
    WyDataTransThread* connection = WyDataTransThread::getInstance();
    EXPECT_EQ(connection->getSuccessTarget(), LoginRig::login());
    EXPECT_EQ(connection->getFailedTarget(), LoginRig::login());
    // The game scene takes over: the login window dies, its selectors with it.
    scene2d::Director::getInstance()->replaceScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);
    scene2d::test::tick(0);
    EXPECT_EQ(connection->getSuccessTarget(), nullptr);
    EXPECT_EQ(connection->getFailedTarget(), nullptr);
    // The global client goes with the login scene, so code that names it as a message source needs
    // that scene to be alive.
    EXPECT_EQ(s_http_client, nullptr);
}

TEST(Login, PopupsOutlivingTheirWindowNoLongerCallIt) {
    LoginRig rig;
    rig.start("demo");
    ASSERT_NE(rig.openServerList("jack"), nullptr);
    ASSERT_FALSE(rig.openFirstServersLines().empty());
    // The reference keeps the list readable whether or not it is still in the scene later. It is
    // taken before the account menu is tapped, as popups() may then hold more than one list.
    scene2d::RefPtr<StringList> lines(LoginRig::popups()[0]);
    rig.tapLogin(LoginController::kAccountMenuButton);
    // The return to the login window removes the list window while its line pop-up stays.
    returnMainMenu(WyString("back"));
    scene2d::test::advance(1.0f);
    ASSERT_EQ(LoginRig::serverList(), nullptr);
    EXPECT_EQ(lines->getDelegate(), nullptr);
    WyNetProbe::clear();
    std::vector<WyEngine::WyButton*> entries = LoginRig::entryButtons(lines.get());
    ASSERT_FALSE(entries.empty());
    // A list still in the scene gets a real touch; one already detached can't receive touches, so
    // its handler is called directly. Either way the entry runs with its delegate gone.
    if (lines->getParent())
        rig.tap(entries[0]);
    else
        lines->onMenuClikced(entries[0]);
    EXPECT_TRUE(LoginRig::sent(WyNetChannel::Http, 1090).empty());
}

TEST(Login, ReturnToTheLoginWindowClosesTheBusyIndicator) {
    LoginRig rig;
    rig.start("demo");
    WyEngine::WyActivityIndicator::getSingleton()->show();
    scene2d::test::tick(0);
    // Without this check the test could pass with an indicator that had never been shown.
    ASSERT_TRUE(LoginRig::busy());
    returnMainMenu(WyString("lost"));
    scene2d::test::tick(0);
    EXPECT_FALSE(LoginRig::busy());
    // Once the box has gone, a tap reaches the window again.
    scene2d::test::advance(5.5f, 0.5f);
    rig.tapLogin(LoginController::kAccountMenuButton);
    EXPECT_EQ(LoginRig::popups().size(), 1u);
}

TEST(Login, AccountResultsOf1004) {
    LoginRig rig;
    rig.start("demo");
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    // Showing the indicator before each message makes the later busy() checks meaningful: it can
    // only be down because the message closed it. The default type carries account results, with
    // the result word in the last field.
    auto result = [&](const std::string& text, uint16_t type = 2101) {
        WyEngine::WyActivityIndicator::getSingleton()->show();
        centre->inject(1004,
                       {"u32:0", "u16:" + std::to_string(type), "u16:0", "u32:0", "str:系统", "str:", "str:" + text});
        scene2d::test::tick(0);
    };
    result("PASSWDOK");
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_EQ(LoginRig::boxes(), std::vector<std::string>{tr("mimaxiugaichenggong")});
    // The box must be gone before the next result, since that one is expected to leave boxes()
    // empty.
    scene2d::test::advance(6.0f, 1.0f);
    result("NEW_ROLE");
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_TRUE(LoginRig::boxes().empty());
    result("hello", 2021);  // a chat line: dropped for now
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_TRUE(LoginRig::boxes().empty());
    // Any other text: back to the login window with it, then shown again.
    ChatProcessor* chat = ChatProcessor::_singleton;
    result("账号已被封停");
    EXPECT_EQ(LoginRig::boxes(), (std::vector<std::string>{"账号已被封停", "账号已被封停"}));
    // The chat processor survives the rebuild of the game singletons.
    EXPECT_EQ(ChatProcessor::_singleton, chat);
    EXPECT_TRUE(WyMessageCenter::getInstance()->hasRoute(1004));
}
