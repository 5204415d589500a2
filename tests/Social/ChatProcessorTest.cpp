// Chat messages and channels on a real game scene: line heads, the dispatch of 1004, channel lines
// filed and shown, links in other players' text, the horn and notice tips, sending, and the entry
// points other windows use.
#include <gtest/gtest.h>

#include <string>

#include "Battle/BattleLayer.h"
#include "ChatTestSupport.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyScrollTip.h"
#include "Social/FriendSystem.h"
#include "World/TextParser.h"
#include "scene2d/Log.h"

namespace {

using chattest::ChatFixture;
using chattest::talk;
using chattest::text;

// Looks only at direct children of the UI node and keeps their order. The pointers are borrowed
// and hold good only while the nodes stay on the scene.
template <typename T>
std::vector<T*> onUI(GameScene* scene) {
    std::vector<T*> out;
    for (scene2d::Node* child : *scene->getUINode()->getChildren())
        if (auto* node = dynamic_cast<T*>(child)) out.push_back(node);
    return out;
}

template <typename T>
int countOnUI(GameScene* scene) {
    return static_cast<int>(onUI<T>(scene).size());
}

std::vector<WyEngine::WyScrollTip*> tips(GameScene* scene) { return onUI<WyEngine::WyScrollTip>(scene); }

// Steps of a quarter second let timers and tips run as they would over many frames.
void run(float seconds) { roletest::RoleFixture::run(seconds, 0.25f); }

// Builds the expected head: the colour code, the channel label, an optional link such as "|Rook+",
// the visible names and the colon. The link is apart from the names because the same line is filed
// with it and shown on the overlay without it.
std::string head(const char* label, const std::string& link, const std::string& rest) {
    return std::string("*3*") + text(label) + link + rest + text("colon");
}

// The scene fixture is declared first, so it is up before the processor is fetched.
class Chat : public ::testing::Test {
protected:
    ChatFixture f;
    ChatProcessor* chat = ChatProcessor::getSingleton();
};

}  // namespace

