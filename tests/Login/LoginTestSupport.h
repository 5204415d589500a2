// A client on the login scene against the dev server: the compiled resources and text table, the
// account server's address in the update directory's server table, the game singletons made, and
// helpers that type, tap and read what the player sees.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Login/LoginController.h"
#include "Login/LoginSystemScene.h"
#include "Login/ServerListController.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Update/NoticeUpdate.h"
#include "World/GameSingletons.h"
#include "World/StringList.h"
#include "WorldTestSupport.h"
#include "WyDataTransThread.h"
#include "WyHttpClient.h"
#include "WyNetProbe.h"
#include "devserver/DevServer.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace logintest {

using json = nlohmann::json;
using scene2d::Point;

inline std::string tr(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

inline Point centreOf(scene2d::Node* node) {
    const scene2d::Size& s = node->getContentSize();
    return node->toWorld(Point(s.width / 2, s.height / 2));
}

inline std::string scenarioPath(const std::string& name) {
    return std::string(ZERITHOL_SOURCE_DIR) + "/tools/devserver/scenarios/" + name;
}

class LoginRig {
public:
    LoginRig() {
        const std::string tmp = m_world.harness().tempRoot();
        m_update = tmp + "upd/";
        m_data = tmp + "data/";
        std::filesystem::create_directories(m_update);
        std::filesystem::create_directories(m_data);
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", m_update.c_str(), m_data.c_str());
        m_loginInfo = _UserLoginInfo_();
        WyNetProbe::setRecording(true);
    }
    ~LoginRig() {
        server.stop();
        WyNetProbe::reset();
        WyHttpClient::setLimitsForTest(WyHttpClient::Limits());
        NoticeUpdate::purgeSingleton();  // its queue is one test's
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
        m_loginInfo = _UserLoginInfo_();
    }

    // Starts the dev server with the scenario (a file name under scenarios/ or the demo), points the
    // account-server address at it and shows the login scene.
    void start(const std::string& scenario) {
        std::string error;
        if (scenario == "demo") {
            ASSERT_TRUE(server.load(json::parse(devserver::DevServer::demoScenario()), "", &error)) << error;
        } else {
            ASSERT_TRUE(server.loadFile(scenarioPath(scenario), &error)) << error;
        }
        ASSERT_TRUE(server.start(0, 0, &error)) << error;
        WorldFixture::writeFile(m_update + "srv.txt", "\"OrvaneAddr\" = \"127.0.0.1\"\n\"OrvanePort\" = \"" +
                                                          std::to_string(server.httpPort()) + "\"\n");
        LanguageTextParser::reload();
        UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
        initialization();
        showLoginScene();
    }
    void showLoginScene() {
        LoginSystemScene* scene = LoginSystemScene::node();
        ASSERT_NE(scene, nullptr);
        scene2d::Director::getInstance()->replaceScene(scene);
        scene2d::test::tick(0);
        ASSERT_NE(login(), nullptr);
    }

    static WyEngine::WyBaseScene* scene() { return WyEngine::WyBaseScene::getRunningScene(); }
    static WyEngine::WyNavigationController* stack() { return scene() ? scene()->getNavigationController() : nullptr; }
    static LoginController* login() {
        return stack() ? dynamic_cast<LoginController*>(stack()->rootWindowController()) : nullptr;
    }
    static ServerListController* serverList() {
        return stack() ? dynamic_cast<ServerListController*>(stack()->getWindowControllerByTag(3500)) : nullptr;
    }
    static WyEngine::WyNode* loginNode(int id) {
        return UIEditorParser::getSingleton()->getNodeByID(std::to_string(id).c_str(), login()->getWindow());
    }
    static WyEngine::WyEdit* field(int id) { return dynamic_cast<WyEngine::WyEdit*>(loginNode(id)); }
    static bool busy() {
        return WyEngine::WyActivityIndicator::_singleton && WyEngine::WyActivityIndicator::_singleton->isShown();
    }
    // The texts of the message boxes over the running scene.
    static std::vector<std::string> boxes() { return gametest::boxTexts(scene()); }
    static bool boxShown(const std::string& text) {
        for (const std::string& t : boxes())
            if (t == text) return true;
        return false;
    }
    // The pop-up string lists on the running scene's UI node.
    static std::vector<StringList*> popups() {
        std::vector<StringList*> lists;
        if (!scene()) return lists;
        for (scene2d::Node* n : *scene()->getUINode()->getChildren())
            if (auto* list = dynamic_cast<StringList*>(n)) lists.push_back(list);
        return lists;
    }
    // The entry buttons of a pop-up list (tagged 0, 1, ... and labelled), in order.
    static std::vector<WyEngine::WyButton*> entryButtons(StringList* list) {
        std::vector<WyEngine::WyButton*> buttons, entries;
        collectButtons(list, buttons);
        for (int i = 0;; ++i) {
            WyEngine::WyButton* found = nullptr;
            for (WyEngine::WyButton* b : buttons)
                if (b->getTag() == i && b->getChildByTag(StringList::kEntryLabelTag)) found = b;
            if (!found) return entries;
            entries.push_back(found);
        }
    }
    static std::vector<std::string> entriesOf(StringList* list) {
        std::vector<std::string> texts;
        for (WyEngine::WyButton* b : entryButtons(list))
            if (auto* label = dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(StringList::kEntryLabelTag)))
                texts.push_back(label->getText());
        return texts;
    }
    static void collectButtons(scene2d::Node* node, std::vector<WyEngine::WyButton*>& out) {
        if (!node->getChildren()) return;
        for (scene2d::Node* child : *node->getChildren()) {
            if (auto* b = dynamic_cast<WyEngine::WyButton*>(child)) out.push_back(b);
            collectButtons(child, out);
        }
    }

    void tap(scene2d::Node* node) {
        ASSERT_NE(node, nullptr);
        scene2d::test::tick(0);
        const Point p = centreOf(node);
        m_touch.began(1, p);
        m_touch.ended(1, p);
        scene2d::test::tick(0);
    }
    void type(const std::string& account, const std::string& password) {
        field(LoginController::kAccountField)->setContentText(account.c_str());
        field(LoginController::kPasswordField)->setContentText(password.c_str());
    }
    void tapLogin(int button) { tap(loginNode(button)); }
    // Types an account, asks for the server list with the button and waits until it has slid in.
    ServerListController* openServerList(const std::string& account, int button = LoginController::kServerButton) {
        type(account, "pw");
        tapLogin(button);
        if (!waitFor([] { return serverList() != nullptr; })) return nullptr;
        scene2d::test::advance(1.0f);
        return serverList();
    }
    // Touches the first server of the open list and gives its line pop-up's entries.
    std::vector<WyEngine::WyButton*> openFirstServersLines() {
        tap(UIEditorParser::getSingleton()->getNodeByID("1-0-1", serverList()->getWindow()));
        return popups().size() == 1 ? entryButtons(popups()[0]) : std::vector<WyEngine::WyButton*>();
    }

    // Server events of a kind (and message id, when not 0) on a channel ("game" or "http").
    std::vector<json> events(const std::string& kind, const std::string& channel = "", int id = 0) const {
        std::vector<json> out;
        for (const json& e : server.events()) {
            if (e.value("event", "") != kind) continue;
            if (!channel.empty() && e.value("channel", "") != channel) continue;
            if (id && e.value("id", 0) != id) continue;
            out.push_back(e);
        }
        return out;
    }
    bool waitFor(const std::function<bool()>& condition) { return scene2d::test::pumpUntil(condition, 10.0); }

    // What the client handed to the network since the probe was last cleared.
    static std::vector<WySentMessage> sent(WyNetChannel channel, uint16_t id = 0) {
        std::vector<WySentMessage> out;
        for (const WySentMessage& m : WyNetProbe::sent())
            if (m.channel == channel && (!id || m.id == id)) out.push_back(m);
        return out;
    }

    devserver::DevServer server;
    WorldFixture m_world;

private:
    std::string m_update, m_data;
    scene2d::test::TouchInjector m_touch;
};

// Field helpers for comparing what was written.
inline WyField num(WyFieldType t, int64_t v) {
    WyField f;
    f.type = t;
    f.number = v;
    return f;
}
inline WyField str(const std::string& s) {
    WyField f;
    f.type = WyFieldType::str;
    f.text = s;
    return f;
}

}  // namespace logintest
