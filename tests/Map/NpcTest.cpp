// The NPCs' own work on map 2001: the talk bubble and its timer, quest marks, shadow and tutorial
// marker, the monsters' wandering and battle trigger, and an NPC leaving with its bubble.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Game/src/WyAnimationNode.h"
#include "MapTestSupport.h"
#include "World/TitleAttribute.h"
#include "WyTile.h"
#include "scene2d/Array.h"
#include "scene2d/Scheduler.h"

using maptest::MapFixture;

namespace {

// Puts NPCs on a loaded map through injected server messages, then calls their per-update methods
// and lets time pass by ticks. NpcSpec holds the fields a test varies, record turns them into
// message fields, and NpcWorld loads the map, places the hero and looks up each added NPC.
// Distances are set by moving the hero to a cell. Many tests carry state from one step to the
// next, so the order of their steps and table rows matters.
constexpr float kCell = 60;
// Home cell of most NPCs here. Positions are cells times kCell, so this one lies at 1800, 660.
constexpr int kHomeX = 30, kHomeY = 11;

// Tests fill this by position, as in {20001, 30, 11, 2, 0, 0, "Welcome"}, so the order of the
// fields is part of its use.
struct NpcSpec {
    uint32_t id = 20001;
    int x = kHomeX, y = kHomeY;
    int type = 2;
    // Sent as an i32, so 2147483647 is the largest radius that fits.
    int64_t radius = 0;
    int status = 0;
    std::string talk;
};

std::vector<std::string> record(const NpcSpec& s) {
    std::vector<std::string> r = MapFixture::npcRecord(s.id, s.x, s.y, s.type, "Elder", 790200, 0);
    // The indexes follow the field order of the message: 7 is the wander radius, 10 the quest
    // status, 21 the talk text and 22 the monster look. The last two come after a map, so they
    // hold only while that map is sent empty, as a lone count.
    r[7] = "i32:" + std::to_string(s.radius);
    r[10] = "u8:" + std::to_string(s.status);
    r[21] = "str:" + s.talk;
    r[22] = "u32:400";
    return r;
}

// The map layer on map 2001 with the hero at a cell.
struct NpcWorld {
    MapFixture f;
    MapLayer* layer = nullptr;
    Hero* hero = nullptr;

    explicit NpcWorld(int heroX = 21, int heroY = 12) {
        layer = f.runGameScene();
        // A constructor cannot use the ASSERT macros, so a failed load is recorded and the test
        // runs on.
        EXPECT_TRUE(f.loadMap());
        hero = f.placeHero(heroX * kCell, heroY * kCell);
    }
    // Goes through the message handler as a server record would. The result is whatever the layer
    // finds under the id, so callers check it for null.
    Npc* add(const NpcSpec& s) {
        MapFixture::inject(MapLayer::kMsgNpcInfo, record(s));
        return layer->getNpc(static_cast<int>(s.id));
    }
    void heroAt(int x, int y) {
        hero->setPosition(scene2d::Point(x * kCell, y * kCell));
        hero->keepPrePos(false);
    }
};

// Gives the key of the quest mark shown, 0 when there is no animation, and -1 when the animation
// shown belongs to another group.
int markKey(Npc* npc) {
    WyEngine::WyAnimationNode* node = npc->getTitleAttribute()->getTopAnimationNode();
    if (!node || !node->getAnimation()) return 0;
    return node->getAnimation()->getGroupId() == Npc::kTaskMarkAnimation ? node->getAnimation()->getKey() : -1;
}

}  // namespace

TEST(Map_Npc, TheHeroIsNearWithinTwoCellsInBothAxes) {
    NpcWorld w;
    Npc* npc = w.add(NpcSpec{});
    ASSERT_NE(npc, nullptr);
    struct Case {
        int dx, dy;
        bool near;
    };
    const Case cases[] = {{0, 0, true},  {2, 2, true},  {-2, -2, true}, {2, -2, true},
                          {3, 0, false}, {0, 3, false}, {-3, 1, false}, {3, 3, false}};
    // The near area is a square of five by five cells: 2, -2 is inside, while 3, 0 is outside
    // although the row matches.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        w.heroAt(kHomeX + c.dx, kHomeY + c.dy);
        EXPECT_EQ(npc->isNearToTalk(), c.near);
    }
    // Inside a cell counts as that cell: the truncated hero cell is compared.
    w.hero->setPosition(scene2d::Point((kHomeX + 2) * kCell + 59, (kHomeY + 2) * kCell + 59));
    // x is 32 * 60 + 59 = 1979, which truncates to cell 32 and is still two cells from 30.
    // Rounding would give 33 and fail.
    EXPECT_TRUE(npc->isNearToTalk());
}

