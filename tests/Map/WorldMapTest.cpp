// The world map (1003) with its area dots, marker and swallowed touches; the nearby-player window
// (3695) and its menu; the load window (1024) with its bar and the server's help text (1037); the
// mute request; and the script globals that open them, driven from real Lua.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "MapTestSupport.h"
#include "ScriptSupport/FileTransport.h"
#include "ScriptSupport/ScriptRequest.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/SynMessageProcessor.h"
#include "World/AroundPlayerList.h"
#include "World/LoadWin.h"
#include "World/ShellHelpers.h"
#include "World/StringList.h"
#include "World/WorldMapWindow.h"
#include "WyDataTransThread.h"
#include "WyTile.h"
#include "devserver/DevServer.h"
#include "host/WindowNotice.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "tolua++.h"

using maptest::MapFixture;

namespace {

// Three areas of the world-map picture: (x, y) from its top-left corner in pixels, then the area.
std::vector<std::string> worldMapRecord(const std::vector<std::array<int, 3>>& points) {
    // The point count goes into one unsigned byte, so a list may hold at most 255 points, and x
    // and y must each fit 16 unsigned bits. A single point {10, 10, 101} gives i16:1, u8:1,
    // u16:10, u16:10, u32:101.
    std::vector<std::string> fields = {"i16:1", "u8:" + std::to_string(points.size())};
    for (const auto& p : points) {
        fields.push_back("u16:" + std::to_string(p[0]));
        fields.push_back("u16:" + std::to_string(p[1]));
        fields.push_back("u32:" + std::to_string(p[2]));
    }
    return fields;
}

// Finds the map by its tag under the running scene's UI node. The result is null when no scene
// runs, when no child has the tag, or when the child is of another class, so tests use it both to
// fetch the map and to show that none is open.
WorldMapWindow* shownWorldMap() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? dynamic_cast<WorldMapWindow*>(scene->getUINode()->getChildByTag(WorldMapWindow::kTag)) : nullptr;
}

// Each comparison adds 0 or 1. Unlike a lookup by tag, which yields one node, this also shows
// whether a second window with the same tag was left behind.
int childrenWithTag(scene2d::Node* parent, int tag) {
    int n = 0;
    for (scene2d::Node* child : *parent->getChildren()) n += child->getTag() == tag;
    return n;
}

// Counts the directory fills the script asks for.
class DirectoryRoad : public AutoFindRoad {
public:
    int loads = 0;
    // Replaces the real fill, so the test sees that the script asked for it without the directory
    // being loaded.
    void loadNpcFindRoadInfo() override { ++loads; }
};

// A world at content scale 2 with a 320 x 640 point window, the compiled resources and the receiver.
class ScaledWorld {
public:
    // A frame of 640 x 1280 pixels at scale 2 gives the 320 x 640 points the tests reckon with.
    // Recording is switched on here because the tests read back what was sent, and the statics are
    // reset before the receiver is initialised, so nothing from an earlier test is carried into
    // it.
    ScaledWorld() : m_world(frame(640, 1280, 2)) {
        WyNetProbe::setRecording(true);
        WyPath::getInstance()->setRoots(maptest::compiledResources().c_str(),
                                        (m_world.harness().tempRoot() + "upd/").c_str(), m_world.writable().c_str());
        LanguageTextParser::getSingleton();
        MapFixture::resetStatics();
        WyMsgRecive::getSingleton()->init();
    }
    // The body runs before m_world is destroyed, so the statics are reset while the world they may
    // refer to still exists.
    ~ScaledWorld() { MapFixture::resetStatics(); }

    // Kept apart from the constructor so that a test can first try things with no scene running.
    // The tick of zero seconds runs a frame without letting time pass.
    WyEngine::WyBaseScene* runScene() {
        WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::scene();
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        return scene;
    }

private:
    WorldFixture m_world;
};

}  // namespace

