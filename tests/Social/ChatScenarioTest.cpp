// Over real loopback the dev server plays the chat scenarios: the lines of every channel filed and
// shown, the horn as a tip, notices one after another and the 1004 a script sends to GM; then
// crafted links in players' text showing as text, taps sending nothing and the hero's queues whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "ChatTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyScrollTip.h"
#include "World/TextParser.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

namespace {

// Each test starts a dev server, creates the chat processor and plays one named scenario over the
// network, pumping the scene until a known end state appears. It then compares two places:
// ChatDataCache, where whole lines are filed by channel, and the running game scene, where the
// overlay and the scrolling tips show them. The helpers search the server's event log and collect
// tips or link buttons from the scene tree. A mismatch event fails the test, and the client's
// transport thread is stopped before the server.
bool has(const devserver::DevServer& server, const char* event, int id = 0) {
    // An id of 0 matches every event of that name, and value() supplies a default where an entry
    // has no such key.
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == event && (id == 0 || ev.value("id", 0) == id)) return true;
    return false;
}

// Looks only at direct children of the UI node and returns an empty list while no GameScene is
// running, so a pump can poll it early. The pointers are not retained: ask again after time has
// moved, since finished tips leave the scene.
std::vector<WyEngine::WyScrollTip*> tips() {
    std::vector<WyEngine::WyScrollTip*> out;
    GameScene* scene = dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene());
    if (!scene) return out;
    for (scene2d::Node* child : *scene->getUINode()->getChildren())
        if (auto* tip = dynamic_cast<WyEngine::WyScrollTip*>(child)) out.push_back(tip);
    return out;
}

// Every link button drawn in a node and its children.
void linkButtons(scene2d::Node* node, std::vector<WyEngine::WyButton*>& out) {
    auto* button = dynamic_cast<WyEngine::WyButton*>(node);
    // A null link record marks a plain button, which is skipped. Results are appended, so the
    // caller clears the list between uses.
    if (button && WyEngine::WyText::getLinkRecord(button)) out.push_back(button);
    for (scene2d::Node* child : *node->getChildren()) linkButtons(child, out);
}

GameScene* gameScene() { return dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene()); }

}  // namespace

TEST(Social_Scenario, ChatChannelsOverLoopback) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    // The result is dropped on purpose: the call makes sure the processor exists before the
    // scenario's messages arrive.
    ChatProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "chat_channels"));
    ChatDataCache* cache = ChatDataCache::getSingleton();
    // The checks on channels 0, 2, 3 and 4 do not wait again, so they rely on those lines having
    // come by the time this condition holds.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return cache->channelLines[1].size() == 2 && !tips().empty(); }));
    const std::string colon = chattest::text("colon");
    ASSERT_EQ(cache->channelLines[0].size(), 1u);
    // The filed line keeps the sender as |Rook+Rook, while the overlay line checked below has the
    // bare name Rook.
    EXPECT_EQ(cache->channelLines[0][0],
              std::string("*3*") + chattest::text("the world") + "|Rook+Rook" + colon + "*1hello");
    GameScene* game = gameScene();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getChatText(), nullptr);
    const auto& shown = game->getChatText()->getLines();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), std::string("*3*") + chattest::text("the world") + "Rook" + colon + "*1hello");
    EXPECT_EQ(cache->channelLines[2].size(), 1u);
    EXPECT_EQ(cache->channelLines[3].size(), 1u);
    EXPECT_EQ(cache->channelLines[4].size(), 1u);
    // The horn runs as a tip beside the first notice; the second notice waits for the first.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return tips().size() == 2; }));
    int notices = 0;
    // Each comparison adds 0 or 1, so the sum counts the tips whose text contains "notice"; the
    // horn adds 0.
    for (WyEngine::WyScrollTip* tip : tips()) notices += tip->getPlainText().str().find("notice") != std::string::npos;
    EXPECT_EQ(notices, 1);
    // One notice is on screen and the other still waits here, which shows they are not run side by
    // side.
    EXPECT_EQ(cache->noticeQueue.size(), 1u);
    // Long enough for the horn and the first notice to finish and the queued notice to take their
    // place, leaving one tip.
    roletest::RoleFixture::run(10.5f, 0.25f);
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0]->getPlainText(), WyString("second notice"));

    scene2d::LuaEngine* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    EXPECT_EQ(lua->runString(R"(
        ChatProcessor:getSingleton():sendTalkPacket(2001, WyString:stringWithString("help please"),
            WyString:stringWithString("GM"), WyString:stringWithString("Hero"))
    )"),
              1);
    // Waiting for either event ends the pump at once on a wrong message; the next check then tells
    // the two outcomes apart.
    EXPECT_TRUE(scene2d::test::pumpUntil([&] { return has(server, "received", 1004) || has(server, "mismatch"); }));
    EXPECT_FALSE(has(server, "mismatch"));
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

