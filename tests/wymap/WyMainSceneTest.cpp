// The map scene: asynchronous launch, taps, roles walking on the grid, and drawing a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WyAnimation.h"
#include "WyMapFixture.h"
#include "WyTexture2D.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Scene.h"
#include "scene2d/Touch.h"

using namespace scene2d;
using namespace wymaptest;

namespace {

// Runs the map scene and its roles through recording subclasses that log the virtual calls they
// receive. A test writes a map file, launches it and pumps frames until the scene reports a finish
// or an error; only then do the map size, masks and path finder mean anything. Taps are injected
// in view points and come back as map points or as clicks on an element. Roles join the scene
// through addElement and move only as frames pass, so the tests check the order of logged events
// between ticks. The last tests compare drawn pixels and follow the title node that the scene
// holds for each role.
class RecordingMapScene : public WyMainScene {
public:
    static RecordingMapScene* make() {
        auto* s = new RecordingMapScene();
        // Created in two steps, then autoreleased: the caller must add the scene to a parent to
        // keep it beyond the current pool.
        s->init();
        s->autorelease();
        return s;
    }
    void didFinishLaunching() override { ++finished; }
    void didLaunchingError(const char* text) override { errors.push_back(text); }
    void onTouchAtMap(const Point& p) override { taps.push_back(p); }

    // A counter instead of a flag, so that a second finish would show up.
    int finished = 0;
    std::vector<std::string> errors;
    std::vector<Point> taps;
};

// Logs the walk callbacks in the order they arrive, as "begin", "will" and "end". Each "will" has
// its point in steps, so both the sequence and the places can be checked.
class RecordingRole : public WyRole {
public:
    void beginMove() override { events.push_back("begin"); }
    void willSetPosition(const Point& p) override {
        events.push_back("will");
        steps.push_back(p);
    }
    void endMove() override { events.push_back("end"); }
    int count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }

    std::vector<std::string> events;
    std::vector<Point> steps;
};

class Clicks : public Ref {
public:
    // The selector passes the clicked element as a plain Ref; the cast holds because the tests set
    // this selector on scene elements only.
    void onClick(Ref* element) { clicked.push_back(static_cast<WySceneElement*>(element)->getTag()); }
    std::vector<int> clicked;
};

// 6 x 10 cells of 60 points with a wall down column 2 open at the bottom, and an island.
WyMapData wallMap() {
    // Cells are 60 points, so the map is 360 x 600. Row 7 (y 420..480) is the only way around
    // column 2. Row 8 is solid, which cuts row 9 off from the rest.
    return makeMap({
        "..#...",
        "..#...",
        "..#...",
        "..#...",
        "..#...",
        "..#...",
        "..#...",
        "......",
        "######",
        "..#...",
    });
}

// Defines group `id` with one animation, key 10, of the one frame.
bool defineFigure(int id, const WyAnimationFrameData& f, uint8_t flags, const std::string& image = "") {
    WyAnimationGroupData g;
    g.image = image;
    WyAnimationData a;
    // The tests ask the factory for this same key, 10, when they generate an animation from the
    // group.
    a.key = 10;
    a.flags = flags;
    a.frames = {f};
    g.animations = {a};
    return WyAnimationFactory::getInstance()->defineGroupForTest(id, g);
}

class wymap_Scene : public MapFixture {
protected:
    RecordingMapScene* launch(const std::string& name) {
        Scene* root = harness_.runNewScene();
        RecordingMapScene* scene = RecordingMapScene::make();
        root->addChild(scene);
        EXPECT_TRUE(scene->launchMap(name.c_str()));
        // An error ends the wait too, so a launch that fails returns here instead of running into
        // the timeout. The caller gets the scene either way.
        EXPECT_TRUE(test::pumpUntil([&] { return scene->finished + int(scene->errors.size()) > 0; }));
        return scene;
    }
    // A recording role at (30, 30), tag 7, held by the scene.
    static RecordingRole* addRole(RecordingMapScene* scene) {
        auto* role = new RecordingRole();
        // The centre of cell (0, 0), an open cell to the left of the wall.
        role->setPosition(Point(30, 30));
        scene->addElement(role, 7);
        // The scene now holds the only reference. The returned pointer is borrowed and goes stale
        // once the scene lets the role go.
        role->release();
        return role;
    }
};

}  // namespace

