// The route follower on map 2001: routes of 1145 walked point by point, the NPC at a point clicked,
// ask-again points, a battle pausing the walk, the NPC directory of 1141 with window 4888, and cut
// messages that leave what was there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyListBox.h"
#include "MapTestSupport.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/AutoFindRoad.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "tolua++.h"

using maptest::MapFixture;

namespace {

// Feeds routes and directory entries to the route follower as injected messages and checks where
// the hero walks and what is sent back. route and directory turn small structs into message
// fields, and RouteWorld sets up the map, a new follower and the hero. A route starts as soon as
// its message arrives, so NPCs and the hero must be in place first. The RouteDirectory tests add a
// Lua engine, whose createMap opens the window over the same follower.
constexpr float kCell = 60;

struct Point3 {
    // x and y are cells. An ask of 1 makes the follower request a new route when the point is
    // reached.
    int map, x, y, ask;
};

// Two leading fields and then four for each point. The count is a u8, so a message holds at most
// 255 points.
std::vector<std::string> route(const std::vector<Point3>& points, int action = 2) {
    std::vector<std::string> r = {"i16:" + std::to_string(action), "u8:" + std::to_string(points.size())};
    for (const Point3& p : points) {
        r.push_back("i32:" + std::to_string(p.map));
        r.push_back("u8:" + std::to_string(p.x));
        r.push_back("u8:" + std::to_string(p.y));
        r.push_back("u8:" + std::to_string(p.ask));
    }
    return r;
}

struct Entry {
    int id;
    std::string name;
    // A map of 0 stands for the map the hero is on: choosing such an entry on map 2001 makes a
    // route point with idMap 2001.
    int x, y, mode, map;
    std::string description;
};

std::vector<std::string> directory(const std::vector<Entry>& entries) {
    std::vector<std::string> r = {"u8:" + std::to_string(entries.size())};
    for (const Entry& e : entries) {
        // Nine fields for each entry, with two zeros that Entry does not hold, so the wire order
        // differs from the struct's.
        const std::vector<std::string> one = {"i32:" + std::to_string(e.id),
                                              "str:" + e.name,
                                              "u8:0",
                                              "u8:" + std::to_string(e.x),
                                              "u8:" + std::to_string(e.y),
                                              "u8:" + std::to_string(e.mode),
                                              "i32:0",
                                              "i32:" + std::to_string(e.map),
                                              "str:" + e.description};
        r.insert(r.end(), one.begin(), one.end());
    }
    return r;
}

// Map 2001 with the real route follower and the hero at a cell.
struct RouteWorld {
    MapFixture f;
    MapLayer* layer = nullptr;
    Hero* hero = nullptr;
    AutoFindRoad* road = nullptr;

    explicit RouteWorld(int heroX = 21, int heroY = 12) {
        layer = f.runGameScene();
        EXPECT_TRUE(f.loadMap());
        // Drops the follower an earlier test may have left, so this one starts with no route and
        // no directory.
        AutoFindRoad::purgeSingleton();
        road = AutoFindRoad::getSingleton();
        // The follower compares route points with this id, so it must match the loaded map before
        // a route arrives.
        MapLayer::idMap = 2001;
        hero = f.placeHero(heroX * kCell, heroY * kCell);
        // Comes last, so nothing sent during the setup is counted by a test.
        WyNetProbe::clear();
    }
    void walkToTheEnd() {
        // At most 400 ticks of 0.1, or 40 seconds: a walk that never ends fails the checks after
        // it and does not hang the test.
        for (int i = 0; i < 400 && hero->isMoving(); ++i) scene2d::test::tick(0.1f);
    }
};

}  // namespace

TEST(Map_Route, APointOnTheHerosOwnCellClicksTheNpcThereAtOnce) {
    RouteWorld w(30, 11);
    // The NPC has to stand there before the route comes, since a point on the hero's own cell is
    // handled within the message.
    MapFixture::inject(MapLayer::kMsgNpcInfo, MapFixture::npcRecord(20001, 30, 11, 2, "Elder"));
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route({{2001, 30, 11, 0}}));
    EXPECT_FALSE(w.hero->isMoving());
    std::vector<WySentMessage> casts = MapFixture::sent(MapLayer::kMsgCastTime);
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(roletest::numbers(casts[0])[1], 20001);
    EXPECT_TRUE(w.road->getRoute().empty());
}