TEST(Social_Scenario, ChatHostileOverLoopback) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    ChatDataCache* cache = ChatDataCache::getSingleton();
    // The hero's own link is queued before the scenario starts, so that a player's line containing
    // [task] has something it could wrongly use up.
    cache->taskLinks.push("#(0,1403015,9,0)*3My quest");
    ChatProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "chat_hostile"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        return !cache->channelLines[0].empty() && cache->channelLines[0].back().find("last") != std::string::npos;
    }));
    const auto& lines = cache->channelLines[0];
    // The exact count also guards the fixed indexes used below.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("Free gift"), std::string::npos);
    EXPECT_NE(lines[1].find("|Rook+Rook"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("a3 e0 [task]"), std::string::npos) << lines[2];
    // Still one entry: the [task] in a received line stayed as text and did not take the hero's
    // queued link.
    EXPECT_EQ(cache->taskLinks.size(), 1u);
    EXPECT_EQ(lines[3].find("#(0,1019004"), std::string::npos) << lines[3];
    // The cache files the long line at full length; the 512-byte limit checked below applies to
    // the overlay.
    EXPECT_GT(lines[4].size(), 600u);

    // On the overlay the 600-byte line is missing; a tap on any link drawn there sends nothing.
    GameScene* game = gameScene();
    ASSERT_NE(game, nullptr);
    ChatText* overlay = game->getChatText();
    for (const std::string& line : overlay->getLines()) EXPECT_LE(line.size(), 512u);
    std::vector<WyEngine::WyButton*> buttons;
    // Every filed line, the long one included, is put on the overlay again by hand, so each is
    // tested for links whether or not it is still showing.
    for (const std::string& line : lines) {
        overlay->addShowChatMsg(line.c_str());
        linkButtons(overlay, buttons);
        WyNetProbe::setRecording(true);
        // Cleared after drawing and before the taps, so anything recorded can only come from the
        // click handler.
        WyNetProbe::clear();
        for (WyEngine::WyButton* button : buttons) TextParser::getSingleton()->onScriptButtonClicked(button);
        EXPECT_TRUE(WyNetProbe::sent().empty()) << line;
        // No button pointer is carried past the next addShowChatMsg, which changes what the
        // overlay holds.
        buttons.clear();
    }
    for (const std::string& line : cache->channelLines[1]) {
        for (const MarkupItem& item : TextParser::parseItems(line.c_str())) {
            // Other kinds of item are ignored; a link that does appear must carry the name Rook
            // and no name made up in the message text.
            if (item.kind == MarkupItem::kTextLink) {
                EXPECT_STREQ(item.record.nameText, "Rook") << line;
            }
        }
    }
    EXPECT_FALSE(has(server, "mismatch"));
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

TEST(Social_Scenario, ChatNoticesOverLoopback) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    ChatProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "chat_notices"));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return tips().size() == 2; }));
    const float top = scene2d::Director::getInstance()->getWindowSize().height;
    std::string notice, instant;
    // The tips are told apart by their text, so the test does not depend on the order of the
    // children.
    for (WyEngine::WyScrollTip* tip : tips()) {
        if (tip->getPlainText() == WyString("first notice")) notice = "first";
        if (tip->getPlainText() == WyString("right now")) {
            instant = "shown";
            // The instant notice sits 20 scaled units below the top edge: at a vertical UI scale
            // of 2 that is 40 units down.
            EXPECT_FLOAT_EQ(tip->getPosition().y, top - 20 * getUIScale().y);
        }
    }
    EXPECT_EQ(notice, "first");
    EXPECT_EQ(instant, "shown");
    // The empty notice makes no tip: the third follows the first.
    roletest::RoleFixture::run(10.5f, 0.25f);
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0]->getPlainText(), WyString("third notice"));
    roletest::RoleFixture::run(10.5f, 0.25f);
    EXPECT_TRUE(tips().empty());
    // With no tip left the processor must also report idle; the empty notice in the middle has not
    // left it waiting.
    EXPECT_TRUE(ChatProcessor::getSingleton()->isNoticeIdle());
    EXPECT_FALSE(has(server, "mismatch"));
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

TEST(Social_Scenario, ChatMalformedOverLoopback) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    ChatProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "chat_malformed"));
    ChatDataCache* cache = ChatDataCache::getSingleton();
    // This line doubles as proof that messages are still handled after the malformed ones.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        return !cache->channelLines[0].empty() && cache->channelLines[0].back().find("still here") != std::string::npos;
    }));
    // The cut ones and the unknown type leave nothing; the long line is filed whole but not shown.
    ASSERT_EQ(cache->channelLines[0].size(), 2u);
    // 65535 is the largest 16-bit value, so the filed line is longer than a 16-bit length could
    // express.
    EXPECT_GT(cache->channelLines[0][0].size(), 65535u);
    for (const auto& lines : cache->channelLines)
        for (const std::string& line : lines) EXPECT_EQ(line.find("cut"), std::string::npos);
    GameScene* game = gameScene();
    ASSERT_NE(game, nullptr);
    for (const std::string& line : game->getChatText()->getLines()) EXPECT_LE(line.size(), 512u);
    EXPECT_FALSE(has(server, "mismatch"));
    // The bad messages must not cost the connection either.
    EXPECT_FALSE(has(server, "closed"));
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