TEST(Map_WorldMap, DotsStandAtTheirPlacesTaggedWithTheAreaAndTheMarkerOnTheHerosArea) {
    ScaledWorld world;
    world.runScene();
    openWorldMap();  // no list yet: nothing is added
    EXPECT_EQ(shownWorldMap(), nullptr);

    MapFixture::inject(1618, worldMapRecord({{100, 200, 101}, {300, 500, 107}, {40, 1200, 102}}));
    // Set before the map is opened, since the opened map is expected to carry its marker at this
    // area plus 100.
    MapLayer::idMapArea = 7;
    openWorldMap();
    WorldMapWindow* map = shownWorldMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), scene2d::Size(320, 640));
    EXPECT_FALSE(map->isFrameVisible());
    EXPECT_TRUE(map->getIsTouchEnabled());
    scene2d::Node* picture = map->getChildByTag(WorldMapWindow::kMapImageTag);
    ASSERT_NE(dynamic_cast<WyEngine::WyImage*>(picture), nullptr);

    struct Place {
        int area;
        scene2d::Point at;
    } places[] = {{101, {50, 540}}, {107, {150, 390}}, {102, {20, 40}}};
    // Record pixels are halved by the content scale, and y is turned round because the picture
    // counts from the top while nodes count from the bottom. For area 101, (100, 200) becomes x =
    // 100 / 2 = 50 and y = 640 - 200 / 2 = 540. For area 102, (40, 1200) becomes (20, 640 - 600 =
    // 40).
    for (const Place& p : places) {
        auto* dot = dynamic_cast<WyEngine::WyButton*>(picture->getChildByTag(p.area));
        ASSERT_NE(dot, nullptr) << p.area;
        EXPECT_EQ(dot->getPosition(), p.at) << p.area;
        EXPECT_EQ(dot->getAnchorPoint(), scene2d::Point(0.5f, 0.5f));
        scene2d::Rect touch;
        dot->getRectWithTouchScale(touch);
        // The touch area is larger than the drawn dot, 2.5 times in each direction, so the dot's
        // own size cannot be used to judge where a tap lands.
        EXPECT_FLOAT_EQ(touch.size.width, dot->getContentSize().width * 2.5f);
        EXPECT_FLOAT_EQ(touch.size.height, dot->getContentSize().height * 2.5f);
    }
    // Only area 7 + 100 carries the marker, 35 design units above its dot.
    std::vector<WyEngine::WyAnimationNode*> markers;
    // The marker is found by its class and not by a tag, so a second one under the picture would
    // also be counted.
    for (scene2d::Node* child : *picture->getChildren())
        if (auto* marker = dynamic_cast<WyEngine::WyAnimationNode*>(child)) markers.push_back(marker);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->getPosition(), scene2d::Point(150, 390 + getUIScale().y * 35));

    // A dot asks for the travel window of its area; the close button takes the map away.
    WyNetProbe::clear();
    // The handler takes the area from the tag of the node it is given, which is why 102 comes back
    // as the last number of the request.
    map->onMapPosBtnClicked(picture->getChildByTag(102));
    const std::vector<WySentMessage> sent = roletest::sentWithId(1608);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(roletest::numbers(sent[0]), (std::vector<int64_t>{13, 211, 0, 102}));
    // Closing takes the map out of its parent, which may drop the last reference. This one keeps
    // the object valid for the touch check that follows.
    scene2d::RefPtr<WorldMapWindow> keep(map);
    map->onCloseBtnClicked(nullptr);
    EXPECT_EQ(shownWorldMap(), nullptr);
    EXPECT_FALSE(map->getIsTouchEnabled());
}

TEST(Map_WorldMap, AMissingPictureOrSceneAddsNothing) {
    ScaledWorld world;
    // The list is injected first, so a missing list cannot be the reason that nothing opens in the
    // two attempts below.
    MapFixture::inject(1618, worldMapRecord({{10, 10, 101}}));
    openWorldMap();  // no scene
    WyEngine::WyBaseScene* scene = world.runScene();
    const int before = scene->getUINode()->getChildren()->count();
    // Changed only after the scene is running, so that the picture is what cannot be found. The
    // child count from before then shows that no half-built window stays under the UI node.
    WyPath::getInstance()->setRoots("/nonexistent/", "", "");
    openWorldMap();
    EXPECT_EQ(scene->getUINode()->getChildren()->count(), before);
    EXPECT_EQ(childrenWithTag(scene->getUINode(), WorldMapWindow::kTag), 0);
}

