// Story missions: the dialogue played line by line with its speakers, the acceptance after the
// last line, dialogues that are ignored or empty, and where each speaker's figure stands.
#include <gtest/gtest.h>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "QuestTestSupport.h"
#include "World/Action.h"
#include "World/LookfaceParser.h"
#include "WyAnimation.h"

using namespace questtest;

namespace {

// One spoken line as six typed fields: speaker id, a zero, text, reply, two more zeros. The order
// has to stay as it is, because dialogue() joins the fields flat, with nothing between one line
// and the next.
std::vector<std::string> line(int speaker, const std::string& text, const std::string& reply) {
    return {"i32:" + std::to_string(speaker), "u32:0", "str:" + text, "str:" + reply, "u32:0", "u32:0"};
}

// A header of six fields, then the fields of each line. The last header field is the line count,
// so two lines give "u8:2" and twelve fields after it. The 30, the quest id and the 9 are the
// values the tests look for again in the acceptance.
std::vector<std::string> dialogue(int quest, const std::vector<std::vector<std::string>>& lines, int count = -1) {
    std::vector<std::string> f = {"i16:30", "i32:" + std::to_string(quest),
                                  "u32:9",  "str:",
                                  "u8:1",   "u8:" + std::to_string(count < 0 ? int(lines.size()) : count)};
    for (const auto& l : lines) f.insert(f.end(), l.begin(), l.end());
    return f;
}

// Looked up anew on each call and null when no such window is open, so the tests use it both to
// reach the window and to check that it has gone.
StoryMissionsWindow* storyWindow() {
    return dynamic_cast<StoryMissionsWindow*>(getCurentSceneWindowController(StoryMissionsWindow::kWindowTag));
}

WyEngine::WyNode* storyChild(int tag) {
    StoryMissionsWindow* window = storyWindow();
    return window ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), window->getWindow())
                  : nullptr;
}

// Gives "" without a window too, so an empty result proves nothing unless the window has been
// checked first.
std::string shownText() {
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(storyChild(4));
    return box ? box->getText() : "";
}

std::string shownName() {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(storyChild(3));
    return label ? label->getText() : "";
}

class StoryFixture : public QuestFixture {
public:
    StoryFixture() {
        // EXPECT and not ASSERT, as ASSERT returns from the function and GoogleTest does not allow
        // that in a constructor.
        EXPECT_TRUE(loadMap());
        hero = placeHero(300, 300);
        inject(2030, npcRecord(30001, 14, 10, 2, "Elder", 790200, 0));
        // Guard's record ends in 10 where the other two end in 0; the mirrored cases of
        // FiguresStandByTheirSpeaker rest on this difference.
        inject(2030, npcRecord(30002, 16, 10, 2, "Guard", 790200, 10));  // animation index 1
        inject(2030, npcRecord(20227, 18, 10, 2, "Sage", 790200, 0));
        // Comes last, so that each test starts with an empty network record after the map, the
        // hero and the NPCs are in place.
        WyNetProbe::clear();
    }
    Hero* hero = nullptr;
};

}  // namespace

// Hero, Elder and hero again speak. The first line shows without a click, so clicks one and two
// bring lines two and three, and only click three has no line left and sends the acceptance.
TEST(Quests_Story, ThreeLinesPlayOnClicksAndTheThirdClickAccepts) {
    StoryFixture fx;
    const int heroId = fx.hero->getID();
    MapFixture::inject(1403, dialogue(7001, {line(heroId, "I am here.", "Go on"), line(30001, "*3Thanks*0", "Help"),
                                             line(heroId, "Then I go.", "Accept")}));
    ASSERT_NE(storyWindow(), nullptr);
    WyEngine::WyWindow* window = storyWindow()->getWindow();
    EXPECT_FALSE(window->isFrameVisible());
    EXPECT_FALSE(window->isAutoCloseOnTouchSpace());
    EXPECT_EQ(shownText(), "I am here.");
    EXPECT_EQ(shownName(), fx.hero->getHeroName().str());
    auto* next = dynamic_cast<WyEngine::WyButton*>(storyChild(5));
    ASSERT_NE(next, nullptr);

    storyWindow()->onClickNext(next);
    // The *3 and *0 marks are still in the text that the box gives back.
    EXPECT_EQ(shownText(), "*3Thanks*0");
    EXPECT_EQ(shownName(), "Elder");
    storyWindow()->onClickNext(next);
    EXPECT_EQ(shownText(), "Then I go.");
    // Three figures for two speakers: the hero's second line adds a figure of its own.
    EXPECT_EQ(storyChild(2)->getChildren()->count(), 3);  // earlier figures stay
    EXPECT_TRUE(sentNotations(1403).empty());
    storyWindow()->onClickNext(next);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:30 i32:7001 i8:1 u32:9"});
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(storyWindow(), nullptr);
}

// The line count is 0 and no click is made, so the acceptance must come from the message itself.
// Comparing the whole list also catches a second one.
TEST(Quests_Story, ADialogueWithoutLinesAcceptsOnceAndLeavesNoWindow) {
    StoryFixture fx;
    MapFixture::inject(1403, dialogue(7002, {}));
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:30 i32:7002 i8:1 u32:9"});
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(storyWindow(), nullptr);
}