TEST_F(wymap_Scene, WyMainScene_LaunchFinishesOnlyAtALaterFrame) {
    writeMap("map_1", wallMap());
    Scene* root = harness_.runNewScene();
    RecordingMapScene* scene = RecordingMapScene::make();
    root->addChild(scene);
    ASSERT_TRUE(scene->launchMap("map_1"));
    // launchMap only starts the work; the finish must not be reported before it returns.
    EXPECT_EQ(scene->finished, 0);
    EXPECT_TRUE(scene->isMaskPos(Point(30, 30)));  // nothing loaded yet
    ASSERT_TRUE(test::pumpUntil([&] { return scene->finished > 0; }));
    EXPECT_EQ(scene->finished, 1);
    EXPECT_TRUE(scene->errors.empty());
    EXPECT_EQ(scene->getMapSize(), Size(360, 600));
    EXPECT_FALSE(scene->isMaskPos(Point(30, 30)));
    // x 150 lies in column 150 / 60 = 2, the wall.
    EXPECT_TRUE(scene->isMaskPos(Point(150, 30)));  // the wall
    EXPECT_TRUE(scene->isMaskPos(Point(-1, 30)));   // outside
    // Valid y values end just below 600, so the map's own height is already outside.
    EXPECT_TRUE(scene->isMaskPos(Point(30, 600)));
    ASSERT_NE(scene->getPathFinder(), nullptr);
    // The two sides of the wall meet in row 7 and form one region. Row 9 adds two more, as its own
    // wall cell splits it into columns 0..1 and 3..5.
    EXPECT_EQ(scene->getPathFinder()->regionCount(), 3);
}

TEST_F(wymap_Scene, WyMainScene_LaunchErrorsComeLaterWithTheirTexts) {
    ASSERT_TRUE(writeFile(res("map/map_bad.map"), {'Z', 'M', 'A', 'P', 0, 1, 0, 9}));
    std::vector<uint8_t> cut = encodeMap(wallMap());
    // A valid map without its last 20 bytes: the beginning can be read, but the data ends too
    // early.
    cut.resize(cut.size() - 20);
    ASSERT_TRUE(writeFile(res("map/map_cut.map"), cut));
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"map_none", "map not found: map_none"},
        {"map_bad", "map file damaged: map_bad"},
        {"map_cut", "map file damaged: map_cut"},
    };
    Scene* root = harness_.runNewScene();
    for (const auto& c : cases) {
        RecordingMapScene* scene = RecordingMapScene::make();
        root->addChild(scene);
        // Even for a missing or damaged file launchMap returns true, as the fault is only found
        // later and comes through didLaunchingError.
        ASSERT_TRUE(scene->launchMap(c.name));
        EXPECT_TRUE(scene->errors.empty()) << c.name;  // never inside launchMap
        ASSERT_TRUE(test::pumpUntil([&] { return !scene->errors.empty(); })) << c.name;
        EXPECT_EQ(scene->errors, std::vector<std::string>{c.text});
        EXPECT_EQ(scene->finished, 0);
        // After a failed launch each position stays masked, just as before loading.
        EXPECT_TRUE(scene->isMaskPos(Point(30, 30)));
    }
    RecordingMapScene* scene = RecordingMapScene::make();
    // These names are refused by the return value itself, with no frame needed: an empty name,
    // names with a slash or backslash, and one with '#'.
    for (const char* refused : {"", "../map_1", "a/b", "a\\b", "x#y"})
        EXPECT_FALSE(scene->launchMap(refused)) << refused;
}

TEST_F(wymap_Scene, WyMainScene_NewLaunchDiscardsTheUnfinishedOne) {
    writeMap("map_1", wallMap());
    writeMap("map_2", makeMap({"....", "...."}));
    Scene* root = harness_.runNewScene();
    RecordingMapScene* scene = RecordingMapScene::make();
    root->addChild(scene);
    ASSERT_TRUE(scene->launchMap("map_1"));
    // Started before any frame has run, so the first launch is still open when the second replaces
    // it.
    ASSERT_TRUE(scene->launchMap("map_2"));
    ASSERT_TRUE(test::pumpUntil([&] { return scene->finished > 0; }));
    // Further frames in which a leftover of the first launch could still report.
    test::tick(0);
    test::tick(0);
    EXPECT_EQ(scene->finished, 1);
    // 4 x 2 cells of 60 points, the size of the second map.
    EXPECT_EQ(scene->getMapSize(), Size(240, 120));
}