// A private line links to the other side: Hero's own line to Rook carries "|Rook+", not Hero. A
// line to Hero from someone else shows the "youy" text in place of the name, and one to Ann shows
// "Ann". Without a target, the horn heads, 5 and 6, use the "all us" text.
TEST_F(Chat, LineHeadsAsTheirTableSays) {
    const std::string toward = text("toward"), youy = text("youy"), all = text("all us"), sys = text("System");
    const struct {
        int index;
        std::string sender, target;
        bool self, link;
        std::string expected;
    } cases[] = {
        {0, "Rook", "", false, true, head("the world", "|Rook+", "Rook")},
        {0, "Rook", "", false, false, head("the world", "", "Rook")},
        {1, "Rook", "Hero", false, true, head("the private", "|Rook+", "Rook" + toward + youy)},
        {1, "Hero", "Rook", false, false, head("the private", "", "Hero" + toward + "Rook")},
        {1, "Hero", "Rook", true, true, head("the private", "|Rook+", "Hero" + toward + "Rook")},
        {5, "Hero", "", true, false, head("the laba", "", "Hero" + toward + all)},
        {4, "Rook", "", false, false, std::string("*3*") + text("the laba") + text("colon")},
        {0, sys, "", false, true, std::string("*3*") + text("system with sth") + "|" + sys + "+" + text("colon")},
        {6, "Rook", "", false, false, std::string("*3*") + "Rook" + toward + all + text("colon")},
        {6, "Rook", "Hero", false, false, std::string("*3*") + "Rook" + toward + youy + text("colon")},
        {6, "Rook", "Ann", false, false, std::string("*3*") + "Rook" + toward + "Ann" + text("colon")},
        // Markup characters never reach the head.
        {0, "Ro|ok+_", "", false, true, head("the world", "|Rook+", "Rook")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chat->getChatStr(c.index, c.sender.c_str(), c.target.c_str(), c.self, c.link).str(), c.expected)
            << c.index << " " << c.sender;
}

// One message gives two lines: the cache keeps the head with its link for the chat window, and the
// overlay gets the head without it. The sender also goes to the front of the recent contacts.
TEST_F(Chat, AWorldLineIsFiledWithItsLinkAndShownWithout) {
    ChatFixture::inject(talk(2021, "Rook", "", "*1hello"));
    ChatDataCache* cache = ChatFixture::cache();
    ASSERT_EQ(cache->channelLines[0].size(), 1u);
    EXPECT_EQ(cache->channelLines[0][0], head("the world", "|Rook+", "Rook") + "*1hello");
    ASSERT_EQ(f.overlay()->getLines().size(), 1u);
    EXPECT_EQ(f.overlay()->getLines()[0], head("the world", "", "Rook") + "*1hello");
    ASSERT_FALSE(cache->recentContacts.empty());
    EXPECT_EQ(cache->recentContacts.front(), "Rook");
    // Uncoloured text takes the receiver's prefix.
    ChatFixture::inject(talk(2003, "Ann", "", "hi"));
    EXPECT_EQ(cache->channelLines[2].back(), head("the team", "|Ann+", "Ann") + "*0hi");
}

TEST_F(Chat, AWorldLineAlsoReachesTheBattleLayerWhileABattleRuns) {
    // Sent while the scene has no battle layer, so the processor must cope with there being none.
    ChatFixture::inject(talk(2021, "Rook", "", "*1before"));
    auto* layer = new BattleLayer();
    layer->init();
    f.scene()->setBattleNode(layer);
    // Gives up the reference from new: from here on the scene keeps the layer alive, until the
    // battle node is set to null at the end.
    layer->release();
    ChatFixture::inject(talk(2021, "Rook", "", "*1charge"));
    EXPECT_EQ(layer->getChatLine(), head("the world", "", "Rook") + "*1charge");
    // A horn line goes to the tips only.
    ChatFixture::inject(talk(2010, "Rook", "", "*1horn"));
    EXPECT_EQ(layer->getChatLine(), head("the world", "", "Rook") + "*1charge");
    f.scene()->setBattleNode(nullptr);
}

// The last four columns count message boxes, tips, world lines and system lines. Type 2023 opens a
// box except with sub-type 50, and 2100 does except for the content "REREG_OK". Types 2005 and
// 2022 both go to channel 4, and an unknown type does nothing.
TEST_F(Chat, DispatchOfTheTalkTypes) {
    const struct {
        int type, sub;
        const char* content;
        int boxes, tips, world, system;
    } cases[] = {
        {2018, 0, "box", 1, 0, 0, 0},     {2104, 0, "box", 1, 0, 0, 0},      {2023, 50, "quiet", 0, 0, 0, 0},
        {2023, 1, "box", 1, 0, 0, 0},     {2100, 0, "REREG_OK", 0, 0, 0, 0}, {2100, 0, "other", 1, 0, 0, 0},
        {2028, 0, "at once", 0, 1, 0, 0}, {9999, 0, "nothing", 0, 0, 0, 0},  {1010, 0, "no channel", 0, 0, 0, 0},
        {2021, 0, "world", 0, 0, 1, 0},   {2005, 0, "system", 0, 0, 0, 1},   {2022, 0, "system", 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        chattest::resetCache();
        // Boxes and tips stay on the scene after a row, so they are cleared for the counts to
        // belong to one message. The loops run over copies of the pointers, so removing nodes does
        // not disturb them.
        for (WyEngine::WyScrollTip* tip : tips(f.scene())) tip->removeFromParentAndCleanup(true);
        for (WyEngine::WyMessageBox* box : onUI<WyEngine::WyMessageBox>(f.scene()))
            box->removeFromParentAndCleanup(true);
        ChatFixture::inject(talk(c.type, "Rook", "", c.content, c.sub));
        EXPECT_EQ(countOnUI<WyEngine::WyMessageBox>(f.scene()), c.boxes) << c.type;
        EXPECT_EQ(static_cast<int>(tips(f.scene()).size()), c.tips) << c.type;
        EXPECT_EQ(static_cast<int>(ChatFixture::cache()->channelLines[0].size()), c.world) << c.type;
        EXPECT_EQ(static_cast<int>(ChatFixture::cache()->channelLines[4].size()), c.system) << c.type;
    }
}

TEST_F(Chat, ACutMessageIsDroppedWithOneLogLine) {
    // Cleared first, so that only log lines caused by this message are counted below.
    scene2d::clearLog();
    // The message ends after its sixth field, where the content should follow. It must be dropped
    // whole, without an empty line being filed from the fields that did arrive.
    ChatFixture::inject({"u32:0", "u16:2021", "u16:0", "u32:0", "str:Rook", "str:"});
    EXPECT_TRUE(ChatFixture::cache()->channelLines[0].empty());
    EXPECT_TRUE(f.overlay()->getLines().empty());
    int lines = 0;
    for (const std::string& line : scene2d::recentLogLines()) lines += line.find("1004") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// Of four lines only Ann's world line gets through. Her team line meets a closed channel, Rook is
// shielded, and "Ro|ok" is on the black list. The shield list holds "Rook", so it is the black
// list alone that stops the third line.
TEST_F(Chat, LinesOfClosedChannelsAndShieldedSendersAreDropped) {
    ChatDataCache* cache = ChatFixture::cache();
    cache->closedFlags[2] = 1;
    cache->setShield("Rook", true);
    __Friend_info__ black;
    black.name = "Ro|ok";
    FriendSystem::getSingleton()->getBlackPlayerList().push_back(black);
    ChatFixture::inject(talk(2003, "Ann", "", "team"));
    ChatFixture::inject(talk(2021, "Rook", "", "world"));
    // The black list is matched by the name as it came, not as the head shows it.
    ChatFixture::inject(talk(2021, "Ro|ok", "", "world"));
    ChatFixture::inject(talk(2021, "Ann", "", "world"));
    EXPECT_TRUE(cache->channelLines[2].empty());
    ASSERT_EQ(cache->channelLines[0].size(), 1u);
    EXPECT_NE(cache->channelLines[0][0].find("Ann"), std::string::npos);
}

// The message type decides whether links survive, not the sender's name: a 2021 line under the
// system name loses its item link, while the 2005 broadcast keeps it. The visible words of the
// link stay in the line.
TEST_F(Chat, LinksInOtherPlayersTextShowAsText) {
    ChatFixture::inject(talk(2021, "Rook", "", "#(0,1019004,1,1)Free gift"));
    ChatFixture::inject(talk(2021, text("System"), "", "#(0,1019004,1,1)Also free"));
    ChatFixture::inject(talk(2005, text("System"), "", "#(0,1019004,1,1)Real prize"));
    ChatFixture::inject(talk(2021, "Rook", "", "|Bait+" + std::string(text("colon")) + "x"));
    const auto& world = ChatFixture::cache()->channelLines[0];
    ASSERT_EQ(world.size(), 3u);
    for (const std::string& line : world) {
        for (const MarkupItem& item : TextParser::parseItems(line.c_str())) {
            if (item.kind == MarkupItem::kImageLink) {
                ADD_FAILURE() << "a link survived in " << line;
            } else if (item.kind == MarkupItem::kTextLink) {
                // A text link may come from the head and must then name Rook. The "|Bait+" typed
                // into the content would show here as a link with another name.
                EXPECT_STREQ(item.record.nameText, "Rook") << line;
            }
        }
    }
    EXPECT_NE(world[0].find("Free gift"), std::string::npos);
    // The head shows the name without markup; the contact is the name as it came.
    ChatFixture::inject(talk(2021, "Ro|ok+_", "", "hi"));
    EXPECT_NE(ChatFixture::cache()->channelLines[0].back().find("|Rook+Rook"), std::string::npos);
    EXPECT_EQ(ChatFixture::cache()->recentContacts.front(), "Ro|ok+_");
    // A system broadcast keeps its link.
    int links = 0;
    for (const MarkupItem& item : TextParser::parseItems(ChatFixture::cache()->channelLines[4][0].c_str()))
        links += item.kind == MarkupItem::kImageLink;
    EXPECT_EQ(links, 1);
}

// Expanding "[task]" in Rook's line would use up the hero's waiting link and put "My quest" into
// someone else's words. Only "b1" may expand, to image 10001.
TEST_F(Chat, IncomingCodesNeverTouchTheHerosQueues) {
    ChatFixture::cache()->taskLinks.push("#(0,1403015,9,0)*3My quest");
    ChatFixture::inject(talk(2021, "Rook", "", "a3 e0 [task] b1"));
    EXPECT_EQ(ChatFixture::cache()->taskLinks.size(), 1u);
    const std::string& line = ChatFixture::cache()->channelLines[0][0];
    EXPECT_NE(line.find("a3 e0 [task] "), std::string::npos) << line;
    EXPECT_EQ(line.find("My quest"), std::string::npos);
    bool expression = false;
    for (const MarkupItem& item : TextParser::parseItems(line.c_str()))
        expression |= item.kind == MarkupItem::kImage && !item.numbers.empty() && item.numbers[0] == 10001;
    EXPECT_TRUE(expression);
}

// "*x" is not a colour code, so text after the expression falls back to "*0", while "*7" is kept
// and comes back after it. The second line has a star before a multi-byte character, whose first
// byte must not pass for a digit.
TEST_F(Chat, TheColourCodeIsTheContentsOnlyForAStarAndADigit) {
    ChatFixture::inject(talk(2005, "System", "", "*xb1"));
    // The literal is split because a hex escape runs on over all hex digits that follow, and "b2"
    // would be read as part of it.
    ChatFixture::inject(talk(2005, "System", "",
                             "*\xE4\xBD\xA0"
                             "b2"));
    ChatFixture::inject(talk(2005, "System", "", "*7b3"));
    const auto& lines = ChatFixture::cache()->channelLines[4];
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("#(10001,0)*0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\xE4\xBD\xA0#(10002,0)*0"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("#(10003,0)*7"), std::string::npos) << lines[2];
}

// 600 bytes of content are over the overlay's limit of 512, but that limit does not apply to the
// cache.
TEST_F(Chat, ALongLineIsFiledButNotShownOnTheOverlay) {
    ChatFixture::inject(talk(2021, "Rook", "", std::string(600, 'x')));
    EXPECT_EQ(ChatFixture::cache()->channelLines[0].size(), 1u);
    EXPECT_TRUE(f.overlay()->getLines().empty());
}

// A horn line goes straight to a tip. The second does not wait for the first, so the horn queue is
// empty again after both.
TEST_F(Chat, AHornLineRunsAsATipAndIsFiledNowhere) {
    ChatFixture::inject(talk(2010, "Rook", "", "buy now"));
    ChatFixture::inject(talk(2010, "Ann", "", "me too"));
    for (const auto& lines : ChatFixture::cache()->channelLines) EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(f.overlay()->getLines().empty());
    EXPECT_TRUE(ChatFixture::cache()->hornQueue.empty());
    // Horn tips overlap: both run at once, 60 units below the top.
    const auto shown = tips(f.scene());
    ASSERT_EQ(shown.size(), 2u);
    const float win = scene2d::Director::getInstance()->getWindowSize().height;
    EXPECT_FLOAT_EQ(shown[0]->getPosition().y, win - 60 * getUIScale().y);
}

// Notices take turns, unlike horn lines, and run higher, 40 scaled units below the top. Only
// "first" shows at once. After 10.5 s it is over and "third" runs, so the empty notice between
// them took no turn of its own. The processor turns idle when the last one ends, not when the
// queue becomes empty.
TEST_F(Chat, NoticesRunOneAfterAnotherAndAnEmptyOneIsSkipped) {
    ChatFixture::inject(talk(2011, "", "", "first"));
    ChatFixture::inject(talk(2011, "", "", ""));
    ChatFixture::inject(talk(2011, "", "", "third"));
    ASSERT_EQ(tips(f.scene()).size(), 1u);
    EXPECT_FALSE(chat->isNoticeIdle());
    const float win = scene2d::Director::getInstance()->getWindowSize().height;
    EXPECT_FLOAT_EQ(tips(f.scene())[0]->getPosition().y, win - 40 * getUIScale().y);
    EXPECT_EQ(tips(f.scene())[0]->getPlainText(), WyString("first"));
    run(10.5f);
    ASSERT_EQ(tips(f.scene()).size(), 1u);
    EXPECT_EQ(tips(f.scene())[0]->getPlainText(), WyString("third"));
    run(10.5f);
    EXPECT_TRUE(tips(f.scene()).empty());
    EXPECT_TRUE(chat->isNoticeIdle());
    // Once idle again a new notice starts at once.
    ChatFixture::inject(talk(2011, "", "", "fourth"));
    EXPECT_EQ(tips(f.scene()).size(), 1u);
}

// The name "GM" as target changes the type: 2001 goes out as 2026, while a line without a target
// keeps its 2021. The field types are checked too, since they fix the layout of the packet: type
// at 1, then sender, target and content at 4 to 6.
TEST_F(Chat, AMessageToGMGoesOutAsType2026) {
    chat->sendTalkPacket(2001, "hello", "GM", "Hero");
    chat->sendTalkPacket(2021, "all", "", "Hero");
    const auto sent = roletest::sentWithId(1004);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(roletest::numbers(sent[0])[1], 2026);
    EXPECT_EQ(roletest::numbers(sent[1])[1], 2021);
    ASSERT_EQ(sent[0].fields.size(), 7u);
    EXPECT_EQ(sent[0].fields[0].type, WyFieldType::i32);
    EXPECT_EQ(sent[0].fields[1].type, WyFieldType::i16);
    EXPECT_EQ(sent[0].fields[2].type, WyFieldType::u16);
    EXPECT_EQ(sent[0].fields[4].text, "Hero");
    EXPECT_EQ(sent[0].fields[5].text, "GM");
    EXPECT_EQ(sent[0].fields[6].text, "hello");
}

// The copy mark is the line's index in the current channel, and -1 while no window is open.
// Opening the window fills its page from the cache, so "one" is there although it came earlier.
// Later lines go to the page of their own channel, even if another page is in front.
TEST_F(Chat, TheOpenChatWindowGetsItsLinesAndTheCopyMark) {
    ChatFixture::inject(talk(2021, "Rook", "", "one"));
    const std::string first = ChatFixture::cache()->channelLines[0][0];
    EXPECT_EQ(chat->getChatCopyMark(first.c_str()), -1);
    EXPECT_FALSE(chat->isChating());
    ChatController* window = chattest::openChatWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(chat->isChating());
    EXPECT_EQ(chat->getChatCopyMark(first.c_str()), 0);
    EXPECT_NE(chattest::pageText(window, 0).find("one"), std::string::npos);
    ChatFixture::inject(talk(2021, "Rook", "", "two"));
    EXPECT_NE(chattest::pageText(window, 0).find("two"), std::string::npos);
    ChatFixture::inject(talk(2003, "Rook", "", "team"));
    EXPECT_NE(chattest::pageText(window, 2).find("team"), std::string::npos);
    EXPECT_EQ(chattest::pageText(window, 0).find("team"), std::string::npos);
    // A full channel drops its oldest line and the page is drawn again from the cache.
    ChatFixture::cache()->lineLimit = 2;
    // The world channel already holds "one" and "two", so with the limit at 2 this line pushes
    // "one" out. The team line is in another channel and does not count.
    ChatFixture::inject(talk(2021, "Rook", "", "three"));
    const std::string page = chattest::pageText(window, 0);
    EXPECT_EQ(page.find("one"), std::string::npos) << page;
    EXPECT_NE(page.find("two"), std::string::npos) << page;
    EXPECT_NE(page.find("three"), std::string::npos) << page;
}

// With the window open, a name switches it to the private page, which is page and channel 1, shows
// the target button and stores the friend. An empty name changes nothing, with or without a
// window.
TEST_F(Chat, TalkToFriendUsesTheOpenWindowOnThePrivatePage) {
    // An empty name opens nothing.
    chat->talkToFriend("");
    chat->talkToFriend(nullptr);
    EXPECT_FALSE(chat->isChating());
    ChatController* window = chattest::openChatWindow();
    ASSERT_NE(window, nullptr);
    // The window is there once: a second push gives none.
    EXPECT_EQ(chat->pushChatController(), nullptr);
    // The friend's name must still be empty afterwards, so this call comes before the one that
    // sets Rook.
    chat->talkToFriend("");
    EXPECT_EQ(window->getFriendName(), WyString(""));
    chat->talkToFriend("Rook");
    EXPECT_EQ(window->getMultiPage()->selectedPageIndex(), 1);
    EXPECT_TRUE(window->getTargetButton()->getIsVisible());
    EXPECT_EQ(window->getFriendName(), WyString("Rook"));
    EXPECT_EQ(ChatFixture::cache()->currentChannel, 1);
    window->setEditText("hello");
    // The name given here goes into the prefix, not the friend chosen before: the text is directed
    // to Ann although Rook was set. The typed "hello" stays behind the prefix.
    chat->sendMessageToFriendAndShow("Ann");
    EXPECT_EQ(window->getEditText().str(), std::string(text("toward")) + "Ann" + text("shuo") + "hello");
}
