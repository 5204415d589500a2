// The hero on map 1001: the walk report, the walk end, the level-up effect, placement before the map
// loads, its titles and its defaults. The clock is driven by hand.
#include <gtest/gtest.h>

#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyLabel.h"
#include "RoleTestSupport.h"
#include "World/TitleAttribute.h"
#include "WyDetectLog.h"

using namespace roletest;

namespace {

// Google Test builds a new fixture object for each test, so scene, map layer and hero state held
// in f do not carry over from one test to the next.
class HeroTest : public ::testing::Test {
protected:
    RoleFixture f;
};

// The hero at cell (3, 4) of a loaded map 1001 with its walk report running.
Hero* heroOnMap(RoleFixture& f) {
    // The scene comes first because it yields the layer, and the map is loaded before the hero is
    // placed. A cell is 60 units wide and high, so cell (3, 4) is the point (180, 240). The load
    // is checked with EXPECT_TRUE, as ASSERT_TRUE returns without a value and cannot be used in a
    // function that returns a pointer.
    RecordingMapLayer* layer = f.runGameScene();
    EXPECT_TRUE(f.loadMap());
    Hero* hero = RoleFixture::installHero();
    layer->addElement(hero, hero->getID());
    hero->setPosition(scene2d::Point(180, 240));
    hero->keepPrePos(true);
    return hero;
}

}  // namespace

TEST_F(HeroTest, Hero_ReportsItsWalkOnceASecondOnlyAfterAMoveWithTheHangUpCodeFirst) {
    Hero* hero = heroOnMap(f);
    RoleFixture::run(3.0f);
    EXPECT_TRUE(sentWithId(1005).empty());  // standing: nothing

    // The first code, 5, is the normal one and the second, 9, the hang-up code. While 9 is set it
    // wins, and the third value, 2, reaches the layer as the argument of startAutoHangUp.
    hero->setWalkCode(5, 9, 2);
    EXPECT_EQ(f.layer()->calls, std::vector<std::string>{"startAutoHangUp 2"});
    hero->moveToPoint(scene2d::Point(450, 270));
    RoleFixture::run(1.0f);
    std::vector<WySentMessage> sent = sentWithId(1005);
    ASSERT_EQ(sent.size(), 1u);
    // The walk is about 272 units long and not yet done after one second, so the reported point
    // lies between start and end. It is taken from the hero instead of being a fixed number, and
    // cut to whole 16-bit values as in the message.
    const scene2d::Point mid = hero->getPrePoint();  // where it stood when the report went
    EXPECT_GT(mid.x, 180);
    EXPECT_LT(mid.x, 450);
    EXPECT_EQ(numbers(sent[0]),
              (std::vector<int64_t>{1001, 1, int64_t(uint16_t(int(mid.x))), int64_t(uint16_t(int(mid.y))), 9}));

    // A hang-up code of 0 makes the report fall back to 5. The hero arrives within this second, so
    // the report carries the end point (450, 270), and the two seconds after that add nothing.
    hero->setWalkCode(5, 0, 0);  // the hunt ends: the normal code again
    RoleFixture::run(1.0f);
    sent = sentWithId(1005);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(numbers(sent[1]), (std::vector<int64_t>{1001, 1, 450, 270, 5}));
    RoleFixture::run(2.0f);
    EXPECT_EQ(sentWithId(1005).size(), 2u);  // arrived: nothing new

    hero->cancelSendWalkTimer();
    // The jump would count as a move if the timer were still running, so an unchanged count of 2
    // proves the cancel.
    hero->setPosition(scene2d::Point(300, 300));
    RoleFixture::run(2.0f);
    EXPECT_EQ(sentWithId(1005).size(), 2u);
}