TEST_F(wymap_Scene, WyMainScene_AnchorPointClampsTheView) {
    writeMap("map_1", wallMap());
    RecordingMapScene* scene = launch("map_1");
    struct Case {
        Point anchor;
        Point position;
    } cases[] = {
        {Point(0, 0), Point(0, -120)},       // top-left corner: the map's top at the window's top
        {Point(360, 600), Point(-40, 0)},    // bottom-right corner
        {Point(180, 300), Point(-20, -60)},  // the middle
    };
    // The window is 320 x 480 and the position has y going up. For the middle, the view's left
    // edge is 180 - 160 = 20, giving x -20, and its top edge is 300 - 240 = 60, giving y 480 - 600
    // + 60 = -60. At the corners the same sum would show space beyond the map, so it is clamped to
    // x -40..0 and y -120..0.
    for (const auto& c : cases) {
        scene->setMapAnchorPoint(c.anchor);
        EXPECT_EQ(scene->getPosition(), c.position) << c.anchor.x << "," << c.anchor.y;
    }
    writeMap("map_small", makeMap({"....", "...."}));
    RecordingMapScene* small = launch("map_small");
    small->setMapAnchorPoint(Point(0, 0));
    // 4 x 2 cells are 240 x 120 points: (320 - 240) / 2 = 40 and (480 - 120) / 2 = 180. The anchor
    // has no effect here.
    EXPECT_EQ(small->getPosition(), Point(40, 180));  // smaller than the window: centred
}

TEST_F(wymap_Scene, WyMainScene_TapsBecomeMapPoints) {
    writeMap("map_1", wallMap());
    RecordingMapScene* scene = launch("map_1");
    scene->setMapAnchorPoint(Point(360, 600));  // position (-40, 0)
    test::tick(0);
    test::TouchInjector touch;
    touch.tapInView(Point(10, 10));
    ASSERT_EQ(scene->taps.size(), 1u);
    // With the view in the bottom-right corner, a map point is the view point plus (40, 120).
    EXPECT_EQ(scene->taps[0], Point(50, 130));

    // Within 10 points is still a tap (at the end point); further, cancelled or forgotten is not.
    touch.beganInView(1, Point(100, 100));
    touch.movedInView(1, Point(106, 106));
    // The end lies (6, 7) from the start, about 9.2 points, just inside the limit.
    touch.endedInView(1, Point(106, 107));
    ASSERT_EQ(scene->taps.size(), 2u);
    EXPECT_EQ(scene->taps[1], Point(146, 227));
    touch.beganInView(2, Point(100, 100));
    touch.movedInView(2, Point(115, 100));
    // The finger is back where it began, but it was 15 points away in between. That alone rules
    // out a tap, so comparing only start and end would not do.
    touch.endedInView(2, Point(100, 100));
    touch.beganInView(3, Point(100, 100));
    touch.cancelledInView(3, Point(100, 100));
    touch.beganInView(4, Point(100, 100));
    // The scene forgets touch 4 while the finger is still down; its later end must not count as a
    // tap.
    scene->cancelTouches();
    touch.endedInView(4, Point(100, 100));
    EXPECT_EQ(scene->taps.size(), 2u);

    // Touches switched off in the middle of a touch: the map answers the next tap after switching on.
    touch.beganInView(5, Point(100, 100));
    scene->setIsTouchEnabled(false);
    // Touch 5 ends while the scene is not listening. If the scene went on waiting for that end,
    // touch 6 below would go unanswered.
    touch.endedInView(5, Point(100, 100));
    scene->setIsTouchEnabled(true);
    test::tick(0);
    touch.tapInView(Point(10, 10), 6);
    ASSERT_EQ(scene->taps.size(), 3u);
    EXPECT_EQ(scene->taps[2], Point(50, 130));
}

