// The map layer on map 2001: filing of the roles, the update's drops and portal check, taps, the
// monster hunt and the NPC click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../wymap/WyTestFiles.h"
#include "Game/src/WyActivityIndicator.h"
#include "Items/ConfirmationWindow.h"
#include "MapTestSupport.h"
#include "World/TitleAttribute.h"
#include "scene2d/Array.h"

using maptest::MapFixture;

namespace {

// Points along one side of a map cell. Cell x covers the points from x * 60 up to, but not
// including, (x + 1) * 60, so dividing a coordinate by 60 and dropping the rest gives its cell.
constexpr float kCell = 60;

// Half a cell is added to the cell's corner, so cell (1, 1) gives the point (90, 90), clear of
// every cell border.
scene2d::Point cellCentre(int x, int y) { return scene2d::Point(x * kCell + 30, y * kCell + 30); }

// An element of the class with the flag and tag, added to the layer.
template <typename T>
T* addRole(MapLayer* layer, int flag, int tag) {
    // The flag has to be set before the role is added, because the layer files it by that flag.
    // After the release only the layer's reference keeps the role alive, so the returned pointer
    // is borrowed; a test that removes the role and still reads it must hold its own reference.
    auto* role = new T();
    role->setFlag(flag);
    layer->addElement(role, tag);
    role->release();
    return role;
}

// The id goes into the server record and is the element's tag as well, so the player can be found
// either way. The position is set after adding and plays no part in the filing. The returned
// pointer is borrowed from the layer.
Player* addPlayer(MapLayer* layer, uint32_t id, const scene2d::Point& at) {
    auto* player = new Player();
    __SRV_PLAYER_INFO__ record;
    record.id = id;
    player->updateWithServerInfo(record);
    player->setFlag(MapLayer::kPlayerFlag);
    layer->addElement(player, static_cast<int>(id));
    player->release();
    player->setPosition(at);
    return player;
}

// A missing list gives -1 instead of a crash, so a check for an expected count of 0 still tells an
// empty list from one that does not exist.
int count(scene2d::Array* list) { return list ? list->count() : -1; }

}  // namespace

// Runs one role per flag through adding, adding again and removing, then clears two lists at once
// through removeAllElements.
TEST(Map_Layer, ElementsAreFiledByFlagAndLeaveTheirListWhenRemoved) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    // The expected length of each of the four lists after a single role with this flag was added.
    struct Case {
        int flag;
        int pets, players, npcs, followers;
    };
    // The hero flag and flag 0 belong to none of the four lists, so their rows expect zeros
    // throughout.
    const Case cases[] = {
        {MapLayer::kPetFlag, 1, 0, 0, 0},      {MapLayer::kPlayerFlag, 0, 1, 0, 0}, {MapLayer::kNpcFlag, 0, 0, 1, 0},
        {MapLayer::kPrincessFlag, 0, 0, 0, 1}, {MapLayer::kHeroFlag, 0, 0, 0, 0},   {0, 0, 0, 0, 0},
    };
    // Tag 500 can be used again in each round because every round ends with the role removed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Held here too, so it can be looked at once the layer lets it go.
        scene2d::RefPtr<MapObject> role(addRole<MapObject>(layer, c.flag, 500));
        // The role is tied to the layer whatever its flag, even when no list takes it.
        EXPECT_EQ(role->getMainScene(), layer);
        EXPECT_EQ(count(layer->getArrayOfPet()), c.pets);
        EXPECT_EQ(count(layer->getArrayOfPlayer()), c.players);
        EXPECT_EQ(count(layer->getArrayOfNpc()), c.npcs);
        EXPECT_EQ(count(layer->getArrayOfPrincess()), c.followers);
        // Added twice: still once in its list.
        layer->addElement(role.get(), 500);
        // The sum over all four lists also shows a role filed a second time under another kind:
        // for the pet flag it has to stay 1 + 0 + 0 + 0.
        EXPECT_EQ(count(layer->getArrayOfPet()) + count(layer->getArrayOfPlayer()) + count(layer->getArrayOfNpc()) +
                      count(layer->getArrayOfPrincess()),
                  c.pets + c.players + c.npcs + c.followers);
        // Removal has to undo both halves of adding: the entry in the list and the role's link to
        // the layer.
        layer->removeElementWithTag(500);
        EXPECT_EQ(role->getMainScene(), nullptr);
        EXPECT_EQ(count(layer->getArrayOfPet()) + count(layer->getArrayOfPlayer()) + count(layer->getArrayOfNpc()) +
                      count(layer->getArrayOfPrincess()),
                  0);
    }
    // Two different flags, so the bulk removal has more than one list to empty besides the list of
    // all elements.
    addRole<MapObject>(layer, MapLayer::kPetFlag, 1);
    addRole<MapObject>(layer, MapLayer::kNpcFlag, 2);
    layer->removeAllElements();
    EXPECT_EQ(count(layer->getArrayOfPet()) + count(layer->getArrayOfNpc()), 0);
    EXPECT_EQ(layer->getElements()->count(), 0);
}