// Each opening of the map is announced to the host once, with its tag, as it comes on stage.
TEST(Map_WorldMap, EachOpeningIsAnnouncedOnceOnStage) {
    ScaledWorld world;
    WyEngine::WyBaseScene* scene = world.runScene();
    MapFixture::inject(1618, worldMapRecord({{10, 10, 101}}));
    std::vector<std::pair<int, std::string>> heard;
    std::vector<bool> onStage;
    // The listener holds references to the two local vectors, so it has to be cleared before they
    // go out of scope. Whether the map is on stage is noted inside the callback, because a look
    // after the tick could not tell if the notice came too early.
    host::setWindowNoticeListener([&](const host::WindowNotice& n) {
        heard.emplace_back(n.tag, n.className);
        onStage.push_back(shownWorldMap() && shownWorldMap()->isRunning());
    });
    for (int opening = 1; opening <= 2; ++opening) {
        openWorldMap();
        ASSERT_NE(shownWorldMap(), nullptr);
        scene2d::test::tick(0.1f);
        // One notice is expected after the first opening and two after the second. A notice sent
        // by the close in between would make the second count three.
        ASSERT_EQ(heard.size(), size_t(opening));
        EXPECT_EQ(heard.back(), std::make_pair(int(WorldMapWindow::kTag), std::string("WorldMapWindow")));
        EXPECT_TRUE(onStage.back());
        // Holds the map while its own close handler removes it from the scene.
        scene2d::RefPtr<WorldMapWindow> keep(shownWorldMap());
        keep->onCloseBtnClicked(nullptr);
        scene2d::test::tick(0.1f);
    }
    EXPECT_EQ(childrenWithTag(scene->getUINode(), WorldMapWindow::kTag), 0);
    host::setWindowNoticeListener(nullptr);
}

TEST(Map_WorldMap, TouchesUnderTheOpenMapNeverReachTheMapLayer) {
    MapFixture f;
    f.runGameScene();
    ASSERT_TRUE(f.loadMap());
    // With the load window gone, the world map is what remains to stop the first tap.
    f.scene()->closeLoadWin();
    // The hero stands at (1290, 750) and the tap aims at (1410, 750), which is 120 map units to
    // the right in the same row.
    Hero* hero = f.placeHero(21 * 60 + 30, 12 * 60 + 30);
    WyMsgRecive::getSingleton()->init();
    MapFixture::inject(1618, worldMapRecord({{600, 100, 101}}));
    openWorldMap();
    WorldMapWindow* map = shownWorldMap();
    ASSERT_NE(map, nullptr);

    // The injector needs a world position, so the map point is first turned into the layer's own
    // coordinates and then into world coordinates.
    const scene2d::Point target = f.layer()->toWorld(f.layer()->mapToNode(scene2d::Point(23 * 60 + 30, 12 * 60 + 30)));
    scene2d::test::TouchInjector touch;
    touch.tap(target);
    EXPECT_FALSE(hero->isMoving());
    // The second tap uses the same point. That the hero now moves proves the point can be walked
    // to, so the first tap failed because of the window and not because of the target.
    map->setIsVisible(false);  // a hidden map lets them through
    touch.tap(target);
    EXPECT_TRUE(hero->isMoving());
}