// Records the virtual element calls a map layer overrides.
class FilingMapScene : public WyMainScene {
public:
    void addElement(WySceneElement* e) override {
        // Logged before the base call, so a nested virtual call appears after the one that caused
        // it: "add1", then "add2:4".
        calls.push_back("add1");
        WyMainScene::addElement(e);
    }
    void addElement(WySceneElement* e, int tag) override {
        calls.push_back("add2:" + std::to_string(tag));
        WyMainScene::addElement(e, tag);
    }
    void removeElement(WySceneElement* e) override {
        calls.push_back("remove");
        WyMainScene::removeElement(e);
    }
    void removeElementWithTag(int tag) override {
        calls.push_back("removeTag:" + std::to_string(tag));
        WyMainScene::removeElementWithTag(tag);
    }
    void removeAllElements() override {
        calls.push_back("removeAll");
        WyMainScene::removeAllElements();
    }
    std::vector<std::string> calls;
};

TEST_F(wymap_Scene, WyMainScene_OneArgumentAddGoesThroughTheTwoArgumentOne) {
    auto* scene = new FilingMapScene();
    scene->init();
    std::vector<WySceneElement*> elements;
    for (int tag : {4, 5, 6}) {
        auto* e = new WySceneElement();
        // The one-argument add passes on the tag the element already has, so it is set first.
        e->setTag(tag);
        scene->addElement(e);
        elements.push_back(e);
    }
    EXPECT_EQ(scene->getElements()->count(), 3);
    // Each base operation does its own work: the removals do not call one another.
    scene->removeElementWithTag(5);
    // Tag 5 is already gone and this takes tag 4, which leaves tag 6 for removeAllElements.
    scene->removeElement(elements[0]);
    scene->removeAllElements();
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"add1", "add2:4", "add1", "add2:5", "add1", "add2:6",
                                                      "removeTag:5", "remove", "removeAll"}));
    for (WySceneElement* e : elements) {
        EXPECT_EQ(e->getMainScene(), nullptr);
        // The scene gave back its reference in each of the three ways of removal; the one left is
        // the test's own.
        EXPECT_EQ(e->getRefCount(), 1u);
        e->release();
    }
    scene->release();
}

TEST_F(wymap_Scene, WyMainScene_TapOnAnElementCallsItsSelector) {
    writeMap("map_1", wallMap());
    ASSERT_TRUE(defineFigure(50, frame(0, 0, 40, 40, -20, -40, 100), WyAnimationData::kFlagLoop));
    RecordingMapScene* scene = launch("map_1");
    Clicks clicks;
    // Two overlapping figures: the lower one on the map (larger y) is drawn later and wins.
    for (auto [tag, y] : {std::pair<int, float>{1, 100}, {2, 110}}) {
        WyAnimation* e = WyAnimationFactory::getInstance()->generateAnimationById(50, 10);
        ASSERT_NE(e, nullptr);
        e->setPosition(Point(60, y));
        e->setClickSelector(&clicks, S2D_OBJFN(Clicks::onClick));
        scene->addElement(e, tag);
    }
    // The figure's offset is (-20, -40), so at (60, 110) its frame starts at (40, 70). The first
    // figure, at (60, 100), starts at (40, 60), which is why y 65 meets only that one.
    EXPECT_EQ(scene->getElementByTag(2)->getFrameRect(), Rect(40, 70, 40, 40));
    scene->setMapAnchorPoint(Point(0, 0));  // view points are map points now
    test::tick(0);
    test::TouchInjector touch;
    touch.tapInView(Point(60, 95));   // map (60, 95): both hold it
    touch.tapInView(Point(60, 65));   // map (60, 65): only the first
    touch.tapInView(Point(200, 20));  // no element
    EXPECT_EQ(clicks.clicked, (std::vector<int>{2, 1}));
    // The two clicks did not also reach onTouchAtMap: a tap goes either to an element or to the
    // map.
    ASSERT_EQ(scene->taps.size(), 1u);
    EXPECT_EQ(scene->taps[0], Point(200, 20));
    // Hidden elements take no taps.
    scene->getElementByTag(1)->setIsVisibled(false);
    touch.tapInView(Point(60, 65));
    EXPECT_EQ(clicks.clicked.size(), 2u);
    // The tap on the hidden figure falls through to the map instead.
    EXPECT_EQ(scene->taps.size(), 2u);
}