// Two players share the id 77. The one added last is found first, and once it is gone the earlier
// one shows up again, so a duplicate id hides a player but does not replace it.
TEST(Map_Layer, LookupsSearchFromTheLastToTheFirst) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    Player* first = addPlayer(layer, 77, cellCentre(1, 1));
    Player* second = addPlayer(layer, 77, cellCentre(2, 2));
    EXPECT_EQ(layer->getPlayer(77), second);
    layer->removeElement(second);
    EXPECT_EQ(layer->getPlayer(77), first);
    EXPECT_EQ(layer->getPlayer(78), nullptr);

    MapFixture::inject(2030, MapFixture::npcRecord(20001, 5, 6, 2));
    Npc* npc = layer->getNpc(20001);
    ASSERT_NE(npc, nullptr);
    // The lookup wants the exact position: cell (5, 6) lies at 5 * 60 = 300 and 6 * 60 = 360, and
    // one point further down finds nothing.
    EXPECT_EQ(layer->getNpcByPos(scene2d::Point(300, 360)), npc);
    EXPECT_EQ(layer->getNpcByPos(scene2d::Point(300, 361)), nullptr);
}

// The three elements carry the tags 77, 900 and 901, so the follower and the pet can only be found
// through their owner id. The hero is not placed here, which is why the layer must end up with no
// elements at all.
TEST(Map_Layer, LeavingTakesTheRoleItsPetAndItsFollower) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    addPlayer(layer, 77, cellCentre(1, 1));
    auto* follower = addRole<MapObject>(layer, MapLayer::kPrincessFlag, 900);
    follower->setOwnerID(77);
    auto* pet = new Pet();
    __SRV_EUDEMON_INFO__ info;
    info.idEudemon = 901;
    info.idOwner = 77;
    // The owner id reaches the pet through its server record, while the follower above had it set
    // directly.
    pet->updateWithServerInfo(info);
    pet->setFlag(MapLayer::kPetFlag);
    layer->addElement(pet, 901);
    pet->release();
    layer->leaveMap(77);
    EXPECT_EQ(layer->getElements()->count(), 0);
    EXPECT_EQ(count(layer->getArrayOfPet()) + count(layer->getArrayOfPlayer()) + count(layer->getArrayOfPrincess()), 0);
}

// The limit is 14 * 60 = 840 points, and a role at exactly that distance stays.
TEST(Map_Layer, TheUpdateDropsRolesFartherThanFourteenCellsFromTheLastReportedPoint) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    ASSERT_TRUE(f.loadMap());
    // Puts the hero at (600, 600), which is also the reported point that the distances below are
    // measured from.
    Hero* hero = f.placeHero(10 * kCell, 10 * kCell);
    // 24 cells are 1440 points, exactly 840 from the reported x of 600: the last distance that is
    // kept.
    Player* at14 = addPlayer(layer, 71, scene2d::Point(24 * kCell, 10 * kCell));
    // The dropped ones are held here too, so they can be looked at once the layer lets them go.
    scene2d::RefPtr<Player> beyond(addPlayer(layer, 72, scene2d::Point(24.01f * kCell, 10 * kCell)));
    // This player shares the hero's column and is 14.5 cells away in y alone, so the vertical
    // distance has to count too.
    scene2d::RefPtr<Player> belowBeyond(addPlayer(layer, 73, scene2d::Point(10 * kCell, 24.5f * kCell)));
    // The hero walked on since its last report: the distance counts from the reported point.
    hero->setPosition(scene2d::Point(30 * kCell, 10 * kCell));
    // The hero now stands at x = 1800. Measured from there, the player at 1440.6 would be only
    // 359.4 points away and would stay; from the reported 600 it is 840.6 away and has to go.
    layer->upDate(0.5f);
    EXPECT_EQ(at14->getMainScene(), layer);
    EXPECT_EQ(beyond->getMainScene(), nullptr);
    EXPECT_EQ(belowBeyond->getMainScene(), nullptr);
    EXPECT_EQ(layer->getPlayer(71), at14);
    EXPECT_EQ(layer->getPlayer(72), nullptr);
}