TEST(Map_Npc, TheBubbleShowsForTwoSecondsAndAgainOnlyAfterTheHeroLeftTheSquare) {
    NpcWorld w(kHomeX + 1, kHomeY + 1);
    Npc* npc = w.add(NpcSpec{20001, kHomeX, kHomeY, 2, 0, 0, "Welcome"});
    ASSERT_NE(npc, nullptr);
    npc->nearTalk();
    scene2d::Node* bubble = w.layer->getChildByTag(20001);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble, npc->getTalkNode());
    EXPECT_TRUE(bubble->getIsVisible());
    // The bubble's y counts from the other edge of the map, so it is the map height minus 660,
    // plus 40.
    EXPECT_EQ(bubble->getPosition(),
              scene2d::Point(kHomeX * kCell, w.layer->getMapSize().height - kHomeY * kCell + 40));
    // The ticks bracket the two seconds: 1.9 is still inside, 2.1 is past the end.
    scene2d::test::tick(1.9f);
    EXPECT_TRUE(bubble->getIsVisible());
    scene2d::test::tick(0.2f);
    EXPECT_FALSE(bubble->getIsVisible());
    // Still near: the next updates do not show it again.
    npc->nearTalk();
    scene2d::test::tick(0.5f);
    EXPECT_FALSE(bubble->getIsVisible());
    // Gone and back: shown again, by the same bubble.
    w.heroAt(kHomeX + 5, kHomeY);
    // nearTalk is called both while the hero is five cells away and after the return. The return
    // stops two cells off, on the edge of the square.
    npc->nearTalk();
    w.heroAt(kHomeX, kHomeY + 2);
    npc->nearTalk();
    EXPECT_TRUE(bubble->getIsVisible());
    EXPECT_EQ(w.layer->getChildByTag(20001), bubble);
}

TEST(Map_Npc, AnEmptyTalkTextNeverShowsABubble) {
    NpcWorld w(kHomeX, kHomeY);
    Npc* npc = w.add(NpcSpec{});
    ASSERT_NE(npc, nullptr);
    // Five rounds of half a second make 2.5 seconds, longer than a bubble would stay.
    for (int i = 0; i < 5; ++i) {
        npc->nearTalk();
        scene2d::test::tick(0.5f);
    }
    EXPECT_EQ(npc->getTalkNode(), nullptr);
    EXPECT_EQ(w.layer->getChildByTag(20001), nullptr);
}

// An NPC that leaves takes its bubble, and its two-second timer never fires on it afterwards.
TEST(Map_Npc, AnNpcLeavingTakesItsBubbleAndItsTimer) {
    struct Case {
        const char* how;
    };
    for (const char* how : {"2031", "far", "map change"}) {
        SCOPED_TRACE(how);
        NpcWorld w(kHomeX, kHomeY);
        // This reference keeps the NPC alive once the layer has dropped it, so it can still be
        // asked about its bubble and timer.
        scene2d::RefPtr<Npc> npc(w.add(NpcSpec{20001, kHomeX, kHomeY, 2, 0, 0, "Welcome"}));
        ASSERT_NE(npc.get(), nullptr);
        npc->nearTalk();
        ASSERT_NE(w.layer->getChildByTag(20001), nullptr);
        const std::string h = how;
        if (h == "2031") {
            MapFixture::inject(MapLayer::kMsgTaskNpc, {"u32:20001", "u32:0", "u16:0", "u16:0", "u16:2", "u16:0"});
        } else if (h == "far") {
            w.heroAt(kHomeX - 15, kHomeY);
            // The hero is now 15 cells away, and the layer's own update is what drops the NPC.
            w.layer->upDate(0.5f);
        } else {
            ASSERT_TRUE(w.f.loadMap("map_2001"));
        }
        EXPECT_EQ(w.layer->getNpc(20001), nullptr);
        EXPECT_EQ(w.layer->getChildByTag(20001), nullptr);
        EXPECT_EQ(npc->getTalkNode(), nullptr);
        // Asked while the NPC is still held, because the schedule is looked up by its pointer.
        EXPECT_FALSE(scene2d::Director::getInstance()->getScheduler()->isScheduled(
            static_cast<scene2d::ScheduleFn>(&Npc::nearTalkTimer), npc.get()));
        // Let go now: nothing holds the NPC, and no timer reaches it.
        npc = nullptr;
        // Runs past the two seconds, so a timer left behind would fire on the freed NPC here.
        scene2d::test::tick(2.5f);
    }
}

