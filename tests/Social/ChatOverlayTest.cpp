// The chat overlay driven by the director's clock: limits, the newest line on top, placing over
// the anchor, the timed removal, and hiding in battle only for the game scene's overlay.
#include <gtest/gtest.h>

#include <string>

#include "ChatTestSupport.h"
#include "Game/src/WyNode.h"

namespace {

using chattest::ChatFixture;

// Tests here use two overlays: the game scene's own, reached through f, and a second one that
// battleOverlay puts on the same UI node. Their behaviour differs in battle.
class Overlay : public ::testing::Test {
protected:
    // A second overlay as the battle layer keeps one, over a background.
    ChatText* battleOverlay(int limit) {
        // Each call replaces m_background, so it belongs to the overlay made last.
        m_background.reset(WyEngine::WyNode::node());
        ChatText* overlay = ChatText::chatText(200, "Arial", 16, m_background.get());
        EXPECT_NE(overlay, nullptr);
        overlay->setMaxShowLine(limit);
        f.scene()->getUINode()->addChild(overlay);
        return overlay;
    }

    ChatFixture f;
    // Declared after f, so it is let go before the scene fixture is torn down.
    scene2d::RefPtr<WyEngine::WyNode> m_background;
};

}  // namespace

// Three lines go in for each limit. With a limit of 2, "one" is dropped and "three" stands above
// "two".
TEST_F(Overlay, LimitsKeepTheNewestLinesNewestOnTop) {
    const struct {
        int limit;
        std::deque<std::string> shown;
    } cases[] = {
        {0, {"three"}},  // below 1 counts as 1
        {1, {"three"}},
        {2, {"three", "two"}},
        {5, {"three", "two", "one"}},
    };
    for (const auto& c : cases) {
        ChatText* overlay = battleOverlay(c.limit);
        for (const char* line : {"one", "two", "three"}) overlay->addShowChatMsg(line);
        EXPECT_EQ(overlay->getLines(), c.shown) << c.limit;
        overlay->removeFromParentAndCleanup(true);
    }
}

// The first removal takes the only line and the second finds nothing left and hides the overlay.
// Removing from an empty overlay is therefore how it disappears.
TEST_F(Overlay, AnEmptyOverlayWithALimitOfZeroTakesALine) {
    ChatText* overlay = battleOverlay(0);
    overlay->addShowChatMsg("first");
    EXPECT_EQ(overlay->getLines().size(), 1u);
    overlay->removeBottomLine();
    overlay->removeBottomLine();
    EXPECT_FALSE(overlay->getIsVisible());
}

// The position that is set is an anchor for the text's lower edge, not the value read back: with
// the anchor at 50, y becomes 50 plus the text height. The background takes the overlay's size and
// follows its visibility.
TEST_F(Overlay, TheControlStandsOnItsAnchorOverItsBackground) {
    ChatText* overlay = battleOverlay(3);
    overlay->setPosition(scene2d::Point(10, 50));
    overlay->addShowChatMsg("one");
    overlay->addShowChatMsg("two");
    const float height = static_cast<float>(overlay->getTextHeight());
    EXPECT_GT(height, 0);
    EXPECT_FLOAT_EQ(overlay->getPosition().y, 50 + height);
    EXPECT_FLOAT_EQ(overlay->getPosition().x, 10);
    EXPECT_NEAR(m_background->getContentSize().height, height, 1.0f);
    EXPECT_NEAR(m_background->getContentSize().width, overlay->getContentSize().width, 1.0f);
    overlay->setIsVisible(false);
    EXPECT_FALSE(m_background->getIsVisible());
}

// One timer serves the whole overlay, so lines added together leave 30 seconds apart. At 29 s both
// are there, at 30.5 s only "two", at 60.5 s none, though the overlay is still visible; the round
// after that hides it. A new line shows it again.
TEST_F(Overlay, ThirtySecondsDropTheOldestAndThenHide) {
    ChatText* overlay = f.overlay();
    ASSERT_NE(overlay, nullptr);
    f.scene()->startChatRemoveBottomLineInterval();
    overlay->addShowChatMsg("one");
    overlay->addShowChatMsg("two");
    roletest::RoleFixture::run(29.0f, 0.5f);
    EXPECT_EQ(overlay->getLines().size(), 2u);
    roletest::RoleFixture::run(1.5f, 0.5f);
    EXPECT_EQ(overlay->getLines(), (std::deque<std::string>{"two"}));
    roletest::RoleFixture::run(30.0f, 0.5f);
    EXPECT_TRUE(overlay->getLines().empty());
    EXPECT_TRUE(overlay->getIsVisible());
    roletest::RoleFixture::run(30.0f, 0.5f);
    EXPECT_FALSE(overlay->getIsVisible());
    overlay->addShowChatMsg("back");
    EXPECT_TRUE(overlay->getIsVisible());
}

// The hidden overlay still takes its line during the battle, so nothing is lost. It is seen again
// by the time the first line after the battle has come in.
TEST_F(Overlay, InBattleOnlyTheGameScenesOverlayHides) {
    ChatText* battle = battleOverlay(1);
    f.scene()->setInBattleState(true);
    ASSERT_TRUE(f.scene()->isBattleing());
    ChatFixture::inject(chattest::talk(2021, "Rook", "", "during"));
    battle->addShowChatMsg("during");
    EXPECT_FALSE(f.overlay()->getIsVisible());
    EXPECT_EQ(f.overlay()->getLines().size(), 1u);
    EXPECT_TRUE(battle->getIsVisible());
    f.scene()->setInBattleState(false);
    ChatFixture::inject(chattest::talk(2021, "Rook", "", "after"));
    EXPECT_TRUE(f.overlay()->getIsVisible());
}

// The limit is on bytes: 512 still fits, and a line of 513 is left out whole instead of being cut.
TEST_F(Overlay, ALineOver512BytesIsIgnored) {
    ChatText* overlay = battleOverlay(3);
    overlay->addShowChatMsg(std::string(512, 'x').c_str());
    overlay->addShowChatMsg(std::string(513, 'y').c_str());
    ASSERT_EQ(overlay->getLines().size(), 1u);
    EXPECT_EQ(overlay->getLines()[0].size(), 512u);
}
