/*
 * Runs the login from the window's buttons to the first role window. A button posts a request to
 * the account server over HTTP; the answer returns through the message center and, for a login or
 * guest play, names the game server to connect to. The connection's success selector then sends
 * the authorisation, built from the stored answer that m_connectReason points to, and the game
 * server replies with a role list or a call to create a role. The busy indicator is closed and
 * shown again at each stage of this path. The HTTP client and the game connection are shared
 * objects, so this window binds itself to them when it is built or returned to and lets go when it
 * dies.
 */
#include "Login/LoginController.h"

#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Login/ChooseRoleController.h"
#include "Login/CreateRoleController.h"
#include "Login/LoginBgNode.h"
#include "Login/LoginInfoPanel.h"
#include "Login/LoginMessages.h"
#include "Login/LoginSystemScene.h"
#include "Login/ServerListController.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyDevice.h"
#include "WyMessageCenter.h"
#include "platform_pay/WyPay.h"
#include "scene2d/Action.h"

using scene2d::Point;

int usID = 0;
__SRV_CONNECT__ s_srv_connect;

namespace {

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyActivityIndicator* busy() { return WyEngine::WyActivityIndicator::getSingleton(); }

// A null root gives null, and dynamic_cast passes null through, so callers need to test only the
// result of their cast.
WyEngine::WyNode* nodeOf(WyEngine::WyNode* root, int id) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(id).c_str(), root) : nullptr;
}

// The answer came from the login scene's account-server client.
bool fromAccountServer(WyDataTransStream* stream) {
    const WyMessageSource& source = stream->getSource();
    // The test of s_http_client itself keeps a message with a null client from matching when the
    // login scene has no client.
    return source.kind == WyMessageSource::Http && s_http_client && source.client == s_http_client;
}

// The role list or the role creation ends the wait for the game server; from it only.
bool endGameServerWait(WyDataTransStream* stream) {
    // A message from elsewhere leaves the busy indicator showing, because the game server's own
    // answer is still awaited.
    if (stream->getSource().kind != WyMessageSource::Socket) {
        wyLog("login: %u ignored: not from the game server", static_cast<unsigned>(stream->getMsgId()));
        return false;
    }
    busy()->close();
    return true;
}

// A damaged role list or creation answer: told in one line, nothing of it used.
void refuseGameServerAnswer(const char* what) {
    wyLog("login: %s refused: cut short or not whole", what);
    showMessage(text("fail to connect"));
}

// An account-server answer: taken only from the login scene's client, and read whole from a private
// copy of the message, so that a cut answer is told in one line of our own and its bytes (a guest
// answer holds a password) never reach the log. A refused or damaged answer gives null; a damaged
// one counts as a failed request.
template <typename Record>
std::unique_ptr<Record> takeAnswer(WyDataTransStream* stream, const char* what) {
    // An answer from another source is dropped without closing the busy indicator, as it says
    // nothing about the request still under way.
    if (!fromAccountServer(stream)) {
        wyLog("login: %s ignored: not from the account server", what);
        return nullptr;
    }
    WyDataTransStream copy(stream->getMsgId(), std::vector<uint8_t>(stream->payload()), stream->getSource());
    std::unique_ptr<Record> record(new Record(&copy));
    // The record must use up the message exactly: a field cut short sets failed, and even one byte
    // left after the last field refuses the answer.
    if (!record->failed && copy.remaining() == 0) return record;
    wyLog("login: %s refused: cut short or not whole", what);
    busy()->close();
    showMessage(text("fail to connect"));
    return nullptr;
}

constexpr int kAirshipActionTag = 0x4a1;
// Lets moveWindowTo find and stop the slide it started before, without touching other actions on
// the window.
constexpr int kKeyboardActionTag = 0x4a2;

}  // namespace

// Handlers are registered by message id alone, which does not tell HTTP from socket, so each
// handler checks the source of its message before using it. The destructor drops all five
// registrations at once.
LoginController::LoginController() {
    WyMessageCenter* center = WyMessageCenter::getInstance();
    center->registCommand(_MSG_LOGINBACK, this, WY_MSGFN(LoginController::processLoginBack));
    center->registCommand(_MSG_ROLEINFO, this, WY_MSGFN(LoginController::processRoleInfo));
    center->registCommand(_MSG_SERVER_IIST, this, WY_MSGFN(LoginController::processServerList));
    center->registCommand(_MSG_FASTGAME, this, WY_MSGFN(LoginController::processLoginFastGame));
    center->registCommand(_MSG_TEST_PLAY_RES, this, WY_MSGFN(LoginController::CreateRole));
}