TEST(Map_Route, ARouteIsWalkedAndEachReachedPointDropped) {
    RouteWorld w;
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route({{2001, 25, 12, 0}, {1001, 5, 5, 0}}));
    ASSERT_TRUE(w.hero->isMoving());
    EXPECT_TRUE(w.road->isFindRoading());
    EXPECT_EQ(w.hero->getEndPos(), scene2d::Point(25 * kCell, 12 * kCell));
    w.walkToTheEnd();
    EXPECT_EQ(w.hero->getPosition(), scene2d::Point(25 * kCell, 12 * kCell));
    // Reaching 25, 12 drops that point, and the one on map 1001 is now first.
    ASSERT_EQ(w.road->getRoute().size(), 1u);
    EXPECT_EQ(w.road->getRoute()[0].idMap, 1001);
    EXPECT_FALSE(w.road->isFindRoading());
    // A point of another map is kept until that map is reached.
    w.road->destroyCurRoad();
    EXPECT_EQ(w.road->getRoute().size(), 1u);
    // A fresh route replaces it; only action 2 is one.
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route({{2001, 22, 12, 0}}, 3));
    // The message with action 3 was ignored; had it been taken, the first point would be on map
    // 2001.
    EXPECT_EQ(w.road->getRoute()[0].idMap, 1001);
}

// isFindRoading compares the walk's end with the points exactly.
TEST(Map_Route, FindRoadingOnlyWalkingExactlyToAPoint) {
    RouteWorld w;
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route({{2001, 25, 12, 0}}));
    ASSERT_TRUE(w.road->isFindRoading());
    // Ends at x 1501, one pixel past the point at 1500, which is enough not to count as following
    // the route.
    w.hero->moveToPoint(scene2d::Point(25 * kCell + 1, 12 * kCell));
    EXPECT_FALSE(w.road->isFindRoading());
    w.hero->moveToPoint(scene2d::Point(25 * kCell, 12 * kCell));
    EXPECT_TRUE(w.road->isFindRoading());
    w.hero->stopMove();
    EXPECT_FALSE(w.road->isFindRoading());
}

TEST(Map_Route, AnAskAgainPointReachedAsksForTheLastPointAndEmptiesTheRoute) {
    RouteWorld w;
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route({{2001, 25, 12, 1}, {1001, 40, 50, 0}}));
    // Receiving the route asks for nothing; the request waits until the marked point is reached.
    EXPECT_TRUE(MapFixture::sent(AutoFindRoad::kMsgAutoFindRoad).empty());
    w.walkToTheEnd();
    std::vector<WySentMessage> asks = MapFixture::sent(AutoFindRoad::kMsgAutoFindRoad);
    ASSERT_EQ(asks.size(), 1u);
    // Names the last point of the route, 40, 50 on map 1001, and not the point just reached. The
    // leading 0 marks a request by cell; one by NPC id begins with 1.
    EXPECT_EQ(roletest::numbers(asks[0]), (std::vector<int64_t>{0, 1001, 40, 50}));
    EXPECT_TRUE(w.road->getRoute().empty());
}

TEST(Map_Route, ABattlePausesTheWalkAndItsEndResumesTowardsTheSamePoint) {
    RouteWorld w;
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route({{2001, 28, 12, 0}}));
    // Half a second into a walk of seven cells, so the battle begins with the hero between points.
    scene2d::test::tick(0.5f);
    ASSERT_TRUE(w.hero->isMoving());
    w.f.scene()->setInBattleState(true);
    EXPECT_FALSE(w.hero->isMoving());
    EXPECT_TRUE(w.road->isInterrupted());
    // The point stays in the route during the battle, which is what lets the walk resume.
    ASSERT_EQ(w.road->getRoute().size(), 1u);
    w.f.scene()->setInBattleState(false);
    EXPECT_FALSE(w.road->isInterrupted());
    ASSERT_TRUE(w.hero->isMoving());
    EXPECT_EQ(w.hero->getEndPos(), scene2d::Point(28 * kCell, 12 * kCell));
    w.walkToTheEnd();
    EXPECT_TRUE(w.road->getRoute().empty());
    // Without a route a battle interrupts nothing.
    w.f.scene()->setInBattleState(true);
    EXPECT_FALSE(w.road->isInterrupted());
    w.f.scene()->setInBattleState(false);
}