TEST_F(wymap_Scene, WyRole_WalksAroundTheWallAndEndsOnItsTarget) {
    writeMap("map_1", wallMap());
    RecordingMapScene* scene = launch("map_1");
    RecordingRole* role = addRole(scene);
    EXPECT_EQ(scene->getChildren()->count(), 1);  // its title node

    // Off the centre of its cell, (330, 30), so the walk must end on the exact point and not on
    // the cell centre.
    const Point target(317, 41);
    ASSERT_TRUE(role->moveToPosition(target));
    EXPECT_EQ(role->events, std::vector<std::string>{"begin"});
    EXPECT_TRUE(role->isMoving());
    const auto& path = role->getWalkPath();
    ASSERT_FALSE(path.empty());
    // The path is checked before the first tick, while it is still whole.
    EXPECT_EQ(path.back(), target);
    for (const Point& p : path) EXPECT_FALSE(scene->isMaskPos(p)) << p.x << "," << p.y;

    int frames = 0;
    // The frame limit keeps a walk that never ends from hanging the test.
    while (role->isMoving() && frames < 2000) {
        test::tick(1.0f / 60);
        ++frames;
    }
    EXPECT_FALSE(role->isMoving());
    EXPECT_EQ(role->getPosition(), target);
    EXPECT_EQ(role->count("begin"), 1);
    EXPECT_EQ(role->count("end"), 1);
    EXPECT_EQ(role->events.back(), "end");
    ASSERT_FALSE(role->steps.empty());
    EXPECT_EQ(role->steps.back(), target);
    // The points between the path's corners must be open as well, or the role would cut through
    // the wall.
    for (const Point& p : role->steps) EXPECT_FALSE(scene->isMaskPos(p)) << p.x << "," << p.y;
    // Down to the gap in row 7 and back up: 3 cells per second (interval 2) over ~17 cells.
    EXPECT_GT(frames, 60 * 4);
    // About 17 cells at 3 cells per second take 5.7 seconds, near 340 frames. The bounds of 240
    // and 480 leave room for the exact shape of the path.
    EXPECT_LT(frames, 60 * 8);
}

TEST_F(wymap_Scene, WyRole_RefusesTargetsItCannotReach) {
    writeMap("map_1", wallMap());
    RecordingMapScene* scene = launch("map_1");
    auto* role = new RecordingRole();
    role->setPosition(Point(30, 30));
    // Without a scene the role has no map to search, so the move is refused, not put off until it
    // is added.
    EXPECT_FALSE(role->moveToPosition(Point(90, 30)));  // no map yet
    scene->addElement(role, 7);
    role->release();
    for (Point target : {Point(30, 570),  // the island below the second wall
                         Point(150, 30),  // a wall cell
                         Point(30, 610),  // off the map
                         Point(-5, 30)}) {
        EXPECT_FALSE(role->moveToPosition(target)) << target.x << "," << target.y;
    }
    // A refused move must not begin later either, so a frame passes before the log is checked.
    test::tick(0.1f);
    EXPECT_TRUE(role->events.empty());
    EXPECT_FALSE(role->isMoving());
}

TEST_F(wymap_Scene, WyRole_StopMoveEndsTheWalkAtOnce) {
    writeMap("map_1", wallMap());
    RecordingMapScene* scene = launch("map_1");
    RecordingRole* role = addRole(scene);
    role->stopMove();  // not walking: nothing
    EXPECT_TRUE(role->events.empty());
    ASSERT_TRUE(role->moveToPosition(Point(30, 400)));
    // 3 cells of 60 points per second make 180 points per second, so the role is about 36 points
    // on and still far from its target.
    test::tick(0.2f);
    Point reached = role->getPosition();
    EXPECT_GT(reached.y, 30);
    role->stopMove();
    // The end is logged inside stopMove, before any further frame.
    EXPECT_EQ(role->events.back(), "end");
    EXPECT_FALSE(role->isMoving());
    size_t count = role->events.size();
    test::tick(0.2f);
    EXPECT_EQ(role->events.size(), count);
    // The role stays where it was stopped, even between two cell centres.
    EXPECT_EQ(role->getPosition(), reached);

    // A new walk replaces the old one without its end.
    role->events.clear();
    ASSERT_TRUE(role->moveToPosition(Point(30, 400)));
    test::tick(0.1f);
    // Given in the middle of a walk: the new walk logs its own "begin", and the old one never gets
    // an "end".
    ASSERT_TRUE(role->moveToPosition(Point(90, 400)));
    EXPECT_EQ(role->count("begin"), 2);
    EXPECT_EQ(role->count("end"), 0);
    // Less than 370 points down at 180 points per second take roughly two seconds, so three are
    // enough to arrive.
    test::advance(3.0f);
    EXPECT_EQ(role->count("end"), 1);
    EXPECT_EQ(role->getPosition(), Point(90, 400));
}