LoginController::~LoginController() {
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    // This and the bindings below are cleared only while they still point here; a window that has
    // since taken one over keeps it.
    if (s_http_client && s_http_client->getDelegate() == static_cast<WyHttpClientDelegate*>(this))
        s_http_client->setDelegate(nullptr);
    // The game scene outlives this window: selectors still bound here would call a dead object.
    WyDataTransThread* connection = WyDataTransThread::getInstance();
    if (connection->getSuccessTarget() == this) connection->setSelectorOnSuccess(nullptr, nullptr);
    if (connection->getFailedTarget() == this) connection->setSelectorOnFailed(nullptr, nullptr);
    // m_menu is a shared reference, so the list may live on after this window and must not report
    // to it.
    if (m_menu && m_menu->getDelegate() == this) m_menu->setDelegate(nullptr);
    if (m_pAccount && m_pAccount->getDelegate() == this) m_pAccount->setDelegate(nullptr);
    if (m_pPassword && m_pPassword->getDelegate() == this) m_pPassword->setDelegate(nullptr);
}

// The bindings are made step by step, so a false return can leave some in place; the destructor
// takes back the HTTP delegate, the connection selectors and the field delegates. The fields must
// be found before setUserInfoToShow fills them, and the airship's position must be read before its
// first move.
bool LoginController::init() {
    if (s_http_client) s_http_client->setDelegate(this);
    // The login starts over at the account server, so a game connection still running from before
    // is ended first.
    WyDataTransThread::getInstance()->stop();

    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyWindowController::init(window)) return false;
    window->setSelectorOnTouched(this, S2D_NODEFN(LoginController::onWindowTouched));

    // Relies on the ids 6 to 12 being consecutive buttons. The loop ends at the first id that is
    // not a button, and the ids after it get no click selector.
    for (int id = kServerButton; id <= kServerButton2; ++id) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(nodeOf(window, id));
        if (!button) break;
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(LoginController::onButtonClicked));
    }

    window->setCloseButtonVisibled(false);
    window->setBackButtonVisibled(false);
    window->setAutoCloseOnTouchSpace(false);

    m_pAccount = dynamic_cast<WyEngine::WyEdit*>(nodeOf(window, kAccountField));
    m_pPassword = dynamic_cast<WyEngine::WyEdit*>(nodeOf(window, kPasswordField));
    m_pServerButton = dynamic_cast<WyEngine::WyButton*>(nodeOf(window, kServerButton));
    if (!m_pAccount || !m_pPassword || !m_pServerButton) return false;
    m_pAccount->setDelegate(this);
    m_pPassword->setDelegate(this);
    m_pServerButton->setBackgroundColor(scene2d::Color4B(0, 0, 0, 0));
    for (WyEngine::WyEdit* field : {m_pAccount, m_pPassword}) {
        field->setBottomColor(scene2d::Color4B(0, 0, 0, 0));
        field->setReturnKeyType(WyReturnKeyDone);
    }

    setUserInfoToShow();

    WyEngine::WyNode* airship = nodeOf(window, kAirship);
    if (!airship) return false;
    m_airshipOrigin = getNodePostion(airship);
    // The first leg goes down by half the swing, for instance from y = 300 to 290;
    // repeatAirShopAction picks each later target.
    m_airshipTarget = Point(m_airshipOrigin.x, m_airshipOrigin.y - kAirshipHalfSwing);
    runAirShopAction();

    WyEngine::WyNode* holder = nodeOf(window, kBackgroundNode);
    if (!holder) return false;
    // Null when a picture is missing, which makes the whole window fail to build.
    LoginBgNode* background = LoginBgNode::getLoginBgNode();
    if (!background) return false;
    holder->addChild(background);
    background->runScreenAction();

    bindConnectionSelectors();

    auto* version = dynamic_cast<WyEngine::WyLabel*>(nodeOf(window, kVersionLabel));
    if (!version) return false;
    version->setColor(scene2d::Color4B(247, 213, 76, 255));
    // The label shows kShownVersion, \"3.2\", while the requests carry the separate number
    // kClientVersion, 306.
    version->setText(TextFormat::format(text("str2021"), {kShownVersion}).c_str());
    return true;
}

