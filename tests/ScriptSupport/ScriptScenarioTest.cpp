// The script-window scenarios of the dev server over a real loopback game connection: the server
// asks for window 2100, ships its package, fills it by node commands and hears the player's tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../Widgets/GameServerSupport.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyNavigationController.h"
#include "ScriptSupport/FileTransport.h"
#include "ScriptSupport/ScriptDataParser.h"
#include "ScriptSupport/ScriptRequest.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyDataTransThread.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "devserver/DevServer.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace fs = std::filesystem;

namespace {

// Plays a scenario file in a dev server inside the test process and lets the real client code
// answer it over a loopback connection. A test calls play() first, which loads the scenario,
// starts the server and connects the client. From then on data shows up in two places: the
// client's node tree, read through node(), and the server's event log, read through count() and
// sawMismatch(). Because messages arrive some frames later, tests pump the scene until one of the
// two reaches the expected state and check the rest afterwards.
class ScriptScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = harness.tempRoot() + "data/";
        fs::create_directories(data);
        // The last root is the writable one. It lies under the harness's temporary directory, and
        // the package test reads ui/2100.zip back from there.
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", data.c_str());
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
        ScriptRequest::getSingleton();
        FileTransport::getSingleton();
    }
    void TearDown() override {
        // The client's end goes down before the server it talks to, and the singletons are purged
        // after both, so the next test starts with new ones.
        WyDataTransThread::resetForTest();
        server.stop();
        ScriptRequest::purgeSingleton();
        FileTransport::purgeSingleton();
        UIEditorParser::purgeSingleton();
        WyNetProbe::reset();
    }

    ::testing::AssertionResult play(const std::string& name) {
        std::ifstream in(std::string(ZERITHOL_SOURCE_DIR) + "/tools/devserver/scenarios/" + name + ".json");
        // Parsing with exceptions off turns a missing or broken file into a discarded value, which
        // is reported as a failed assertion carrying the scenario's name.
        nlohmann::json scenario = nlohmann::json::parse(in, nullptr, false);
        if (scenario.is_discarded()) return ::testing::AssertionFailure() << name << " is not JSON";
        // Replaces whatever the scenario names with the build tree's directory, the same one the
        // package test compares the stored bytes with.
        scenario["files"] = ZERITHOL_BINARY_DIR "/devserver-files";
        std::string error;
        // Both calls share one error text. A failed load skips the start, so the text belongs to
        // the step that failed.
        if (!server.load(scenario, "", &error) || !server.start(0, 0, &error))
            return ::testing::AssertionFailure() << error;
        return widgets_test::connectGameConnection(server);
    }
    int count(const std::string& event, int id) const {
        int n = 0;
        // Missing keys read as "" and 0, so an event without an id is counted only when id 0 is
        // asked for.
        for (const nlohmann::json& ev : server.events()) n += ev.value("event", "") == event && ev.value("id", 0) == id;
        return n;
    }
    bool sawMismatch() const {
        for (const nlohmann::json& ev : server.events())
            if (ev.value("event", "") == "mismatch") return true;
        return false;
    }
    static WyEngine::WyNode* node(const char* path) { return UIEditorParser::getSingleton()->getNodeByID(path); }
    static size_t windowsOnStack() {
        WyEngine::WyNavigationController* nav = WyEngine::WyBaseScene::getRunningScene()->getNavigationController();
        // Gives 0 while there is no navigation controller or no controller array, so it can be
        // called before the first window is pushed.
        return nav && nav->getWindowControllers() ? nav->getWindowControllers()->count() : 0;
    }

    // Declared first so that it is built before the server and destroyed after it.
    scene2d::test::Harness harness;
    devserver::DevServer server;
    std::string data;
};

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(ScriptScenarioTest, ScriptScenario_PackageIsStoredPushedAndReportedAgain) {
    ASSERT_TRUE(play("script_package"));
    // The package lands whole and its window is pushed.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return node("2100") != nullptr; }));
    EXPECT_EQ(fileBytes(data + "ui/2100.zip"), fileBytes(ZERITHOL_BINARY_DIR "/devserver-files/2100.zip"));
    EXPECT_EQ(windowsOnStack(), 1u);
    // The second request reports version 7 and is answered by 13, which keeps the one window.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return count("sent", 1608) == 3; }));
    // The count above comes from the server's log, which says nothing about the client having
    // handled the message. One more frame runs before the windows are counted.
    scene2d::test::tick(0);
    EXPECT_EQ(count("received", 1608), 2);
    EXPECT_EQ(windowsOnStack(), 1u);
    EXPECT_FALSE(sawMismatch());
}