// The hero stands in cell (10, 10), and a portal counts when it is at most one cell away,
// diagonals included. The message is sent once, since the portal list is emptied with it.
TEST(Map_Layer, PortalsNextToTheHeroSendTheMapSwitchOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> portals;  // id, x, y per portal
        bool hunting;
        int expectedPortal;  // -1: no report
    };
    // Each portal takes four strings: id, x, y and name. In the third row both portals touch the
    // hero's cell, and the later one, 6, is reported. In the last row the hero stands right on the
    // portal, and only the running hunt holds the report back.
    const Case cases[] = {
        {"diagonal", {"u8:5", "u8:11", "u8:11", "str:East"}, false, 5},
        {"two cells away", {"u8:5", "u8:12", "u8:10", "str:East"}, false, -1},
        {"the later of two", {"u8:5", "u8:10", "u8:9", "str:North", "u8:6", "u8:9", "u8:10", "str:West"}, false, 6},
        {"hunt on", {"u8:5", "u8:10", "u8:10", "str:Here"}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture f;
        MapLayer* layer = f.runGameScene();
        ASSERT_TRUE(f.loadMap());
        Hero* hero = f.placeHero(10 * kCell + 30, 10 * kCell + 30);
        // A leading 0, then the number of portals, which is the number of strings divided by four:
        // the row with eight strings gives 2.
        std::vector<std::string> message = {"u8:0", "u8:" + std::to_string(c.portals.size() / 4)};
        message.insert(message.end(), c.portals.begin(), c.portals.end());
        MapFixture::inject(1126, message);
        EXPECT_EQ(layer->getPortals().size(), c.portals.size() / 4);
        // A radius above 0 means that the monster hunt is on.
        if (c.hunting) m_radius = 3;
        // Forgets what loading and placing have sent, so that only messages from switchMap are
        // looked at.
        WyNetProbe::clear();
        layer->switchMap();
        std::vector<WySentMessage> sent = MapFixture::sent(1010);
        if (c.expectedPortal < 0) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        // The hero's point (630, 630) is reported as cell (10, 10), since 630 / 60 is 10 with the
        // rest dropped. The portal id comes after the direction.
        EXPECT_EQ(roletest::numbers(sent[0]),
                  (std::vector<int64_t>{0, hero->getID(), 10, 10, hero->getDirect(), c.expectedPortal, 130}));
        EXPECT_TRUE(layer->getPortals().empty());
        // With the list empty a second call finds no portal, so the total stays at one although
        // the hero has not moved.
        layer->switchMap();
        EXPECT_EQ(MapFixture::sent(1010).size(), 1u);
    }
}

// The portal list and the portal elements live apart: a new list replaces the first, while
// elements already on the layer stay.
TEST(Map_Layer, PortalElementsStayWhenANewListArrives) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    ASSERT_TRUE(f.loadMap());
    // No hero is placed in this test, so the portal is the layer's only element and can be read at
    // index 0. It stands at its cell's corner, (1200, 1260), not at the centre.
    MapFixture::inject(1126, {"u8:0", "u8:1", "u8:5", "u8:20", "u8:21", "str:East"});
    ASSERT_EQ(layer->getElements()->count(), 1);
    auto* portal = dynamic_cast<MapObject*>(layer->getElements()->at(0));
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->getPosition(), scene2d::Point(20 * kCell, 21 * kCell));
    EXPECT_STREQ(portal->getTitleAttribute()->getName(), "East");
    MapFixture::inject(1126, {"u8:0", "u8:0"});
    EXPECT_TRUE(layer->getPortals().empty());
    EXPECT_EQ(layer->getElements()->count(), 1);
    // The same portal with a leading 1 instead of 0 does not get into the list.
    MapFixture::inject(1126, {"u8:1", "u8:1", "u8:5", "u8:20", "u8:21", "str:East"});
    EXPECT_TRUE(layer->getPortals().empty());
}

