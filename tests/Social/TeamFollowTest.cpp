// Team members follow a leading hero in a chain on map 2001; the hero's walk report keeps its own
// reference point, so the server hears where the leader stopped.
#include "SocialTestSupport.h"

using namespace socialtest;

namespace {

class FollowTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        ASSERT_TRUE(f.loadMap());
        hero->setPosition(kStart);
        hero->keepPrePos(false);
        hero->setKeepEfect(Player::kStatusTeamLeader);
        for (int id : {3003, 4004})
            maptest::MapFixture::inject(1014, maptest::MapFixture::playerRecord(id, 1700, 1000, "P"));
        inject(1026,
               join({"i16:0", "u8:3"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2), member(4004, "Cy", 3)}));
        bo = layer->getPlayer(3003);
        cy = layer->getPlayer(4004);
        ASSERT_NE(bo, nullptr);
        ASSERT_NE(cy, nullptr);
    }
    void walkOut() {
        auto moving = [](Player* p) { return p && p->isMoving(); };
        for (int i = 0; i < 200 && (moving(bo) || moving(cy) || hero->isMoving()); ++i) scene2d::test::tick(0.1f);
    }

    const scene2d::Point kStart{21 * 60, 12 * 60};
    Player* bo = nullptr;
    Player* cy = nullptr;
};

}  // namespace

TEST_F(FollowTest, TeamFollow_TheChainStepMovesOnlyMembersBeyondTwentyPoints) {
    const scene2d::Point p(1200, 720);
    struct Case {
        const char* name;
        scene2d::Point bo, cy;
        bool boWalks, cyWalks;
        scene2d::Point boEnd, cyEnd;
    };
    const Case cases[] = {
        // 20 points on both axes: only turned. Cy is then measured against Bo's place.
        {"twenty", {1220, 740}, {1240, 760}, false, false, {1220, 740}, {1240, 760}},
        // 20.5 on one axis: walks to the point; Cy walks to where Bo stood.
        {"twenty and a half", {1220.5f, 720}, {1300, 720}, true, true, p, {1220.5f, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bo->setPosition(c.bo);
        cy->setPosition(c.cy);
        bo->setDirect(0);
        cy->setDirect(0);
        team->teamWork(3, p);
        EXPECT_EQ(bo->getDirect(), 3);
        EXPECT_EQ(cy->getDirect(), 3);
        EXPECT_EQ(bo->isMoving(), c.boWalks);
        EXPECT_EQ(cy->isMoving(), c.cyWalks);
        walkOut();
        EXPECT_EQ(bo->getPosition(), c.boEnd);
        EXPECT_EQ(cy->getPosition(), c.cyEnd);
    }
}

TEST_F(FollowTest, TeamFollow_ASkippedMemberLeavesThePointToTheNext) {
    const scene2d::Point p(1200, 720);
    bo->setPosition(scene2d::Point(1500, 720));
    cy->setPosition(scene2d::Point(1300, 720));
    bo->setKeepEfect(Player::kStatusTempLeaveTeam);
    bo->setDirect(0);
    team->teamWork(5, p);
    EXPECT_EQ(bo->getDirect(), 0);
    EXPECT_FALSE(bo->isMoving());
    ASSERT_TRUE(cy->isMoving());
    walkOut();
    EXPECT_EQ(cy->getPosition(), p);  // the hero's point, not Bo's

    // A member who is not on the map is skipped the same way.
    bo->setKeepEfect(0);
    layer->leaveMap(3003);
    bo = nullptr;  // gone with the map's record
    cy->setPosition(scene2d::Point(1300, 720));
    team->teamWork(5, p);
    walkOut();
    EXPECT_EQ(cy->getPosition(), p);
}

TEST_F(FollowTest, TeamFollow_TheTimerFollowsAMovingLeaderOnlyAndNeverMovesTheReportPoint) {
    bo->setPosition(scene2d::Point(1500, 720));
    cy->setPosition(scene2d::Point(1600, 720));
    // Standing still: nobody moves, however far.
    for (int i = 0; i < 5; ++i) scene2d::test::tick(0.2f);
    EXPECT_FALSE(bo->isMoving());
    EXPECT_FALSE(cy->isMoving());

    // A step: Bo walks to where the hero was, Cy to where Bo was.
    hero->setPosition(scene2d::Point(1320, 720));
    scene2d::test::tick(0.2f);
    EXPECT_TRUE(bo->isMoving());
    EXPECT_TRUE(cy->isMoving());
    EXPECT_EQ(team->getFollowPoint(), scene2d::Point(1320, 720));
    EXPECT_EQ(hero->getPrePoint(), kStart);  // the walk report's point stays where it was reported
    walkOut();
    EXPECT_EQ(bo->getPosition(), kStart);
    EXPECT_EQ(cy->getPosition(), scene2d::Point(1500, 720));

    // Not the leader: nobody follows.
    hero->setKeepEfect(0);
    hero->setPosition(scene2d::Point(1380, 720));
    scene2d::test::tick(0.2f);
    EXPECT_FALSE(bo->isMoving());
    EXPECT_FALSE(cy->isMoving());

    // Leading again: the follow point starts from the hero's reported point.
    hero->setKeepEfect(Player::kStatusTeamLeader);
    scene2d::test::tick(0.2f);
    EXPECT_TRUE(bo->isMoving());
    EXPECT_EQ(team->getFollowPoint(), scene2d::Point(1380, 720));
}

TEST_F(FollowTest, TeamFollow_TheWalkReportNamesTheLeadersStopPoint) {
    hero->keepPrePos(true);
    WyNetProbe::clear();
    const scene2d::Point stop(1380, 720);
    hero->moveToPoint(stop);
    for (int i = 0; i < 100 && hero->isMoving(); ++i) scene2d::test::tick(0.1f);
    ASSERT_EQ(hero->getPosition(), stop);
    for (int i = 0; i < 10; ++i) scene2d::test::tick(0.2f);
    const auto reports = sent(1005);
    ASSERT_FALSE(reports.empty());
    // id, direction, x, y, walk code: the stop point, not a point passed on the way.
    const std::vector<std::string>& last = reports.back();
    ASSERT_EQ(last.size(), 5u);
    EXPECT_EQ(last[0], "i32:1001");
    EXPECT_EQ(last[2], "u16:1380");
    EXPECT_EQ(last[3], "u16:720");
}
