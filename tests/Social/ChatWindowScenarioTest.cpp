// Over real loopback the dev server plays chat_window: the player opens the chat window from the
// game scene's chat button and, by taps and typing, sends in a colour, sends a command, writes to
// GM on the private page and acts on Rook's name from his line; the server checks every message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Quests/QuestTestSupport.h"
#include "ChatTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyText.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/StringList.h"
#include "World/TextParser.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"
#include "scene2d/TextInput.h"

namespace {

using questtest::gameScene;
using questtest::has;

WyEngine::WyNode* node(WyEngine::WyNode* root, int tag) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root);
}

void tap(scene2d::Node* n) {
    ASSERT_NE(n, nullptr);
    questtest::tapNode(n);
}

void type(WyEngine::WyEdit* edit, const std::string& s) {
    tap(edit);
    scene2d::TextInput::getInstance()->insertText(s.c_str(), int(s.size()));
}

// The name link of a player drawn in a node and its children.
WyEngine::WyButton* nameLink(scene2d::Node* n, const char* name) {
    auto* button = dynamic_cast<WyEngine::WyButton*>(n);
    const WyEngine::stringObj* record = button ? WyEngine::WyText::getLinkRecord(button) : nullptr;
    if (record && record->subCode == TextParser::kNameButtonCode && std::string(record->nameText) == name)
        return button;
    for (scene2d::Node* child : *n->getChildren())
        if (WyEngine::WyButton* found = nameLink(child, name)) return found;
    return nullptr;
}

WyEngine::WyButton* entry(StringList* list, const char* label) {
    if (!list) return nullptr;
    for (scene2d::Node* child : *list->getChildren()) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(child);
        auto* l =
            button ? dynamic_cast<WyEngine::WyLabel*>(button->getChildByTag(StringList::kEntryLabelTag)) : nullptr;
        if (l && std::string(l->getText()) == label) return button;
    }
    return nullptr;
}

}  // namespace

TEST(Social_Scenario, ChatWindowOverLoopback) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    ChatProcessor::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "chat_window"));
    ChatDataCache* cache = ChatDataCache::getSingleton();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !cache->channelLines[0].empty(); }));
    GameScene* game = gameScene();
    ASSERT_NE(game, nullptr);
    game->closeLoadWin();
    scene2d::test::tick(0);

    tap(game->getChatButton());
    scene2d::test::tick(1.0f);
    scene2d::test::tick(1.0f);
    auto* chat = dynamic_cast<ChatController*>(getCurentSceneWindowController(ChatProcessor::kChatWindowTag));
    ASSERT_NE(chat, nullptr);
    WyEngine::WyWindow* root = chat->getWindow();

    // Colour 5, then "hi" sent.
    tap(node(root, ChatController::kFontButton));
    auto* colours = dynamic_cast<WyEngine::WyListBox*>(node(chat->getPanel(ChatController::kFontPanel), 2));
    ASSERT_NE(colours, nullptr);
    scene2d::test::tick(0);
    tap(colours->itemAt(5));
    ASSERT_EQ(cache->colourPrefix, WyString("*5"));
    type(chat->getEdit(), "hi");
    tap(node(chat->getWindow(), ChatController::kSendButton));
    // A command, sent with the return key.
    type(chat->getEdit(), "/who");
    scene2d::TextInput::getInstance()->pressReturn();
    EXPECT_EQ(cache->channelLines[0].size(), 2u);

    // To GM on the private page, the name typed into the nickname panel.
    tap(chat->getMultiPage()->getTabWithIndex(1));
    scene2d::test::tick(0);
    tap(chat->getTargetButton());
    tap(node(chat->getPanel(ChatController::kTargetPanel), ChatController::kNickTargetButton));
    WyEngine::WyNode* nick = chat->getPanel(ChatController::kNickPanel);
    ASSERT_NE(nick, nullptr);
    type(dynamic_cast<WyEngine::WyEdit*>(node(nick, ChatController::kNickEdit)), "GM");
    tap(node(nick, ChatController::kNickConfirm));
    ASSERT_EQ(chat->getFriendName(), WyString("GM"));
    type(chat->getEdit(), "help");
    tap(node(chat->getWindow(), ChatController::kSendButton));

    // Rook's name in his world line: invite, befriend, mute.
    tap(chat->getMultiPage()->getTabWithIndex(0));
    scene2d::test::tick(0);
    for (const char* key : {"zu dui", "jia hao you", "jin yan"}) {
        WyEngine::WyButton* link = nameLink(chat->getPageTextBox(0), "Rook");
        ASSERT_NE(link, nullptr);
        tap(link);
        ASSERT_NE(chat->getNameMenu(), nullptr) << key;
        scene2d::test::tick(0);
        tap(entry(chat->getNameMenu(), chattest::text(key)));
    }
    EXPECT_TRUE(scene2d::test::pumpUntil([&] { return has(server, "received", 1107) || has(server, "mismatch"); }));
    EXPECT_FALSE(has(server, "mismatch"));
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "mismatch") ADD_FAILURE() << ev.dump();
    scene2d::TextInput::getInstance()->resetForTest();
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