TEST_F(wymap_Scene, WyRole_TargetAtItsPositionAndInstantMode) {
    writeMap("map_1", wallMap());
    RecordingMapScene* scene = launch("map_1");
    RecordingRole* role = addRole(scene);
    ASSERT_TRUE(role->moveToPosition(Point(30, 30)));
    EXPECT_EQ(role->events, std::vector<std::string>{"begin"});
    test::tick(0);
    // With no way to go there is no "will", but the end still waits for the next frame, so callers
    // see the same order as in a real walk.
    EXPECT_EQ(role->events, (std::vector<std::string>{"begin", "end"}));

    role->events.clear();
    WyRole::setWalkModeForTest(WyRole::WalkMode::Instant);
    ASSERT_TRUE(role->moveToPosition(Point(317, 41)));
    EXPECT_EQ(role->events, std::vector<std::string>{"begin"});
    test::tick(0);
    // The whole way is one step on the next frame: a single "will" with no points in between.
    EXPECT_EQ(role->events, (std::vector<std::string>{"begin", "will", "end"}));
    EXPECT_EQ(role->getPosition(), Point(317, 41));
}

class AnimationChanges : public Ref {
public:
    void onChange(Ref* role) { roles.push_back(role); }
    // The pointers are only compared with the role and hold no reference to it.
    std::vector<Ref*> roles;
};

TEST_F(wymap_Scene, WyRole_AnimationStandsWhereTheRoleStands) {
    ASSERT_TRUE(defineFigure(52, frame(0, 0, 40, 50, -20, -50, 100), WyAnimationData::kFlagLoop));
    auto* role = new WyRole();
    AnimationChanges changes;
    role->setSelectorOnAnimationChange(&changes, S2D_OBJFN(AnimationChanges::onChange));
    role->setPosition(Point(100, 200));
    // The first animation and each later one take the role's position at once.
    for (int i = 0; i < 2; ++i) {
        WyAnimation* a = WyAnimationFactory::getInstance()->generateAnimationById(52, 10);
        ASSERT_NE(a, nullptr);
        role->setAnimation(a);
        EXPECT_EQ(a->getPosition(), Point(100, 200));
        // The frame's offset is (-20, -50), so a role at (100, 200) gives a rectangle starting at
        // (80, 150). The role is in no scene, and no frame has run.
        EXPECT_EQ(role->getFrameRect(), Rect(80, 150, 40, 50));
        EXPECT_TRUE(a->isStarted());
    }
    // Each setAnimation calls the selector once, the first as well as the replacement.
    EXPECT_EQ(changes.roles, (std::vector<Ref*>{role, role}));
    role->release();
}