TEST(Map_Route, ACutRouteKeepsTheOldOneAndTheBusyIndicatorCloses) {
    RouteWorld w;
    // A route whose first point lies on another map stays as it is while the hero stands.
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route({{1001, 25, 12, 0}}));
    w.hero->stopMove();
    // Ten fields: the action, the count and four for each of two points. The loop cuts it at every
    // length from 0 to 9.
    const std::vector<std::string> whole = route({{2001, 22, 12, 0}, {2001, 23, 12, 1}});
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        // Shown anew in each round, because even a message cut to nothing must close it.
        WyEngine::WyActivityIndicator::getSingleton()->show();
        MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, std::vector<std::string>(whole.begin(), whole.begin() + n));
        EXPECT_FALSE(WyEngine::WyActivityIndicator::getSingleton()->isShown());
        ASSERT_EQ(w.road->getRoute().size(), 1u);
        // 25 is the old route's point; a cut route taken by mistake would show 22.
        EXPECT_EQ(w.road->getRoute()[0].x, 25);
    }
    // The longest route a message holds.
    std::vector<Point3> many(255, Point3{1001, 1, 1, 0});
    // All points lie on another map, so none is walked to and dropped before the count is checked.
    MapFixture::inject(AutoFindRoad::kMsgAutoFindRoad, route(many));
    EXPECT_EQ(w.road->getRoute().size(), 255u);
}

TEST(Map_Route, TheNpcRouteRequest) {
    RouteWorld w;
    w.road->findRoadByNpcId(20001);
    std::vector<WySentMessage> asks = MapFixture::sent(AutoFindRoad::kMsgAutoFindRoad);
    ASSERT_EQ(asks.size(), 1u);
    // The leading 1 marks a request by NPC id, which needs no map or cell.
    EXPECT_EQ(roletest::numbers(asks[0]), (std::vector<int64_t>{1, 20001}));
}

TEST(Map_Route, TheDirectoryGrowsWithEach1141KeepsWholeEntriesOfACutOneAndEmptiesAtAMapChange) {
    RouteWorld w;
    MapFixture::inject(AutoFindRoad::kMsgMapFindRoad, directory({{1, "Elder", 30, 11, 2, 0, "Village head"}}));
    MapFixture::inject(AutoFindRoad::kMsgMapFindRoad,
                       directory({{2, "", 14, 14, 0, 0, ""}, {3, "Smith", 14, 14, 0, 1001, "Far away"}}));
    ASSERT_EQ(w.road->getDirectory().size(), 3u);
    // Empty texts are stored as a single space.
    EXPECT_EQ(w.road->getDirectory()[1].name.str(), " ");
    EXPECT_EQ(w.road->getDirectory()[1].description.str(), " ");
    EXPECT_EQ(w.road->getDirectory()[2].idMap, 1001);
    // Cut within the second entry: the first one stays.
    std::vector<std::string> two = directory({{4, "A", 1, 1, 0, 0, "a"}, {5, "B", 2, 2, 0, 0, "b"}});
    // Removes the description of entry 5, its last field, so only entry 4 is whole.
    two.pop_back();
    MapFixture::inject(AutoFindRoad::kMsgMapFindRoad, two);
    ASSERT_EQ(w.road->getDirectory().size(), 4u);
    EXPECT_EQ(w.road->getDirectory()[3].id, 4);
    // The start of a map switch empties the directory, before any new map is loaded.
    w.layer->readySwitchMap();
    EXPECT_TRUE(w.road->getDirectory().empty());
}

// Opens the directory window through the real Lua script, with one entry on this map and one on
// map 1001. The world w is a member, so its scene and follower exist before SetUp runs and outlast
// TearDown.
class RouteDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
        // Runs before openWorldMap is defined below, so that the counting version is the one left
        // in place.
        ASSERT_EQ(lua->runFile((maptest::compiledResources() + "lua/createMap.lua").c_str()), 1);
        // The world map stands for itself here: its button is heard.
        ASSERT_EQ(lua->runString("worldMaps = 0 function openWorldMap() worldMaps = worldMaps + 1 end"), 1);
        MapFixture::inject(AutoFindRoad::kMsgMapFindRoad,
                           directory({{1, "Elder", 25, 12, 2, 0, "Here"}, {3, "Smith", 14, 14, 0, 1001, "Away"}}));
    }
    void TearDown() override { scene2d::ScriptEngineManager::getInstance()->removeScriptEngine(); }

    // Looked up by tag on every call, so it gives null once the window has closed.
    static WyEngine::WyNode* window() {
        return dynamic_cast<WyEngine::WyNode*>(
            WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildByTag(AutoFindRoad::kDirectoryWindow));
    }
    static WyEngine::WyListBox* list() {
        WyEngine::WyNode* w = window();
        return w ? dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("10-108-6", w))
                 : nullptr;
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void open() {
        ASSERT_EQ(lua->runGlobal("createMap"), 1);
        ASSERT_NE(window(), nullptr);
    }

    RouteWorld w;
    scene2d::LuaEngine* lua = nullptr;
};