TEST_F(ScriptScenarioTest, ScriptScenario_CommandsFillTheListAndTheTapIsHeard) {
    ASSERT_TRUE(play("script_events"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        auto* list = static_cast<WyEngine::WyListBox*>(node("2100-7"));
        return list && list->itemCount() == 2;
    }));
    scene2d::test::advance(1.0f, 0.1f);  // the push slides in
    WyEngine::WyNode* button = node("2100-6");
    ASSERT_NE(button, nullptr);
    const scene2d::Size& s = button->getContentSize();
    scene2d::test::TouchInjector touch;
    // The point is taken after the slide because toWorld depends on where the window stands. Half
    // the size, in the button's own coordinates, is its centre.
    touch.tap(button->toWorld(scene2d::Point(s.width / 2, s.height / 2)));
    // The server hears the event with the collected values, then closes the window with 106.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return count("received", 1608) == 2; }));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return node("2100") == nullptr; }));
    EXPECT_FALSE(sawMismatch());
}

TEST_F(ScriptScenarioTest, ScriptScenario_PagingAsksOnlyBeforeTheLastPage) {
    ASSERT_TRUE(play("script_paging"));
    // The page mark arrives as the list's script content, so a size above 0 means the list is
    // there and has been given its page.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        WyEngine::WyNode* list = node("2100-7");
        void* script = nullptr;
        unsigned size = 0;
        if (list) list->getScriptContent(&script, size);
        return size > 0;
    }));
    auto* list = static_cast<WyEngine::WyListBox*>(node("2100-7"));
    // Page 2 of 3: the event with the path ending in -999.
    list->getDelegate()->onListBoxScrollToEnd(list);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return count("received", 1608) == 2; }));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        void* script = nullptr;
        unsigned size = 0;
        list->getScriptContent(&script, size);
        // The string is built with the size, so the content needs no terminator.
        return size > 0 && std::string(static_cast<char*>(script), size).find("3/3") != std::string::npos;
    }));
    // Page 3 of 3: nothing more goes out.
    WyNetProbe::setRecording(true);
    list->getDelegate()->onListBoxScrollToEnd(list);
    for (const WySentMessage& m : WyNetProbe::sent()) EXPECT_NE(m.id, 1608);
    EXPECT_EQ(count("received", 1608), 2);
    EXPECT_FALSE(sawMismatch());
}

TEST_F(ScriptScenarioTest, ScriptScenario_MalformedMessagesChangeNothingAndTheLastRequestGoesOut) {
    ASSERT_TRUE(play("script_malformed"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return count("received", 1608) == 2; }));
    scene2d::test::tick(0);
    ASSERT_NE(node("2100"), nullptr);
    EXPECT_STREQ(static_cast<WyEngine::WyLabel*>(node("2100-5"))->getText(), "Shop");
    EXPECT_EQ(static_cast<WyEngine::WyListBox*>(node("2100-7"))->itemCount(), 0u);
    // A command may ask for any size, but the window must come out no wider than the limit.
    EXPECT_LE(node("2100")->getContentSize().width, float(kMaxCommandContentSize));
    EXPECT_NE(WyDataTransThread::getInstance()->getSocketConnection(), nullptr);
    // No half-written package may stay beside the place of the real one.
    EXPECT_FALSE(fs::exists(data + "ui/2100.zip.tmp"));
    EXPECT_FALSE(sawMismatch());
}
