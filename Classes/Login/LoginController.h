// The login window (tag and window file 3600): account and password fields, server button, log in,
// guest play, quick registration, the saved-accounts panel and the account menu; the account-server
// requests (1067, 1068, 1073, 1091), their answers (1052, 1068, 1073) and the game connection's
// success and failure, which send the authorisation (1052 on the socket); the role list (1080) opens
// the role choice, an account without a role (1082) the role creation.
#pragma once
#include <cstdint>
#include <memory>

#include "Game/src/WyEdit.h"
#include "Game/src/WyWindowController.h"
#include "Login/LoginRecords.h"
#include "World/StringList.h"
#include "WyHttpClient.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

namespace WyEngine {
class WyButton;
class WyNode;
}  // namespace WyEngine

// The account id of the last connect or guest answer (role creation sends it).
extern int usID;
// A copy of the last connect answer.
extern __SRV_CONNECT__ s_srv_connect;

class LoginController : public WyEngine::WyWindowController,
                        public WyEngine::WyEditDelegate,
                        public StringListDelegate,
                        private WyHttpClientDelegate {
public:
    enum : int {
        kWindowTag = 3600,
        kBackgroundNode = 1,        // holds the scrolling background
        kAccountField = 2,          // WyEdit
        kPasswordField = 4,         // WyEdit, password text
        kServerButton = 6,          // shows the saved server and line; opens the server list
        kLoginButton = 7,           // log in (1067)
        kRegisterButton = 8,        // quick registration window
        kGuestButton = 9,           // guest play (1068)
        kAccountMenuButton = 10,    // account-management menu
        kSavedAccountsButton = 11,  // saved-accounts panel
        kServerButton2 = 12,        // as the server button
        kAirship = 17,              // the bobbing airship
        kVersionLabel = 10826,      // "client version 3.2"
        kQuickRegisterTag = 3010,
        kServerListTag = 3500,
        kChooseRoleTag = 3700,
        kCreateRoleTag = 3800,
    };
    enum : int {
        kConnectNone = 0,
        kConnectLogin = 1,
        kConnectGuest = 3,
    };
    static constexpr int kClientVersion = 306;
    static constexpr const char* kShownVersion = "3.2";
    static constexpr float kKeyboardMoveSeconds = 0.2f;
    static constexpr float kKeyboardRise = 120.0f;  // design units
    static constexpr float kAirshipSeconds = 2.0f;
    static constexpr float kAirshipHalfSwing = 10.0f;  // design units

    LoginController();
    ~LoginController() override;

    using WyWindowController::init;
    // Builds the window from file 3600; false at the first missing node it needs.
    bool init();

    void onBackToSelf() override;
    void onStringListSelected(StringList* list, int index, const char* text) override;
    void onEditBeginInput(WyEngine::WyEdit* edit) override;
    void onEditEndInput(WyEngine::WyEdit* edit) override;

    void onButtonClicked(scene2d::Node* node);
    void onWindowTouched(scene2d::Node* node);
    void startGame();
    void switchServer();
    void sendPlayerTryGame();
    void OnLoginGame(const char* account, const char* password, int platform);
    void onOtherCmpStartGameBntClick(scene2d::Node* node);
    void onOtherCmpSwitchGameBntClick(scene2d::Node* node);

    void runAirShopAction();
    void repeatAirShopAction();

    // Answers: 1052 and 1068 and 1073 from the login scene's account-server client only, 1080 and
    // 1082 from the game connection only.
    void processLoginBack(WyDataTransStream* stream);
    void processLoginFastGame(WyDataTransStream* stream);
    void processServerList(WyDataTransStream* stream);
    void processRoleInfo(WyDataTransStream* stream);
    void CreateRole(WyDataTransStream* stream);

    void onNetConnectSuccess(scene2d::Ref* sender);
    void onNetConnectFailed(scene2d::Ref* sender);
    void sendAuthorizeMessage();
    void sendAuthorizePlayerTryGame();
    // Binds the game connection's success and failure selectors to this window.
    void bindConnectionSelectors();

    // The saved-accounts panel and the refresh of the fields from saved account 0.
    bool addLoginInfoList();
    void setUserInfoToShow();

    int getConnectReason() const { return m_connectReason; }
    const __SRV_CONNECT__* getConnectAnswer() const { return m_connect.get(); }
    const _SRV_PLAYERTRYGAME_* getGuestAnswer() const { return m_guest.get(); }
    const __SERVER_LIST_INFO__* getServerList() const { return m_serverList.get(); }
    const __SRV_ROLE_INFOS__* getRoleInfos() const { return m_roleInfos.get(); }
    const scene2d::Point& getAirshipTarget() const { return m_airshipTarget; }
    const scene2d::Point& getAirshipOrigin() const { return m_airshipOrigin; }

    // The direct byte of the requests: 1 without the WAP proxy, 0 with it.
    static uint8_t directByte();
    // Posts the stream to the account server on the login scene's client; false without one.
    static bool postToAccountServer(WyDataTransStream* stream);

private:
    void onHttpRequestError(WyHttpClient* client) override;
    // Both fields filled; otherwise the message of the missing one. False without the fields.
    bool checkFields();
    void detachKeyboard();
    void moveWindowTo(const scene2d::Point& design);
    void connectTo(const WyString& host, int32_t port);
    void sendAuthorize(uint8_t byte1, uint8_t byte2, uint32_t account, uint32_t key, uint8_t line);

    WyEngine::WyEdit* m_pAccount = nullptr;
    WyEngine::WyEdit* m_pPassword = nullptr;
    WyEngine::WyButton* m_pServerButton = nullptr;
    std::unique_ptr<__SRV_CONNECT__> m_connect;
    std::unique_ptr<_SRV_PLAYERTRYGAME_> m_guest;
    std::unique_ptr<__SERVER_LIST_INFO__> m_serverList;
    std::unique_ptr<__SRV_ROLE_INFOS__> m_roleInfos;  // the last role list
    int m_connectReason = kConnectNone;
    scene2d::Point m_airshipTarget, m_airshipOrigin;
    scene2d::RefPtr<StringList> m_menu;  // the account menu, told when this window goes
};