// The connection is one shared object and keeps its targets until they are set again, so this runs
// both in init and whenever the window comes back to the front.
void LoginController::bindConnectionSelectors() {
    WyDataTransThread* connection = WyDataTransThread::getInstance();
    connection->setSelectorOnFailed(this, S2D_OBJFN(LoginController::onNetConnectFailed));
    connection->setSelectorOnSuccess(this, S2D_OBJFN(LoginController::onNetConnectSuccess));
}

bool LoginController::addLoginInfoList() { return LoginInfoPanel::addLoginInfoList(getWindow()); }

// The leading :: picks the free function; without it the name would find this member, which takes
// no window.
void LoginController::setUserInfoToShow() { ::setUserInfoToShow(getWindow()); }

// Takes back what a window opened on top may have changed: the HTTP delegate, the running
// connection and its selectors. The fields are read again because saved account 0 may be another
// one by now.
void LoginController::onBackToSelf() {
    if (s_http_client) s_http_client->setDelegate(this);
    WyDataTransThread::getInstance()->stop();
    bindConnectionSelectors();
    setUserInfoToShow();
}

void LoginController::detachKeyboard() {
    for (WyEngine::WyEdit* field : {m_pPassword, m_pAccount})
        if (field && field->getIsInputing()) field->detachWithIME();
}

// The account is tested first, so with both fields empty only the message about the account
// appears.
bool LoginController::checkFields() {
    if (!m_pAccount || !m_pPassword) return false;
    if (!*m_pAccount->getContentText()) {
        showMessage(text("qing shuru zhanghao"));
        return false;
    }
    if (!*m_pPassword->getContentText()) {
        showMessage(text("qing shuru mima"));
        return false;
    }
    return true;
}

void LoginController::onButtonClicked(scene2d::Node* node) {
    detachKeyboard();
    if (!node) return;
    switch (node->getTag()) {
        case kServerButton:
        case kServerButton2:
            if (!checkFields()) return;
            m_loginInfo.account = WyString(m_pAccount->getContentText());
            m_loginInfo.password = WyString(m_pPassword->getContentText());
            // Saved before the list is asked for, so that the refresh in onBackToSelf, which reads
            // saved account 0, does not lose what was typed.
            saveUserLoginInfo(m_loginInfo);
            switchServer();
            break;
        case kLoginButton:
            if (!checkFields()) return;
            startGame();
            break;
        case kRegisterButton: {
            WyEngine::WyWindowController* c =
                ControllerFactory::getSingleton()->generateControllerByTag(kQuickRegisterTag);
            if (c && bindNavigationController()) bindNavigationController()->addWindowController(c);
            break;
        }
        // Guest play skips checkFields, since the account and password come with the server's
        // answer.
        case kGuestButton:
            sendPlayerTryGame();
            break;
        case kAccountMenuButton: {
            const std::vector<WyString> entries = {WyString(text("visit gate")), WyString(text("xiugai password")),
                                                   WyString(text("xun huimima")), WyString(text("zhanghao guanli"))};
            // The old list may still be referenced elsewhere, so it is told to stop reporting here
            // before m_menu lets go of it.
            if (m_menu && m_menu->getDelegate() == this) m_menu->setDelegate(nullptr);
            m_menu.reset(createStringList(entries, 2, text("zhanghao guanli"), this));
            break;
        }
        case kSavedAccountsButton:
            addLoginInfoList();
            break;
        default:
            break;
    }
}

void LoginController::onStringListSelected(StringList*, int, const char*) { showMessage(text("Not open Yet")); }

uint8_t LoginController::directByte() {
    char host[100] = {};
    uint16_t port = 0;
    // The call also fills in the host and port of the proxy, but only its yes or no is used here.
    return WyDevice::isCMWAP(host, port) ? 0 : 1;
}