TEST(Map_Layer, TapsWalkTheHeroOnlyWhenNothingStopsThem) {
    struct Case {
        const char* name;
        scene2d::Point tap;
        bool battle, follower, route;
        bool walks;
    };
    // Cell (24, 10) is blocked on map 2001. The other rows tap the same free cell, so the single
    // flag set in a row is all that can stop the walk.
    const Case cases[] = {
        {"masked", cellCentre(24, 10), false, false, false, false},
        {"battle", cellCentre(15, 12), true, false, false, false},
        {"following member", cellCentre(15, 12), false, true, false, false},
        {"route", cellCentre(15, 12), false, false, true, false},
        {"plain", cellCentre(15, 12), false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture f;
        MapLayer* layer = f.runGameScene();
        ASSERT_TRUE(f.loadMap());
        Hero* hero = f.placeHero(10 * kCell + 30, 12 * kCell + 30);
        if (c.battle) f.scene()->setInBattleState(true);
        if (c.follower) hero->setKeepEfect(Player::kStatusTeamMember);
        f.road()->routing = c.route;
        // Starts with the hunt on, so its end can be seen: a tap that walks sets the radius to 0,
        // a refused one leaves it at 2.
        m_radius = 2;
        layer->onTouchAtMap(c.tap);
        EXPECT_EQ(hero->isMoving(), c.walks);
        EXPECT_EQ(layer->getTapMarker() != nullptr, c.walks);
        EXPECT_EQ(m_radius, c.walks ? 0 : 2);
        scene2d::Node* confirm = f.scene()->getUINode()->getChildByTag(MapLayer::UITagStopMoveConfirm);
        // Only a running route brings up the question; the other refusals pass without a window.
        EXPECT_EQ(confirm != nullptr, c.route);
        if (c.walks) {
            // The end point and the marker both lie on the tapped point, (930, 750).
            EXPECT_EQ(hero->getEndPos(), c.tap);
            EXPECT_EQ(layer->getTapMarker()->getPosition(), c.tap);
        }
        if (c.route) {
            auto* window = dynamic_cast<ConfirmationWindow*>(confirm);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->getText(), LanguageTextParser::getSingleton()->valueOfKey("stopMove"));
            // Agreeing drops the route but does not make up for the tap that raised the question:
            // the hero stands still until the next one.
            window->onClickSure(nullptr);
            EXPECT_EQ(f.road()->record().last("destroyAllRoad"), "destroyAllRoad");
            EXPECT_FALSE(hero->isMoving());
        }
    }
}

TEST(Map_Layer, NpcClicksSendTheCastForTheTalkingTypes) {
    // The first seven types talk. The last four do not and lie around them, such as 1 below 2, 4
    // above 3 and 202 above 201.
    const int types[] = {2, 3, 9, 10, 38, 200, 201, 0, 1, 4, 202};
    for (int type : types) {
        SCOPED_TRACE(type);
        MapFixture f;
        MapLayer* layer = f.runGameScene();
        f.placeHero(5 * kCell, 5 * kCell);
        MapFixture::inject(2030, MapFixture::npcRecord(20001, 7, 8, type, "Elder"));
        Npc* npc = layer->getNpc(20001);
        ASSERT_NE(npc, nullptr);
        // The cast carries the NPC's current cell.
        npc->setPosition(scene2d::Point(9 * kCell + 10, 8 * kCell));
        WyNetProbe::clear();
        npc->performClick();
        // The dialog gets its title, name and id joined by a colon, for every type, including
        // those that send nothing.
        EXPECT_EQ(NPCDialog::getSingleton()->getCurTitle(), "Elder:20001");
        std::vector<WySentMessage> sent = MapFixture::sent(2405);
        const bool talks =
            type == 2 || type == 3 || type == 9 || type == 10 || type == 38 || type == 200 || type == 201;
        if (!talks) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        // The NPC was moved to (550, 480), so the cell is 550 / 60 = 9 and 480 / 60 = 8, not the 7
        // and 8 of its record. Type 200 alone puts a 6 in the sixth place.
        EXPECT_EQ(roletest::numbers(sent[0]), (std::vector<int64_t>{1, 20001, 0, 9, 8, type == 200 ? 6 : 0, 0}));
        EXPECT_TRUE(WyEngine::WyActivityIndicator::getSingleton()->isShown());
    }
}

TEST(Map_Layer, AFollowingTeamMemberDoesNotClickNpcs) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    Hero* hero = f.placeHero(5 * kCell, 5 * kCell);
    hero->setKeepEfect(Player::kStatusTeamMember);
    MapFixture::inject(2030, MapFixture::npcRecord(20001, 7, 8, 2));
    WyNetProbe::clear();
    layer->clickNpc(layer->getNpc(20001));
    EXPECT_TRUE(MapFixture::sent(2405).empty());
    // The same call on the same NPC goes through for a leader, so it was the member status that
    // stopped the first one.
    hero->setKeepEfect(Player::kStatusTeamLeader);
    layer->clickNpc(layer->getNpc(20001));
    EXPECT_EQ(MapFixture::sent(2405).size(), 1u);
}