TEST(Quests_Story, DialoguesInBattleOrForATeamMemberAreIgnored) {
    StoryFixture fx;
    fx.scene()->setInBattleState(true);
    MapFixture::inject(1403, dialogue(7003, {line(30001, "a", "b")}));
    EXPECT_EQ(storyWindow(), nullptr);
    // The refused dialogue is not kept for later either.
    EXPECT_EQ(MissionSystem::getSingleton()->getDialogInfo(), nullptr);
    // Battle ends before the team status is set, so the second refusal can only come from the team
    // membership. The leader then gets the same message and the window opens, which shows that the
    // message itself was good.
    fx.scene()->setInBattleState(false);
    fx.hero->setKeepEfect(Player::kStatusTeamMember);
    MapFixture::inject(1403, dialogue(7003, {line(30001, "a", "b")}));
    EXPECT_EQ(storyWindow(), nullptr);
    fx.hero->setKeepEfect(Player::kStatusTeamLeader);
    MapFixture::inject(1403, dialogue(7003, {line(30001, "a", "b")}));
    EXPECT_NE(storyWindow(), nullptr);
}

// The new dialogue replaces the old one behind the open window, but the text changes only at the
// next click. That click shows the first line of 7005, "old two" is never seen, and only 7005 is
// accepted.
TEST(Quests_Story, ASecondDialogueContinuesInTheOpenWindow) {
    StoryFixture fx;
    MapFixture::inject(1403, dialogue(7004, {line(30001, "old one", "n"), line(30001, "old two", "n")}));
    StoryMissionsWindow* window = storyWindow();
    ASSERT_NE(window, nullptr);
    MapFixture::inject(1403, dialogue(7005, {line(30001, "new one", "n")}));
    EXPECT_EQ(storyWindow(), window);
    EXPECT_EQ(shownText(), "old one");
    window->onClickNext(nullptr);
    EXPECT_EQ(shownText(), "new one");
    window->onClickNext(nullptr);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:30 i32:7005 i8:1 u32:9"});
}

TEST(Quests_Story, FiguresStandByTheirSpeaker) {
    StoryFixture fx;
    struct Case {
        int speaker;
        std::string name;
        bool shown;
        bool mirrored;
        bool rightEdge;
    } cases[] = {
        {30001, "Elder", true, true, false},                                     // animation index 0: mirrored
        {30002, "Guard", true, false, false},                                    // animation index 1: as it is
        {20227, "Sage", true, true, true},    {55555, "", false, false, false},  // nobody on the map
        {-1, "", true, false, false},                                            // the hero
    };
    for (const Case& c : cases) {
        // The hero's id is known only at run time, so the table holds -1 in its place.
        const int speaker = c.speaker == -1 ? fx.hero->getID() : c.speaker;
        MapFixture::inject(1403, dialogue(7006, {line(speaker, "line", "n")}));
        ASSERT_NE(storyWindow(), nullptr);
        WyEngine::WyNode* area = storyChild(2);
        if (!c.shown) {
            EXPECT_EQ(area->getChildren()->count(), 0);
            EXPECT_EQ(shownName(), "");
        } else {
            ASSERT_EQ(area->getChildren()->count(), 1) << c.speaker;
            auto* figure = dynamic_cast<WyEngine::WyRoleNode*>(area->getChildren()->at(0));
            ASSERT_NE(figure, nullptr);
            const float width = figure->getContentSize().width, areaWidth = area->getContentSize().width;
            // With an area 300 wide and a figure 100 wide, x is 200 at the right edge and 100 in
            // the middle.
            const float x = c.rightEdge ? areaWidth - width : (areaWidth - width) / 2;
            EXPECT_FLOAT_EQ(figure->getPosition().x, x) << c.speaker;
            EXPECT_FLOAT_EQ(figure->getPosition().y, 0);
            WyRole* role = figure->getRole();
            ASSERT_NE(role, nullptr);
            ASSERT_NE(role->getAnimation(), nullptr);
            if (c.speaker != -1) {
                EXPECT_EQ(role->getAnimation()->isMirror(), c.mirrored) << c.speaker;
            } else {
                // The hero's copy stands in direction 1 as the standing animation gives it.
                LookfaceObject* look = fx.hero->getLookfaceObject();
                ASSERT_NE(look, nullptr);
                scene2d::RefPtr<WyAnimation> stand(
                    Action::standAction(1, look->getRoleProfession(), look->getAnimationGroupId()));
                ASSERT_TRUE(stand);
                EXPECT_EQ(role->getAnimation()->getKey(), stand->getKey());
                EXPECT_EQ(role->getAnimation()->isMirror(), stand->isMirror());
            }
            if (c.speaker != -1) {
                EXPECT_EQ(shownName(), c.name);
            }
        }
        // Each case needs a fresh window: in one still open, the next dialogue would wait for a
        // click and the earlier figures would spoil the count.
        storyWindow()->onClickNext(nullptr);  // ends the dialogue
        scene2d::test::advance(1.0f, 0.1f);
        ASSERT_EQ(storyWindow(), nullptr);
    }
}