TEST_F(RouteDirectory, CreateMapOpensTheDirectoryWithARowPerEntryAndItsButtonOpensTheWorldMap) {
    open();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->itemCount(), 2u);
    EXPECT_EQ(list()->getDelegate(), w.road);
    // Opened once.
    ASSERT_EQ(lua->runGlobal("createMap"), 1);
    int windows = 0;
    for (scene2d::Node* child : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
        windows += child->getTag() == AutoFindRoad::kDirectoryWindow ? 1 : 0;
    EXPECT_EQ(windows, 1);
    auto* button = dynamic_cast<WyEngine::WyButton*>(window()->getChildByTag(20));
    ASSERT_NE(button, nullptr);
    scene2d::test::tick(0);
    const scene2d::Size size = button->getContentSize();
    scene2d::test::TouchInjector touch;
    touch.tap(button->toWorld(scene2d::Point(size.width / 2, size.height / 2)));
    // The comparison runs inside Lua, where the counter lives; a failed assert makes runString
    // return something other than 1.
    EXPECT_EQ(lua->runString("assert(worldMaps == 1, worldMaps)"), 1);
}

TEST_F(RouteDirectory, AChoiceOnAnotherMapAsksForARouteAndOneHereWalksThenTheWindowCloses) {
    open();
    // Row 1 is the entry on map 1001, out of walking reach, so the server is asked for the way.
    w.road->onListBoxItemSelected(list(), list()->itemAt(1), 1);
    std::vector<WySentMessage> asks = MapFixture::sent(AutoFindRoad::kMsgAutoFindRoad);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(roletest::numbers(asks[0]), (std::vector<int64_t>{0, 1001, 14, 14}));
    EXPECT_EQ(window(), nullptr);

    // The first choice closed the window, so the second needs a new one and a new list.
    open();
    w.road->onListBoxItemSelected(list(), list()->itemAt(0), 0);
    // Still the one request from before: a choice on this map builds its route without asking.
    EXPECT_EQ(MapFixture::sent(AutoFindRoad::kMsgAutoFindRoad).size(), 1u);
    ASSERT_EQ(w.road->getRoute().size(), 1u);
    EXPECT_EQ(w.road->getRoute()[0].idMap, 2001);
    // The mode is taken from the chosen entry, which was sent with 2.
    EXPECT_EQ(w.road->getMode(), 2);
    EXPECT_TRUE(w.hero->isMoving());
    EXPECT_EQ(w.hero->getEndPos(), scene2d::Point(25 * kCell, 12 * kCell));
    EXPECT_EQ(window(), nullptr);
}

// A map change empties the directory while the window stays open: its rows then name nothing.
TEST_F(RouteDirectory, AChoiceNamingNoEntryDoesNothingButClose) {
    open();
    w.road->clearNpcFindRoad();
    // Row 1 is still in the list, but the directory behind it is empty, so its index is out of
    // range.
    w.road->onListBoxItemSelected(list(), list()->itemAt(1), 1);
    EXPECT_TRUE(MapFixture::sent(AutoFindRoad::kMsgAutoFindRoad).empty());
    EXPECT_TRUE(w.road->getRoute().empty());
    EXPECT_EQ(window(), nullptr);
}

TEST_F(RouteDirectory, AtStepTenOnlyTheDrugSellerIsChosenAndItsRowIsPointedAt) {
    // Sent before the window opens, so it becomes the third row, index 2, after the two entries
    // from SetUp.
    MapFixture::inject(AutoFindRoad::kMsgMapFindRoad, directory({{9, "药品商人", 22, 12, 0, 0, "Potions"}}));
    // Has to be set before opening, since the pointer to the row is checked right after the window
    // appears.
    WyMsgRecive::guideValue = 10;
    open();
    EXPECT_NE(WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildByTag(Hero::UITagGuide), nullptr);
    w.road->onListBoxItemSelected(list(), list()->itemAt(0), 0);
    // Row 0 is refused at this step: the window stays and no route is made.
    EXPECT_NE(window(), nullptr);
    EXPECT_TRUE(w.road->getRoute().empty());
    w.road->onListBoxItemSelected(list(), list()->itemAt(2), 2);
    // The right choice also ends the guide step.
    EXPECT_EQ(WyMsgRecive::guideValue, -1);
    ASSERT_EQ(w.road->getRoute().size(), 1u);
    EXPECT_EQ(w.road->getRoute()[0].x, 22);
    EXPECT_EQ(window(), nullptr);
}

// The route follower deleted while its list lives: the list no longer names it.
TEST_F(RouteDirectory, TheFollowerGoingDetachesItselfFromTheList) {
    open();
    // An extra reference keeps the list valid while the follower is deleted, so its delegate can
    // be read afterwards.
    scene2d::RefPtr<WyEngine::WyListBox> held(list());
    ASSERT_EQ(held->getDelegate(), w.road);
    AutoFindRoad::purgeSingleton();
    EXPECT_EQ(held->getDelegate(), nullptr);
}