TEST(Map_NearbyPlayers, RowsRunLastToFirstWithTheIdAndTheMenuHandsTheIdToTheHandler) {
    MapFixture f;
    f.runGameScene();
    f.scene()->closeLoadWin();
    WyMsgRecive::getSingleton()->init();
    f.placeHero(300, 300);
    // Both players share the same position and differ in id, name and grade, so the rows can be
    // told apart by these alone.
    auto record = [](uint32_t id, const std::string& name, int grade) {
        std::vector<std::string> r = MapFixture::playerRecord(id, 1100, 1250, name);
        // The index depends on the order of fields in playerRecord. If a field is added or moved
        // before it, the grade would overwrite something else.
        r[18] = "u8:" + std::to_string(grade);  // the strength grade after the syndicate fields
        return r;
    };
    MapFixture::inject(1014, record(5002, "Aria", 31));
    MapFixture::inject(1014, record(5003, "Bran", 7));

    auto* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // Both chosen and list are globals, so the later chunks can still reach them. The handler
    // appends each id it receives. A result of 1 is taken as the sign that the chunk ran to its
    // end, so a failed Lua assert also fails the C++ test.
    ASSERT_EQ(lua->runString(R"(
        chosen = {}
        list = createAroundPlayerList("Trade-Mute")
        assert(list ~= nil)
        list:luasetAroundPlayeSelector(function(id) chosen[#chosen + 1] = id end)
        assert(list.__StringListDelegate__ ~= nil)
        assert(tolua.type(list.__StringListDelegate__) == "StringListDelegate")
        assert(createAroundPlayerList("Again") == nil)  -- already open
    )"),
              1);
    auto* list = dynamic_cast<AroundPlayerList*>(getCurentSceneWindowController(AroundPlayerList::kWindowTag));
    ASSERT_NE(list, nullptr);
    // The text "Trade-Mute" is split at the dash, which gives entry 0 "Trade" and entry 1 "Mute".
    ASSERT_EQ(list->getMenu().size(), 2u);
    EXPECT_STREQ(list->getMenu()[1].getData(), "Mute");
    auto* box = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1", list->getWindow()));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->itemCount(), 2u);
    // Aria was injected first and Bran second, so the reversed order puts Bran, 5003, in row 0 and
    // Aria, 5002, in row 1.
    const char* names[] = {"Bran", "Aria"};
    const char* levels[] = {"7级", "31级"};
    const int32_t ids[] = {5003, 5002};
    for (unsigned i = 0; i < 2; ++i) {
        auto* row = dynamic_cast<WyEngine::WyButton*>(box->itemAt(i));
        ASSERT_NE(row, nullptr);
        int32_t id = 0;
        EXPECT_TRUE(getScriptContentInt(row, id));
        EXPECT_EQ(id, ids[i]);
        // The id "1" also names the list box in the window. Passing the row as the root keeps the
        // search inside that row, so each row yields its own labels.
        auto* name = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("1", row));
        auto* level = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("2", row));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(level, nullptr);
        EXPECT_STREQ(name->getText(), names[i]);
        EXPECT_STREQ(level->getText(), levels[i]);
    }

    // The second row opens the two-entry menu; either entry hands its player's id to the handler.
    scene2d::Node* ui = f.scene()->getUINode();
    // The menu is opened anew for each entry, and entry 1 goes first. Both entries must give the
    // same id, because the handler is told the player and not which entry was picked.
    for (int entry : {1, 0}) {
        list->onPlayerMenuClick(box->itemAt(1));
        StringList* menu = nullptr;
        // The loop does not stop at the first match, so the StringList that comes last among the
        // children is the one used.
        for (scene2d::Node* child : *ui->getChildren())
            if (auto* m = dynamic_cast<StringList*>(child)) menu = m;
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getDelegate(), list);
        // Row 1 is Aria, so the menu carries 5002, the id the handler should get.
        EXPECT_EQ(menu->getData(), 5002);
        ASSERT_NE(menu->getChildByTag(entry), nullptr);
        menu->onMenuClikced(menu->getChildByTag(entry));
    }
    EXPECT_EQ(list->getSelectPlayerId(), 5002);
    // Two clicks must have left exactly two ids in chosen. The second assert reads the selected id
    // through the script binding, where the line above read it from C++.
    ASSERT_EQ(lua->runString("assert(#chosen == 2 and chosen[1] == 5002 and chosen[2] == 5002)"
                             " assert(list:getSelectPlayerId() == 5002)"),
              1);

    // A list closed while its menu is still up is no longer the menu's delegate.
    list->onPlayerMenuClick(box->itemAt(0));
    StringList* menu = nullptr;
    for (scene2d::Node* child : *ui->getChildren())
        if (auto* m = dynamic_cast<StringList*>(child)) menu = m;
    ASSERT_NE(menu, nullptr);
    // The menu is still examined and clicked after the list is gone, so the test holds its own
    // reference.
    scene2d::RefPtr<StringList> keepMenu(menu);
    // Clears the script's global and collects at once. Otherwise the script would still have a
    // handle on the list while the window is being closed.
    ASSERT_EQ(lua->runString("list = nil collectgarbage()"), 1);
    // The C++ pointer list must not be used from here on, since the removal may destroy the
    // object. The checks below go through the window lookup and the kept menu instead.
    removeCurentSceneWindowController(AroundPlayerList::kWindowTag);
    scene2d::test::tick(0);
    scene2d::test::tick(1);
    EXPECT_EQ(getCurentSceneWindowController(AroundPlayerList::kWindowTag), nullptr);
    EXPECT_EQ(menu->getDelegate(), nullptr);
    // With no delegate left, the click has nobody to report to. The test only asks that it passes
    // without touching the closed list.
    menu->onMenuClikced(menu->getChildByTag(0));
    // The engine is removed after the list, whose selector was a function living in that engine.
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST(Map_NearbyPlayers, AnEmptyMapGivesAnEmptyListAndAMenuOfNoEntriesOpensNothing) {
    MapFixture f;
    f.runGameScene();
    f.scene()->closeLoadWin();
    // No player was injected, so the window opens with zero rows. It still has to be created, not
    // refused.
    AroundPlayerList* list = createAroundPlayerList("");
    ASSERT_NE(list, nullptr);
    auto* box = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1", list->getWindow()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->itemCount(), 0u);
    EXPECT_TRUE(list->getMenu().empty());
    const int before = f.scene()->getUINode()->getChildren()->count();
    // The empty list has no row to click, so one is made by hand. It carries a 4-byte id like a
    // real row, which leaves the empty menu as the reason that no child is added.
    WyEngine::WyButton* row = WyEngine::WyButton::button();
    const int32_t id = 5;
    row->setScriptContent(&id, sizeof id);
    list->onPlayerMenuClick(row);
    EXPECT_EQ(f.scene()->getUINode()->getChildren()->count(), before);
}