bool LoginController::postToAccountServer(WyDataTransStream* stream) {
    if (!s_http_client) {
        wyLog("login: no account-server client for %u", static_cast<unsigned>(stream->getMsgId()));
        return false;
    }
    // Nothing is returned here but the fact of posting: the answer arrives later at the handler
    // registered for its message id, and a failed request at onHttpRequestError.
    s_http_client->requestWithStream(getAccountServerIp().getData(), static_cast<uint16_t>(getAccountServerPort()),
                                     stream);
    return true;
}

// Does not test the fields itself; the login button calls checkFields first, and a missing field
// is sent as an empty string. The server name is the one already in m_loginInfo, from the saved
// account or a later choice.
void LoginController::startGame() {
    busy()->show();
    const WyString account(m_pAccount ? m_pAccount->getContentText() : "");
    const WyString password(m_pPassword ? m_pPassword->getContentText() : "");
    WyDataTransStream request(_MSG_FASTLOGIN);
    // The order and the integer widths make up the message format, which is why the number is cast
    // explicitly. The same holds for the other requests.
    request << account << password << m_loginInfo.server << int32_t(kClientVersion) << getAppName() << directByte();
    postToAccountServer(&request);
    // Remembered as soon as the request is posted, without waiting for the server to accept it.
    m_loginInfo.account = account;
    m_loginInfo.password = password;
    saveUserLoginInfo(m_loginInfo);
}

// Sends no account, only the client version and application name. The answer carries the same
// message id as the request and is handled by processServerList.
void LoginController::switchServer() {
    busy()->show();
    WyDataTransStream request(_MSG_SERVER_IIST);
    request << int32_t(kClientVersion) << getAppName();
    postToAccountServer(&request);
}

void LoginController::sendPlayerTryGame() {
    busy()->show();
    WyDataTransStream request(_MSG_FASTGAME);
    request << int32_t(kClientVersion) << getAppName() << directByte() << int32_t(getFenBaoID())
            << int32_t(getBaoUserID());
    postToAccountServer(&request);
}

// Logs in with an account supplied by a platform; null texts count as empty. The account is stored
// before the server is checked: with no server chosen the list is requested instead and no login
// is sent, and a later start can use the stored account.
void LoginController::OnLoginGame(const char* account, const char* password, int platform) {
    m_loginInfo.account = WyString(account ? account : "");
    m_loginInfo.password = WyString(password ? password : "");
    m_loginInfo.platform = platform;
    if (m_loginInfo.server.isEmpty()) {
        switchServer();
        return;
    }
    busy()->show();
    WyDataTransStream request(kMsgPlatformLogin);
    request << int16_t(platform) << m_loginInfo.account << m_loginInfo.password << m_loginInfo.server
            << int32_t(kClientVersion) << getAppName() << directByte() << int32_t(getFenBaoID())
            << int32_t(getBaoUserID());
    postToAccountServer(&request);
}

void LoginController::onOtherCmpStartGameBntClick(scene2d::Node*) {
    if (m_loginInfo.account.isEmpty()) {
        WyPay::getSingleton()->login(true);
        return;
    }
    // Locals are passed rather than the strings of m_loginInfo, because OnLoginGame assigns to
    // those while it still holds the pointers it was given.
    WyString account = m_loginInfo.account, password = m_loginInfo.password;
    OnLoginGame(account.getData(), password.getData(), m_loginInfo.platform);
}

// Asks for the server list only once an account is known; until then the platform's own login is
// opened.
void LoginController::onOtherCmpSwitchGameBntClick(scene2d::Node*) {
    if (m_loginInfo.account.isEmpty()) {
        WyPay::getSingleton()->login(true);
        return;
    }
    switchServer();
}

void LoginController::moveWindowTo(const Point& design) {
    WyEngine::WyWindow* window = getWindow();
    if (!window) return;
    // Only one slide may run at a time: when the input passes from one field to the other, the
    // move back to 0 and the move up to 120 would otherwise pull against each other.
    window->stopActionByTag(kKeyboardActionTag);
    scene2d::Action* move = scene2d::MoveTo::create(kKeyboardMoveSeconds, setPoint(design));
    move->setTag(kKeyboardActionTag);
    window->runAction(move);
}