// The first half has a monster in range, the second none. The end point tells the two walks apart,
// because only the random walk sets it.
TEST(Map_Layer, TheHuntWalksToTheFirstMonsterInRangeElseToARandomFreePoint) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    ASSERT_TRUE(f.loadMap());
    Hero* hero = f.placeHero(10 * kCell + 30, 12 * kCell + 30);
    layer->findNearestMonster();
    EXPECT_FALSE(hero->isMoving());  // radius 0

    MapFixture::inject(2030, MapFixture::npcRecord(30001, 20, 12, 2));             // not a monster
    MapFixture::inject(2030, MapFixture::npcRecord(30002, 16, 12, 200, "Slime"));  // out of a radius of 5
    MapFixture::inject(2030, MapFixture::npcRecord(30003, 13, 14, 200, "Slime"));
    // From the hero's cell (10, 12) the first Slime is 6 cells away and too far for a radius of 5.
    // The second is 3 across and 2 down, so the hero walks to that one.
    layer->startAutoHangUp(5);
    EXPECT_EQ(m_radius, 5);
    EXPECT_TRUE(hero->isMoving());
    EXPECT_EQ(hero->getEndPos(), scene2d::Point(0, 0));  // walked directly, the end point untouched
    maptest::MapFixture::resetStatics();

    // No monster in range: a point drawn with the seeded generator, within 300 points.
    layer->removeAllElements();
    // Clearing the layer took the hero off as well, so he is put back before the next hunt.
    layer->addElement(hero);
    hero->stopMove();
    // The generator is seeded twice with the same number: once to work out the expected point,
    // then again so that the hunt draws the same values. Each offset runs from -300 to 299, and x
    // is drawn before y, as the hunt does.
    srand48(2001);
    const long dx = lrand48() % 600 - 300, dy = lrand48() % 600 - 300;
    srand48(2001);
    layer->startAutoHangUp(5);
    EXPECT_TRUE(hero->isMoving());
    EXPECT_EQ(hero->getEndPos(), scene2d::Point(float(10 * 60 + 30 + dx), float(12 * 60 + 30 + dy)));
}

// With one free cell on the whole map nearly every draw lands on a blocked point, so the limit on
// the number of draws is reached.
TEST(Map_Layer, TheHuntDrawsAtMostTenPointsThenWaitsForTheNextWalkEnd) {
    MapFixture f;
    MapLayer* layer = f.runGameScene();
    // A map blocked everywhere but the hero's cell.
    std::vector<std::string> mask(21, std::string(21, '#'));
    mask[10][10] = '.';
    // The folder must exist before the map file can be written, and the file must be there before
    // loadMap asks for it.
    std::filesystem::create_directories(f.world().harness().tempRoot() + "upd/map");
    ASSERT_TRUE(wymaptest::writeFile(f.world().harness().tempRoot() + "upd/map/map_9001.map",
                                     wymaptest::encodeMap(wymaptest::makeMap(mask))));
    ASSERT_TRUE(f.loadMap("map_9001"));
    Hero* hero = f.placeHero(10 * kCell + 30, 10 * kCell + 30);
    ASSERT_FALSE(layer->isMaskPos(hero->getPosition()));
    // A seed whose first ten draws all miss the free cell.
    long seed = 1;
    // Replays the hunt's arithmetic around the hero's 630. Points run from 330 to 929, and a hit
    // needs 600 to 659 on both axes, about one draw in a hundred, so a seed with ten misses turns
    // up quickly.
    for (;; ++seed) {
        srand48(seed);
        bool hit = false;
        for (int i = 0; i < 10; ++i) {
            const long x = 630 + lrand48() % 600 - 300, y = 630 + lrand48() % 600 - 300;
            hit = hit || (x / 60 == 10 && y / 60 == 10);
        }
        if (!hit) break;
    }
    // Ten points use up twenty numbers. The twenty-first is kept as a mark: the hunt must leave
    // the generator exactly there, and one point more or less would give another number.
    srand48(seed);
    for (int i = 0; i < 20; ++i) lrand48();
    const long afterTenDraws = lrand48();

    srand48(seed);
    layer->startAutoHangUp(3);
    EXPECT_FALSE(hero->isMoving());
    EXPECT_EQ(lrand48(), afterTenDraws);  // twenty numbers: ten points, then the search stopped
    EXPECT_EQ(m_radius, 3);               // the hunt goes on at the next walk end
}