TEST(Map_LoadWindow, BarIsFullAfterFortySixTicksAndStaysFull) {
    MapFixture f;
    f.runGameScene();
    auto* load = dynamic_cast<LoadWin*>(f.scene()->getUINode()->getChildByTag(GameScene::UITagLoadWin));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(load->getBar(), nullptr);
    // A width of zero would make the later comparisons meaningless, so it is checked before time
    // moves on.
    const float full = load->getFullWidth();
    ASSERT_GT(full, 0);
    auto width = [&] { return load->getBar()->getContentSize().width; };
    scene2d::test::advance(2.35f, 0.1f);  // 23 ticks: counter 220
    EXPECT_GT(width(), 0);
    EXPECT_LT(width(), full);
    scene2d::test::advance(2.3f, 0.1f);  // 46 ticks in 4.6 s
    EXPECT_FLOAT_EQ(width(), full);
    // 46 ticks for a counter of 460 make 10 a tick.
    EXPECT_EQ(load->getCounter(), 460);
    // Two more seconds would add about 200 at that pace. The counter must stay at 460 and the bar
    // at its full width.
    scene2d::test::advance(2, 0.1f);
    EXPECT_FLOAT_EQ(width(), full);
    EXPECT_EQ(load->getCounter(), 460);
}

TEST(Map_LoadWindow, HelpTextShowsInWhiteAndAnEmptyOrCutOneKeepsIt) {
    MapFixture f;
    f.runGameScene();
    auto* load = dynamic_cast<LoadWin*>(f.scene()->getUINode()->getChildByTag(GameScene::UITagLoadWin));
    ASSERT_NE(load, nullptr);
    // The cases depend on their order, because the window keeps its text between them. The second
    // and third expect the sentence left by the first, and the fourth proves that a good record
    // still replaces it after a cut one.
    struct Case {
        std::vector<std::string> fields;
        const char* shown;
    } cases[] = {
        {{"u8:0", "str:Tap a dot on the world map to travel."}, "Tap a dot on the world map to travel."},
        {{"u8:3", "str:"}, "Tap a dot on the world map to travel."},  // empty keeps
        {{"u8:1"}, "Tap a dot on the world map to travel."},          // cut: dropped
        {{"u8:1", "str:Second"}, "Second"},
    };
    for (const Case& c : cases) {
        MapFixture::inject(1037, c.fields);
        EXPECT_STREQ(load->getHelpText().getData(), c.shown);
    }
    // A closed window no longer hears 1037.
    f.scene()->closeLoadWin();
    // Closing has to take the route away, so that a later help text is not delivered to a window
    // that is gone.
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(1037));
}