void LoginController::onEditBeginInput(WyEngine::WyEdit*) { moveWindowTo(Point(0, kKeyboardRise)); }

void LoginController::onEditEndInput(WyEngine::WyEdit*) { moveWindowTo(Point(0, 0)); }

void LoginController::onWindowTouched(scene2d::Node*) { detachKeyboard(); }

void LoginController::onHttpRequestError(WyHttpClient*) {
    busy()->close();
    showMessage(text("fail to connect"));
}

// Runs one leg of the bobbing and then calls repeatAirShopAction, which starts the next. The
// airship is looked up afresh for each leg, so the chain ends when the window or the node is gone.
void LoginController::runAirShopAction() {
    WyEngine::WyNode* airship = getWindow() ? nodeOf(getWindow(), kAirship) : nullptr;
    if (!airship) return;
    scene2d::Action* bob =
        scene2d::Sequence::create(scene2d::MoveTo::create(kAirshipSeconds, setPoint(m_airshipTarget)),
                                  scene2d::CallFunc::create(this, S2D_CALL(LoginController::repeatAirShopAction)));
    bob->setTag(kAirshipActionTag);
    airship->runAction(bob);
}

// Flips the target to the other side of the origin. With the origin at 300 the targets run 290,
// 310, 290: the first leg covers 10 units, the later ones 20 in the same time.
void LoginController::repeatAirShopAction() {
    if (m_airshipTarget.y > m_airshipOrigin.y)
        m_airshipTarget.y -= 2 * kAirshipHalfSwing;
    else
        m_airshipTarget.y += 2 * kAirshipHalfSwing;
    runAirShopAction();
}

// Stops the old connection before giving the new address, then starts it. The outcome comes
// through the selectors set in bindConnectionSelectors.
void LoginController::connectTo(const WyString& host, int32_t port) {
    WyDataTransThread* connection = WyDataTransThread::getInstance();
    connection->stop();
    connection->setParams(host.getData(), static_cast<uint16_t>(port));
    connection->run();
}

void LoginController::processLoginBack(WyDataTransStream* stream) {
    std::unique_ptr<__SRV_CONNECT__> answer = takeAnswer<__SRV_CONNECT__>(stream, "1052");
    if (!answer) return;
    busy()->close();
    // Kept beyond this call because sendAuthorizeMessage needs its two bytes, account id and key
    // once the connection stands. A refused answer returns above and leaves the earlier one in
    // place.
    m_connect = std::move(answer);
    usID = static_cast<int>(m_connect->idAccount);
    connectTo(m_connect->host, m_connect->port);
    m_connectReason = kConnectLogin;
    // A second wait starts here, now for the game server instead of the account server.
    busy()->show();
    s_srv_connect = *m_connect;
}

void LoginController::processLoginFastGame(WyDataTransStream* stream) {
    std::unique_ptr<_SRV_PLAYERTRYGAME_> answer = takeAnswer<_SRV_PLAYERTRYGAME_>(stream, "1068");
    if (!answer) return;
    busy()->close();
    m_guest = std::move(answer);
    usID = m_guest->idAccount;
    // The server has made up this account, so all its details replace those in m_loginInfo. They
    // are saved before connecting, and so are kept even if the game server cannot be reached.
    m_loginInfo.line = m_guest->line;
    m_loginInfo.account = m_guest->account;
    m_loginInfo.password = m_guest->password;
    m_loginInfo.server = m_guest->server;
    saveUserLoginInfo(m_loginInfo);
    connectTo(m_guest->host, m_guest->port);
    busy()->show();
    m_connectReason = kConnectGuest;
}

void LoginController::processServerList(WyDataTransStream* stream) {
    std::unique_ptr<__SERVER_LIST_INFO__> list = takeAnswer<__SERVER_LIST_INFO__>(stream, "1073");
    if (!list) return;
    busy()->close();
    // Stored in the member first, since the list window is built from it and getServerList hands
    // it out.
    m_serverList = std::move(list);
    auto* servers =
        dynamic_cast<ServerListController*>(ControllerFactory::getSingleton()->generateControllerByTag(kServerListTag));
    if (!servers) return;
    if (!servers->init(*m_serverList)) {
        wyLog("login: the server list window cannot be built");
        return;
    }
    if (bindNavigationController())
        bindNavigationController()->pushWindowController(servers, WyEngine::NavigateStyleRightToLeft);
}