TEST_F(HeroTest, Hero_AFinishedWalkClicksTheNpcAtItsExactEndOnceAndAStoppedOneLooksUpNone) {
    WyDetectLog::getInstance()->setRecording(true);
    Hero* hero = heroOnMap(f);
    RecordingMapLayer* layer = f.layer();
    layer->npc = scene2d::RefPtr<MapObject>::adopt(new MapObject());
    layer->npc->setTag(20001);
    // The qualified call runs the WySceneElement version directly, whatever MapObject may
    // override. The NPC stands exactly on the walk's target, the point at which the finished walk
    // looks it up.
    layer->npc->WySceneElement::setPosition(scene2d::Point(450, 270));

    hero->moveToPoint(scene2d::Point(450, 270));
    // Three seconds are more than enough: the walk test above covers the same way in under two.
    RoleFixture::run(3.0f);
    EXPECT_FALSE(hero->isMoving());
    EXPECT_EQ(layer->npcLookups, std::vector<scene2d::Point>{scene2d::Point(450, 270)});
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"removeOnTouchAtMapAnimation", "removeStopFindRoadTitleWindow",
                                                      "findNearestMonster", "clickNpc 20001"}));
    EXPECT_EQ(f.road()->destroyed, 1);
    EXPECT_EQ(hero->getEndPos(), scene2d::Point(0, 0));
    ASSERT_NE(hero->getAnimation(), nullptr);
    EXPECT_EQ(hero->getAnimation()->getKey(), 30);  // profession 2 stands in its own frames

    layer->npcLookups.clear();
    layer->calls.clear();
    hero->moveToPoint(scene2d::Point(180, 270));
    RoleFixture::run(0.3f);
    ASSERT_TRUE(hero->isMoving());
    EXPECT_EQ(hero->getAnimation()->getKey(), 40);  // and walks in its own
    // Stopping goes through the same end of move as arriving: the same three layer calls, the road
    // destroyed and the standing frames back. The NPC lookup is left out, and with it the click.
    hero->stopMove();
    EXPECT_TRUE(layer->npcLookups.empty());
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"removeOnTouchAtMapAnimation", "removeStopFindRoadTitleWindow",
                                                      "findNearestMonster"}));
    // The layer's lists were cleared between the walks but this counter was not, so 2 means one
    // for each walk.
    EXPECT_EQ(f.road()->destroyed, 2);
    EXPECT_EQ(hero->getAnimation()->getKey(), 30);
    // The log covers both walks, giving two ends but one click. It is a shared instance, so it is
    // reset at the end to keep recording out of later tests.
    int ends = 0, clicks = 0;
    for (const std::string& line : WyDetectLog::getInstance()->recorded()) {
        if (line.find("--------------------doEndMove------------------------------------") != std::string::npos) ++ends;
        if (line.find("--------------------clickNpc------------------------------------") != std::string::npos)
            ++clicks;
    }
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(clicks, 1);
    WyDetectLog::getInstance()->reset();
}

TEST_F(HeroTest, Hero_LevelUpEffectLeavesTheUINodeWhenItsAnimationEnds) {
    f.runGameScene();
    Hero* hero = RoleFixture::installHero();
    hero->showLevUpEffect();
    auto* scene = dynamic_cast<WyEngine::WyBaseScene*>(scene2d::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    auto* node = dynamic_cast<WyEngine::WyAnimationNode*>(scene->getUINode()->getChildByTag(Hero::UITagLevelUpEffect));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), scene2d::Point(320, 490));
    ASSERT_NE(node->getAnimation(), nullptr);
    float duration = node->getAnimation()->getDuration();
    EXPECT_GT(duration, 0.1f);
    // The first run stops 0.1 s before the animation's end and the second passes it by 0.1 s, so
    // the effect must vanish in between. The check that the duration exceeds 0.1 keeps the first
    // run's time positive.
    RoleFixture::run(duration - 0.1f, 0.05f);
    EXPECT_NE(scene->getUINode()->getChildByTag(Hero::UITagLevelUpEffect), nullptr);
    RoleFixture::run(0.2f, 0.05f);
    EXPECT_EQ(scene->getUINode()->getChildByTag(Hero::UITagLevelUpEffect), nullptr);
}

TEST_F(HeroTest, Hero_PlacedBeforeItsMapLoadsMovesNoViewAndFollowsOnceLoaded) {
    RecordingMapLayer* layer = f.runGameScene();
    // The receiver's own init registers its routes, which is enough for the injected 1010 to
    // arrive without a full initialization().
    WyMsgRecive::getSingleton()->init();
    Hero* hero = RoleFixture::installHero();
    layer->addElement(hero, hero->getID());
    const scene2d::Point before = layer->getPosition();
    ASSERT_TRUE(layer->launchMap("map_1001"));
    // 1010 action 137 with cell (15, 12) while the map is still loading.
    using T = WyFieldType;
    auto n = [](T t, int64_t v) {
        WyField fd;
        fd.type = t;
        fd.number = v;
        return fd;
    };
    WyMessageCenter::getInstance()->inject(1010, {n(T::u32, 0), n(T::u32, 1001), n(T::u16, 15), n(T::u16, 12),
                                                  n(T::u16, 0), n(T::u32, 0), n(T::u16, 137)});
    // Cell (15, 12) times 60 gives (900, 720). The hero takes its place at once, while the view
    // stays put as long as the map is loading.
    EXPECT_EQ(hero->getPosition(), scene2d::Point(900, 720));
    EXPECT_EQ(layer->getPosition(), before);

    ASSERT_TRUE(scene2d::test::pumpUntil([layer] { return layer->isMapLoaded(); }));
    // The hero already stands at this point, yet setting it again moves the view now that the map
    // is loaded. Anchoring the map at the same point afterwards must change nothing, which shows
    // that the hero's placement had already centred it.
    hero->setPosition(scene2d::Point(900, 720));
    // The view is centred on the hero as far as the map's edges allow.
    EXPECT_NE(layer->getPosition(), before);
    scene2d::Point expected = layer->getPosition();
    layer->setMapAnchorPoint(scene2d::Point(900, 720));
    EXPECT_EQ(layer->getPosition(), expected);
}