// The layer torn down with a bubble shown: the NPC it held goes later without reaching back.
TEST(Map_Npc, AnNpcOutlivingItsMapLayerReachesNothingOfIt) {
    // Declared outside the block so that it outlives the layer, the hero and the fixture.
    scene2d::RefPtr<Npc> npc;
    {
        NpcWorld w(kHomeX, kHomeY);
        npc = scene2d::RefPtr<Npc>(w.add(NpcSpec{20001, kHomeX, kHomeY, 2, 0, 0, "Welcome"}));
        npc->nearTalk();
        ASSERT_NE(npc->getTalkNode(), nullptr);
        // The scene goes while the bubble is still shown, and a fresh scene takes its place before
        // the fixture ends.
        w.f.scene()->removeFromParentAndCleanup(true);
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
    }
    EXPECT_EQ(npc->getTalkNode(), nullptr);
    scene2d::test::tick(2.5f);
    npc = nullptr;
}

TEST(Map_Npc, QuestMarksFollowTheStatusTable) {
    NpcWorld w;
    Npc* npc = w.add(NpcSpec{20001, kHomeX, kHomeY, 2, 0, 1, ""});
    ASSERT_NE(npc, nullptr);
    // This mark comes from the status in the record itself, before any status message.
    EXPECT_EQ(markKey(npc), 3);
    struct Case {
        int status;
        int key;  // 0: no mark
    };
    // 5, 6 and 8 keep what was shown; 0 and above 8 take it away.
    const Case cases[] = {{2, 4}, {3, 2}, {4, 1}, {5, 1}, {7, 1}, {1, 3},
                          {6, 3}, {8, 3}, {0, 0}, {5, 0}, {2, 4}, {9, 0}};
    // One NPC goes through all rows, so each starts from the mark the last one left: status 5
    // gives 1 after status 4, but 0 after status 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        MapFixture::inject(MapLayer::kMsgActNpc, {"u8:1", "i32:20001", "u8:" + std::to_string(c.status)});
        EXPECT_EQ(markKey(npc), c.key);
    }
    // Type 0 shows none.
    Npc* plain = w.add(NpcSpec{20009, 26, 12, 0, 0, 1, ""});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(markKey(plain), 0);
}

TEST(Map_Npc, TheShadowAlwaysAndTheGuideMarkerInTheTutorialUntilTheStatusMovesOn) {
    NpcWorld w;
    // Set before the NPCs are added, since placing them is what makes the marker.
    w.hero->setKeepEfect(Hero::kStatusNewPlayerGuide);
    Npc* quest = w.add(NpcSpec{20001, kHomeX, kHomeY, 2, 0, 3, ""});
    Npc* monster = w.add(NpcSpec{20003, 22, 16, Npc::kTypeMonster, 0, 0, ""});
    Npc* trader = w.add(NpcSpec{20002, 14, 14, 3, 0, 1, ""});
    ASSERT_TRUE(quest && monster && trader);
    EXPECT_NE(quest->getShadowTile(), nullptr);
    EXPECT_NE(trader->getShadowTile(), nullptr);
    EXPECT_NE(quest->getGuideTile(), nullptr);
    // A monster's quest status 0 drops the marker its placement made; its next step makes it again.
    EXPECT_EQ(monster->getGuideTile(), nullptr);
    // The position does not change; setting it is enough to make the marker again.
    monster->setPosition(monster->getPosition());
    EXPECT_NE(monster->getGuideTile(), nullptr);
    EXPECT_EQ(trader->getGuideTile(), nullptr);
    // Status 5 keeps the mark but the marker goes.
    const int before = markKey(quest);
    MapFixture::inject(MapLayer::kMsgActNpc, {"u8:1", "i32:20001", "u8:5"});
    EXPECT_EQ(markKey(quest), before);
    EXPECT_EQ(quest->getGuideTile(), nullptr);
    scene2d::test::tick(0);  // drawing with and without the tiles
}