TEST_F(wymap_Scene, WyRole_PlacesItemsAndCopies) {
    auto* role = new WyRole();
    auto* other = new WyRole();
    auto* tex = new Texture2D();
    std::vector<unsigned char> px(4 * 4 * 4, 255);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), 4, 4));
    ASSERT_TRUE(tex->initWithImage(&img));
    EXPECT_TRUE(role->setPlaceTexture(0, tex));
    EXPECT_TRUE(role->setPlaceTexture(25, tex));
    // Places run from 0 to 25; an index outside that range is refused.
    EXPECT_FALSE(role->setPlaceTexture(26, tex));
    EXPECT_FALSE(role->setPlaceTexture(-1, tex));
    // The shared empty texture clears a place: the call succeeds, and the place reads back as
    // null.
    EXPECT_TRUE(role->setPlaceTexture(25, WyTexture2D::emptyTexture()));
    EXPECT_EQ(role->getPlaceTexture(25), nullptr);
    role->setEquipment(0, 101);
    role->setEquipment(30, 5);  // ignored
    EXPECT_EQ(role->getEquipment(0), 101);
    EXPECT_EQ(role->getEquipment(30), 0);

    other->setPlaceTexture(3, tex);
    other->setEquipment(3, 303);
    // Role has only place 0 filled, so other takes that one and keeps its own texture and number
    // in place 3.
    other->copyEquipmentFromTheRole(role, 0);  // only the non-empty places
    EXPECT_EQ(other->getPlaceTexture(0), tex);
    EXPECT_EQ(other->getEquipment(0), 101);
    EXPECT_EQ(other->getPlaceTexture(3), tex);
    // In this mode role's empty place 3 overwrites what other had there.
    other->copyEquipmentFromTheRole(role, 1);  // everything, empties included
    EXPECT_EQ(other->getPlaceTexture(3), nullptr);
    EXPECT_EQ(other->getEquipment(3), 0);

    role->setTag(9);
    role->setFlag(64);
    role->setPosition(Point(5, 6));
    role->setAnimationUseOringinTexture(true);
    // The copy arrives with one reference that belongs to the caller, hence the release below.
    auto* copy = static_cast<WyRole*>(role->copyWithZone(nullptr));
    EXPECT_EQ(copy->getRefCount(), 1u);
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(copy->getFlag(), 64);
    EXPECT_EQ(copy->getPosition(), Point(5, 6));
    EXPECT_EQ(copy->getPlaceTexture(0), tex);
    EXPECT_EQ(copy->getEquipment(0), 101);
    EXPECT_TRUE(copy->getAnimationUseOringinTexture());
    EXPECT_NE(copy->getTitleNode(), nullptr);
    // The copy needs a title node of its own, since a node can have only one parent.
    EXPECT_NE(copy->getTitleNode(), role->getTitleNode());
    role->clearEquipments();
    EXPECT_EQ(role->getPlaceTexture(0), nullptr);
    EXPECT_EQ(role->getEquipment(0), 0);
    copy->release();
    other->release();
    role->release();
    tex->release();
}

namespace {

class wymap_Drawn : public MapFixture {
protected:
    // Static because the base constructor needs the options before this object exists.
    static test::Harness::Options drawing() {
        test::Harness::Options o;
        o.drawing = true;
        return o;
    }
    wymap_Drawn() : MapFixture(drawing()) {}
};

}  // namespace