TEST_F(HeroTest, Hero_DefaultsWithoutARecordAndValuesWithOne) {
    Hero* fresh = Hero::getSingleton();
    EXPECT_EQ(fresh->getID(), -1);
    // 255 and 0xFFFFFFFF are what -1 becomes in an unsigned byte and an unsigned 32-bit number, so
    // they mark the missing record just as the plain -1 of the id does. Without a record init()
    // also fails and no walk message goes out.
    EXPECT_EQ(fresh->getLevel(), 255);
    EXPECT_EQ(fresh->getMoney(), 0xFFFFFFFFu);
    EXPECT_EQ(fresh->getVipLevel(), -1);
    EXPECT_EQ(fresh->getIdSyn(), 0u);
    EXPECT_STREQ(fresh->getHeroName().getData(), "");
    EXPECT_FALSE(fresh->init());
    fresh->sendWalkMsg(1);
    EXPECT_TRUE(sentWithId(1005).empty());

    gametest::UserRecord r;
    r.idSyn = 77;
    Hero* hero = RoleFixture::installHero(r);
    EXPECT_EQ(hero->getID(), 1001);
    EXPECT_EQ(hero->getLevel(), 12);
    EXPECT_EQ(hero->getVipLevel(), 3);
    EXPECT_EQ(hero->getRoleID(), 1001u);
    EXPECT_STREQ(hero->getTitleAttribute()->getName(), "Hero");
    EXPECT_EQ(hero->getTitleAttribute()->getNameLab()->getColor(), scene2d::Color4B(255, 221, 60, 255));
    // Rank 0 of the record: the syndicate name alone; the hero's mark above it.
    ASSERT_NE(hero->getTitleAttribute()->getFactionTitleLab(), nullptr);
    EXPECT_STREQ(hero->getTitleAttribute()->getFactionTitleLab()->getText(), "Guild");
    EXPECT_NE(hero->getTitleAttribute()->getTopAnimationNode(), nullptr);
    // The titled record is appended to the worn-title list.
    ASSERT_EQ(m_vecName.size(), 1u);
    EXPECT_EQ(m_vecName[0].idOwner, 1001u);
    EXPECT_STREQ(m_vecName[0].strTitle.getData(), "Title");
    // The two values match the digits of the byte: 21 gives profession 2 from the tens and race 1
    // from the ones.
    EXPECT_EQ(hero->getLookfaceObject()->getRoleProfession(), 2);  // profession byte 21
    EXPECT_EQ(hero->getLookfaceObject()->getRoleRace(), 1);
}

TEST_F(HeroTest, Hero_EscortTitlesAreUtf8) {
    struct Case {
        bool hero;
        const char* text;
    };
    for (const Case c : {Case{false, "劫"}, Case{true, "护"}}) {
        // Both cases fail at the same source lines, so the trace adds the expected text to tell
        // them apart.
        SCOPED_TRACE(c.text);
        scene2d::RefPtr<Player> player;
        if (c.hero) {
            player.reset(RoleFixture::installHero());
        } else {
            // adopt() takes over the reference that new created. The hero belongs to its
            // singleton, so it goes through reset() instead.
            player = scene2d::RefPtr<Player>::adopt(new Player());
        }
        // The status has to be set before setTitle(), which builds the special title from it. The
        // same escort status gives a different character for the hero than for another player.
        player->setKeepEfect(Player::kStatusEscort);
        player->setTitle();
        WyEngine::WyNode* plate = player->getTitleAttribute()->getSpecialTitleNode();
        ASSERT_NE(plate, nullptr);
        auto* label = dynamic_cast<WyEngine::WyLabel*>(plate->getChildByTag(TitleAttribute::kSpecialTitleLabelTag));
        ASSERT_NE(label, nullptr);
        // EXPECT_STREQ compares bytes, so the label must hold the same UTF-8 sequence as the
        // literal, three bytes for either character.
        EXPECT_STREQ(label->getText(), c.text);
    }
}