TEST(Map_Syndicate, ProhibitTalkSendsTheHeroAndTheName) {
    MapFixture f;
    // Installs the hero whose id, 1001, is expected in the request below.
    roletest::RoleFixture::installHero();
    WyNetProbe::clear();
    SynMessageProcessor::prohibitTalk("Aria");
    // A null name is not dropped: the message still goes out, with an empty text as its third
    // field.
    SynMessageProcessor::prohibitTalk(nullptr);
    const std::vector<WySentMessage> sent = roletest::sentWithId(1107);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].fields.size(), 3u);
    // The types are checked beside the values, because a number sent in another width would shift
    // the fields that follow it for the receiver.
    EXPECT_EQ(sent[0].fields[0].type, WyFieldType::i16);
    EXPECT_EQ(sent[0].fields[0].number, 71);
    EXPECT_EQ(sent[0].fields[1].type, WyFieldType::i32);
    EXPECT_EQ(sent[0].fields[1].number, 1001);
    EXPECT_EQ(sent[0].fields[2].text, "Aria");
    EXPECT_EQ(sent[1].fields[2].text, "");
}

TEST(Map_WorldMap, ScriptsOpenTheWorldMapAndFillTheDirectory) {
    MapFixture f;
    f.runGameScene();
    WyMsgRecive::getSingleton()->init();
    MapFixture::inject(1618, worldMapRecord({{100, 100, 101}}));
    auto* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // The existing instance is purged before the pointer is replaced, so the script call below
    // reaches the counting subclass.
    AutoFindRoad::purgeSingleton();
    auto* road = new DirectoryRoad();
    AutoFindRoad::_singleton = road;
    ASSERT_EQ(lua->runString("openWorldMap() findRoadAndWorldMap()"), 1);
    EXPECT_NE(shownWorldMap(), nullptr);
    // Both script functions ran in one chunk, and together they must ask for the directory exactly
    // once.
    EXPECT_EQ(road->loads, 1);
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST(Map_WorldMap, OverLoopbackADotAsksForTheTravelWindowWhichComesAsAPackageAndCloses) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    WyPath::getInstance()->setRoots(maptest::compiledResources().c_str(), (world.harness().tempRoot() + "upd/").c_str(),
                                    world.writable().c_str());
    LanguageTextParser::getSingleton();
    MapFixture::resetStatics();
    WyMsgRecive::getSingleton()->init();
    // These two are created before the connection is started, so they are already in place when
    // the server's first messages arrive.
    ScriptRequest::getSingleton();
    FileTransport::getSingleton();
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);
    std::ifstream in(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/world_map.json");
    // With the last argument false, a parse error gives a discarded value instead of an exception.
    // A file that cannot be opened ends the same way and is caught by the next check.
    nlohmann::json scenario = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(scenario.is_discarded());
    scenario["files"] = ZERITHOL_BINARY_DIR "/devserver-files";
    std::string error;
    // The scenario must load before the server starts. The failure text comes from whichever of
    // the two steps failed, as the second is skipped when the first fails.
    ASSERT_TRUE(server.load(scenario, "", &error) && server.start(0, 0, &error)) << error;
    // The port is read back from the running server, because start was given zeros and no fixed
    // number.
    WyDataTransThread::getInstance()->setParams("127.0.0.1", server.gamePort());
    WyDataTransThread::getInstance()->run();
    // Counts the messages with this id that the server logged as received, leaving out those it
    // marked as ignored.
    auto received = [&](int id) {
        int n = 0;
        for (const nlohmann::json& ev : server.events())
            n += ev.value("event", "") == "received" && ev.value("id", 0) == id && !ev.value("ignored", false);
        return n;
    };
    // True as soon as the server has logged one event of the kind "mismatch".
    auto mismatched = [&] {
        for (const nlohmann::json& ev : server.events())
            if (ev.value("event", "") == "mismatch") return true;
        return false;
    };

    // The world map list has to be there before openWorldMap is called, since without it nothing
    // opens. Waiting for the loaded map as well lets the area id below be checked.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        MapLayer* layer = WyMsgRecive::getMapLayer();
        return layer && layer->isMapLoaded() && !layer->isLoading() && WyMsgRecive::getSingleton()->getWorldMapInfo();
    }));
    EXPECT_EQ(MapLayer::idMapArea, 1);
    openWorldMap();
    WorldMapWindow* map = shownWorldMap();
    ASSERT_NE(map, nullptr);
    scene2d::Node* dot = map->getChildByTag(WorldMapWindow::kMapImageTag)->getChildByTag(102);
    ASSERT_NE(dot, nullptr);
    scene2d::test::tick(0);
    scene2d::test::TouchInjector touch;
    // A node's position is given in its parent's space, so the parent does the conversion to world
    // coordinates.
    touch.tap(dot->getParent()->toWorld(dot->getPosition()));

    // The request, the package, then its window over the map, whose button gets its node script.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        // The button may exist before its script does, so the wait looks at the size of the script
        // content. A tap made too early would find nothing to run.
        WyEngine::WyNode* button = UIEditorParser::getSingleton()->getNodeByID("211-2");
        void* script = nullptr;
        unsigned size = 0;
        if (button) button->getScriptContent(&script, size);
        return size > 0;
    })) << server.events().size();
    EXPECT_EQ(received(1608), 1);
    scene2d::test::advance(1.0f, 0.1f);  // the push slides in
    WyEngine::WyNode* travel = UIEditorParser::getSingleton()->getNodeByID("211-2");
    ASSERT_NE(travel, nullptr);
    const scene2d::Size& s = travel->getContentSize();
    // Here the point is the middle of the button in its own space, so the button itself converts
    // it, unlike the dot above.
    touch.tap(travel->toWorld(scene2d::Point(s.width / 2, s.height / 2)));
    // The part after << is evaluated only if the wait fails. It then lists the server's events,
    // each cut to 160 characters, to show how far the exchange came.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return UIEditorParser::getSingleton()->getNodeByID("211") == nullptr; }))
        << [&] {
               std::string all;
               for (const nlohmann::json& ev : server.events()) all += ev.dump().substr(0, 160) + "\n";
               return all;
           }();
    // The dot sent the first request and the tap on the travel window's button sent the second.
    EXPECT_EQ(received(1608), 2);
    EXPECT_FALSE(mismatched());
    EXPECT_EQ(shownWorldMap(), map);  // the map stays until its own close
    // The client side is reset before the server stops, so it is not left connected to a server
    // that has gone. The two singletons are purged last, which leaves none of their state for the
    // next test.
    WyDataTransThread::resetForTest();
    server.stop();
    ScriptRequest::purgeSingleton();
    FileTransport::purgeSingleton();
}