TEST_F(wymap_Drawn, WyMainScene_DrawsItsTileLayer) {
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
    // Stripes 60 pixels wide make two tiles: 0 is red, 1 is green.
    ASSERT_TRUE(writePng(res("img/tiles.png"), 120, 60, {red, green}, 60));
    WyMapData map = makeMap({"..", ".."});
    WyMapLayerData layer;
    layer.image = "img/tiles.png";
    layer.tileW = layer.tileH = 60;
    layer.tilesX = layer.tilesY = 2;
    // Row by row from the top left: red and green, then green and an empty cell, as -1 stands for
    // no tile.
    layer.tiles = {0, 1, 1, -1};
    map.layers.push_back(layer);
    writeMap("map_tiles", map);

    Scene* root = harness_.runNewScene();
    RecordingMapScene* scene = RecordingMapScene::make();
    root->addChild(scene);
    ASSERT_TRUE(scene->launchMap("map_tiles"));
    ASSERT_TRUE(test::pumpUntil([&] { return scene->finished > 0; }));
    scene->setMapAnchorPoint(Point(0, 0));  // 120 x 120 in 320 x 480: view (100..220, 180..300)
    test::tick(0);
    Image shot;
    ASSERT_TRUE(GLView::shared()->readPixels(shot));
    EXPECT_EQ(shot.getPixel(130, 210), red);
    EXPECT_EQ(shot.getPixel(190, 210), green);
    EXPECT_EQ(shot.getPixel(130, 270), green);
    EXPECT_NE(shot.getPixel(190, 270), red);  // the empty tile
    EXPECT_NE(shot.getPixel(190, 270), green);
    EXPECT_NE(shot.getPixel(50, 50), red);

    // After a lost context the flag makes the map upload its tiles again.
    GLView::shared()->simulateContextLoss();
    // Set only after the context is lost. The next frame uploads the tiles and puts the flag back
    // to 0; the pixels below show that the textures are really back.
    s_need_to_reflash_map_texture = 1;
    test::tick(0);
    EXPECT_EQ(s_need_to_reflash_map_texture, 0);
    ASSERT_TRUE(GLView::shared()->readPixels(shot));
    EXPECT_EQ(shot.getPixel(130, 210), red);
    EXPECT_EQ(shot.getPixel(190, 210), green);

    // Only the map while in battle: an element on it is not drawn.
    ASSERT_TRUE(writePng(res("img/fig.png"), 20, 20, {Color4B(0, 0, 255, 255)}, 20));
    ASSERT_TRUE(defineFigure(60, frame(0, 0, 20, 20, -10, -20, 100), 0, "img/fig.png"));
    WyAnimation* fig = WyAnimationFactory::getInstance()->generateAnimationById(60, 10);
    ASSERT_NE(fig, nullptr);
    fig->setPosition(Point(30, 60));  // covers map (20..40, 40..60): view (120..140, 220..240)
    scene->addElement(fig);
    test::tick(0);
    ASSERT_TRUE(GLView::shared()->readPixels(shot));
    EXPECT_EQ(shot.getPixel(130, 230), Color4B(0, 0, 255, 255));
    // The figure stays in the scene and is only left out of the drawing, so the red tile beneath
    // it shows at the same pixel.
    scene->setOnlyDrawMap(true);
    test::tick(0);
    ASSERT_TRUE(GLView::shared()->readPixels(shot));
    EXPECT_EQ(shot.getPixel(130, 230), red);
}

TEST_F(wymap_Scene, WyMainScene_KeepsTitleNodesAboveTheirRoles) {
    writeMap("map_1", wallMap());
    ASSERT_TRUE(defineFigure(51, frame(0, 0, 40, 50, -20, -50, 100), WyAnimationData::kFlagLoop));
    RecordingMapScene* scene = launch("map_1");
    auto* role = new WyRole();
    // A role without an animation is not ready; setting one is enough to change that, before it
    // has joined a scene.
    EXPECT_FALSE(role->isReadyForImages());
    role->setAnimation(WyAnimationFactory::getInstance()->generateAnimationById(51, 10));
    EXPECT_TRUE(role->isReadyForImages());
    role->setPosition(Point(90, 200));
    scene->addElement(role, 3);
    EXPECT_EQ(role->getMainScene(), scene);
    // The role itself is not a child of the scene, but its title node is.
    EXPECT_EQ(role->getTitleNode()->getParent(), scene);
    // A second scene cannot take it.
    RecordingMapScene* other = RecordingMapScene::make();
    other->addElement(role, 4);
    EXPECT_EQ(other->getElementByTag(4), nullptr);
    // The refused add must leave the role untouched, so it does not take the tag 4.
    EXPECT_EQ(role->getTag(), 3);

    test::tick(0);
    // Top centre of the frame (70, 150, 40, 50), in node space (map height 600).
    EXPECT_EQ(role->getTitleNode()->getPosition(), Point(90, 450));
    EXPECT_TRUE(role->getTitleNode()->getIsVisible());
    role->setIsVisibled(false);
    // The title node follows the role's visibility at the next frame, not inside setIsVisibled.
    test::tick(0);
    EXPECT_FALSE(role->getTitleNode()->getIsVisible());

    s_need_to_reflash_map_texture = 1;
    test::tick(0);
    EXPECT_EQ(s_need_to_reflash_map_texture, 0);

    scene->removeElementWithTag(3);
    EXPECT_EQ(role->getMainScene(), nullptr);
    EXPECT_EQ(role->getTitleNode()->getParent(), nullptr);
    EXPECT_EQ(scene->getElements()->count(), 0);
    // Removal also detaches the title node and drops the scene's reference, leaving only the one
    // from new.
    EXPECT_EQ(role->getRefCount(), 1u);
    role->release();
}