void LoginController::processRoleInfo(WyDataTransStream* stream) {
    if (!endGameServerWait(stream)) return;
    std::unique_ptr<__SRV_ROLE_INFOS__> list(new __SRV_ROLE_INFOS__(stream));
    // As with the account server's answers, the message must be used up exactly. A damaged list
    // leaves m_roleInfos as it was and opens no window.
    if (list->failed || stream->remaining() != 0) {
        refuseGameServerAnswer("1080");
        return;
    }
    m_roleInfos = std::move(list);
    auto* choose =
        dynamic_cast<ChooseRoleController*>(ControllerFactory::getSingleton()->generateControllerByTag(kChooseRoleTag));
    if (!choose || !bindNavigationController()) return;
    bindNavigationController()->pushWindowController(choose, WyEngine::NavigateStyleRightToLeft);
    // The role window gets its data after the push, unlike the server list window, which is
    // initialised from its data before it.
    choose->setRoleInfos(*m_roleInfos);
}

void LoginController::CreateRole(WyDataTransStream* stream) {
    if (!endGameServerWait(stream)) return;
    WyString unused;
    if (!stream->readString(unused)) {
        refuseGameServerAnswer("1082");
        return;
    }
    auto* create =
        dynamic_cast<CreateRoleController*>(ControllerFactory::getSingleton()->generateControllerByTag(kCreateRoleTag));
    // Despite its name, the string is used: it goes to the init of the creation window, which is
    // pushed only if that succeeds.
    if (!create || !create->init(unused.getData())) return;
    if (bindNavigationController())
        bindNavigationController()->pushWindowController(create, WyEngine::NavigateStyleRightToLeft);
}

// Chooses the stored answer to authorise with: the login answer for reason 1, the guest answer for
// reason 3. For another reason nothing is sent.
void LoginController::onNetConnectSuccess(scene2d::Ref*) {
    busy()->close();
    if (m_connectReason == kConnectLogin)
        sendAuthorizeMessage();
    else if (m_connectReason == kConnectGuest)
        sendAuthorizePlayerTryGame();
    // A reason counts once, so a further success without a new answer sends no second
    // authorisation.
    m_connectReason = kConnectNone;
}

// Shows the indicator again, as onNetConnectSuccess has just closed it; endGameServerWait closes
// it when the role list or role creation arrives.
void LoginController::sendAuthorize(uint8_t byte1, uint8_t byte2, uint32_t account, uint32_t key, uint8_t line) {
    busy()->show();
    WyDataTransThread* connection = WyDataTransThread::getInstance();
    if (connection->isRunning()) {
        if (WySocketConnection* socket = connection->getSocketConnection()) {
            const uint8_t bytes[2] = {byte1, byte2};
            // The two bytes from the answer go straight to the socket, outside any message, and
            // ahead of the authorisation handed over below.
            socket->writeData(bytes, 2);
        }
    }
    WyDataTransStream request(_MSG_CONNECT);
    request << account << key << line << uint8_t(getAppType()) << getAppName() << int32_t(kClientVersion);
    connection->transData(&request);
}

void LoginController::sendAuthorizeMessage() {
    if (!m_connect) return;
    sendAuthorize(m_connect->connectByte1, m_connect->connectByte2, m_connect->idAccount, m_connect->key,
                  static_cast<uint8_t>(m_loginInfo.line & 0xff));
}

// Takes the line from the guest answer rather than from m_loginInfo. The casts keep the bits of
// the signed id and key.
void LoginController::sendAuthorizePlayerTryGame() {
    if (!m_guest) return;
    sendAuthorize(m_guest->connectByte1, m_guest->connectByte2, static_cast<uint32_t>(m_guest->idAccount),
                  static_cast<uint32_t>(m_guest->key), m_guest->line);
}

void LoginController::onNetConnectFailed(scene2d::Ref*) {
    busy()->close();
    // Ends the failed attempt, so that the next one begins from a stopped connection.
    WyDataTransThread::getInstance()->stop();
    showMessage(text("fail to connect"));
}