TEST(Map_Npc, SeededWanderingStaysWithinTheRadiusAndNoRadiusNeverWalks) {
    struct Case {
        int64_t radius;
        bool walks;
        int64_t reach;  // cells from home a target may lie
    };
    const Case cases[] = {
        {0, false, 0}, {-1, false, 0}, {-5, false, 0}, {2, true, 2}, {2147483647, true, Npc::kMaxWanderRadius}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        NpcWorld w;
        // Seeding anew for each radius makes every case start from the same random sequence.
        srand48(7);
        Npc* monster = w.add(NpcSpec{20003, kHomeX, 12, Npc::kTypeMonster, c.radius, 0, ""});
        ASSERT_NE(monster, nullptr);
        int walks = 0;
        // A call may start no walk, so many are made and only the walks that began are measured.
        for (int i = 0; i < 40; ++i) {
            monster->nearMove();
            if (monster->isMoving()) {
                ++walks;
                EXPECT_TRUE(monster->isNpcMoving());
                // The walk's end: its last waypoint, or where it stands for a walk within its cell.
                const std::vector<scene2d::Point>& path = monster->getWalkPath();
                const scene2d::Point end = path.empty() ? monster->getPosition() : path.back();
                EXPECT_LE(std::abs(static_cast<int>(end.x / kCell) - kHomeX), c.reach);
                EXPECT_LE(std::abs(static_cast<int>(end.y / kCell) - 12), c.reach);
                // Back home after each walk, so the next one is measured from the same start.
                monster->stopMove();
                monster->setPosition(scene2d::Point(kHomeX * kCell, 12 * kCell));
            }
        }
        // Radii of 0 and below must give no walk in 40 calls; a positive one must give at least
        // one.
        EXPECT_EQ(walks > 0, c.walks);
        if (!c.walks) {
            EXPECT_EQ(monster->getPosition(), scene2d::Point(kHomeX * kCell, 12 * kCell));
        }
    }
}

TEST(Map_Npc, OnlyMonstersWanderAndWalk) {
    NpcWorld w;
    // The radius of 3 would allow wandering, so only the type keeps this NPC still.
    Npc* elder = w.add(NpcSpec{20001, kHomeX, 12, 2, 3, 0, ""});
    ASSERT_NE(elder, nullptr);
    for (int i = 0; i < 10; ++i) elder->nearMove();
    elder->moveToPoint(scene2d::Point((kHomeX + 1) * kCell, 12 * kCell));
    EXPECT_FALSE(elder->isMoving());
    EXPECT_EQ(elder->getPosition(), scene2d::Point(kHomeX * kCell, 12 * kCell));
}

TEST(Map_Npc, AMonsterTriggersOnceAndReArmsOnlyWhenTheHeroIsFarInBothAxes) {
    NpcWorld w(kHomeX + 5, 12);
    Npc* monster = w.add(NpcSpec{20003, kHomeX, 12, Npc::kTypeMonster, 0, 0, ""});
    Npc* elder = w.add(NpcSpec{20001, kHomeX + 5, 12, 2, 0, 0, ""});
    ASSERT_TRUE(monster && elder);
    struct Step {
        int dx, dy;
        bool fires;
    };
    // Near means less than two cells in both axes, far means two or more in both. After firing at
    // 1, 1 the step to 3, 0 is far in x alone, so 1, 0 stays silent. 3, 3 re-arms it for the next
    // 1, 1, and 2, 2 does not fire but re-arms it for 0, 1.
    const Step steps[] = {{5, 0, false}, {1, 1, true}, {0, 0, false}, {3, 0, false}, {1, 0, false},
                          {3, 3, false}, {1, 1, true}, {2, 2, false}, {0, 1, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.dx) + "," + std::to_string(s.dy));
        w.heroAt(kHomeX + s.dx, 12 + s.dy);
        EXPECT_EQ(monster->isNearMonsterNpc(2), s.fires);
        // At the first step the hero stands on this NPC's own cell, and it still does not fire
        // because it is no monster.
        EXPECT_FALSE(elder->isNearMonsterNpc(2));
    }
}

TEST(Map_Npc, TheMapUpdateClicksANearMonsterOnce) {
    NpcWorld w(kHomeX + 5, 12);
    // Forgets earlier messages, so the counts below cover only this test's updates.
    WyNetProbe::clear();
    ASSERT_NE(w.add(NpcSpec{20003, kHomeX, 12, Npc::kTypeMonster, 0, 0, ""}), nullptr);
    w.layer->upDate(0.5f);
    EXPECT_TRUE(MapFixture::sent(MapLayer::kMsgCastTime).empty());
    w.heroAt(kHomeX + 1, 12);
    w.layer->upDate(0.5f);
    // The second update finds the hero still near and must add no second message.
    w.layer->upDate(0.5f);
    std::vector<WySentMessage> casts = MapFixture::sent(MapLayer::kMsgCastTime);
    ASSERT_EQ(casts.size(), 1u);
    // The second number is the NPC's id; 30 and 12 are its cell, not the hero's.
    EXPECT_EQ(roletest::numbers(casts[0]), (std::vector<int64_t>{1, 20003, 0, kHomeX, 12, 6, 0}));
}
