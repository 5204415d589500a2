// The chat window over loopback, drawn into the frame with coloured lines and an item link on its
// world page, written as chat-window.png under the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChatTestSupport.h"
#include "WidgetsTestSupport.h"
#include "World/TextParser.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Testing.h"

using widgets_test::pixelsNear;

// Checks real pixels rather than the parsed text: the lines go through the processor into the
// cache, the window draws its page from there, and the frame is read back and searched for each
// line's colour.
TEST(Social_Drawing, ChatWindowWithColouredLinesAndALink) {
    scene2d::test::Harness::Options drawn = frame(640, 960);
    drawn.drawing = true;
    WorldFixture world(drawn);
    devserver::DevServer server;
    ChatProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "chat_window"));
    ChatDataCache* cache = ChatDataCache::getSingleton();
    // The scenario's lines arrive over the connection, so the test pumps until the first world
    // line is filed before it adds its own.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !cache->channelLines[0].empty(); }));
    auto* game = dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene());
    ASSERT_NE(game, nullptr);
    game->closeLoadWin();
    ChatProcessor* chat = ChatProcessor::getSingleton();
    // The head is built with its link and starts with colour code 3, which is why colour 3 is
    // looked for under "heads". The lines below add codes 5, 6 and 4 after it.
    const std::string head = chat->getChatStr(0, WyString("Ann"), WyString(""), false, true).str();
    chat->addMessage(0, (head + "*5an orange line").c_str());
    chat->addMessage(0, (head + "*3look #(0,1032001,77,100000001)*6Sword of Dawn").c_str());
    chat->addMessage(0, (head + "*4#(10003,0)*4cyan after a smile").c_str());
    ChatController* window = chat->pushChatController();
    ASSERT_NE(window, nullptr);
    scene2d::test::advance(1.5f, 0.1f);

    scene2d::Image shot;
    scene2d::test::tick(0);
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Social/chat-window.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    WyEngine::WyTextBox* page = window->getPageTextBox(0);
    // More than 20 matching pixels are enough, so the check does not depend on exact letter
    // shapes.
    EXPECT_GT(pixelsNear(shot, page, TextParser::colourOf(5), 40), 20) << "orange line";
    EXPECT_GT(pixelsNear(shot, page, TextParser::colourOf(4), 40), 20) << "cyan line";
    EXPECT_GT(pixelsNear(shot, page, TextParser::colourOf(6), 40), 20) << "the link";
    EXPECT_GT(pixelsNear(shot, page, TextParser::colourOf(3), 40), 20) << "heads";
    // The client's transfer thread stops first, while the server it is connected to still runs.
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
