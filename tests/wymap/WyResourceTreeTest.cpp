// The shipped sample map and hero animation group, as the resource compiler writes them.
#include <gtest/gtest.h>

#include <filesystem>

#include "WyAnimation.h"
#include "WyMapFixture.h"
#include "scene2d/FileUtils.h"
#include "scene2d/Scene.h"

using namespace scene2d;
using namespace wymaptest;

namespace {

// Runs the map scene and the animation factory on the compiled resources in the build directory.
// The fixture swaps only the resource root for that directory and keeps the other two roots
// temporary. One test parses the map file directly, then launches the same map in a scene and
// walks a role across it. The other looks up animations of one group by key and by position.
const std::string kResources = std::string(ZERITHOL_BINARY_DIR) + "/res";

class ShippedScene : public WyMainScene {
public:
    void didFinishLaunching() override { ++finished; }
    // Kept as text, so a failed launch shows its reason in the test output.
    void didLaunchingError(const char* text) override { error = text; }
    int finished = 0;
    std::string error;
};

class wymap_Shipped : public MapFixture {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a build without compiled
        // resources does not fail here.
        if (!std::filesystem::exists(kResources + "/map/map_1001.map")) GTEST_SKIP() << "no compiled resources";
        WyPath::getInstance()->setRoots(kResources.c_str(), (root_ + "upd").c_str(), (root_ + "data").c_str());
    }
};

}  // namespace

TEST_F(wymap_Shipped, WyMainScene_LoadsTheSampleMap) {
    std::string bytes;
    ASSERT_TRUE(FileUtils::getInstance()->readFile(kResources + "/map/map_1001.map", bytes));
    WyMapData map;
    ASSERT_TRUE(WyMapFile::parse(bytes.data(), bytes.size(), map));
    EXPECT_EQ(map.cols, 20);
    EXPECT_EQ(map.rows, 16);
    EXPECT_EQ(map.cellPx, 60);
    ASSERT_EQ(map.layers.size(), 1u);
    // The mask is stored row by row: column 10 of row 3 is entry 3 * 20 + 10 = 70.
    EXPECT_EQ(map.mask[3 * 20 + 10], 1);
    EXPECT_EQ(map.mask[0], 0);

    Scene* root = harness_.runNewScene();
    auto* scene = new ShippedScene();
    scene->init();
    root->addChild(scene);
    scene->release();
    ASSERT_TRUE(scene->launchMap("map_1001"));
    // Loading ends in one of two callbacks. Waiting for either lets an error end the wait at once.
    ASSERT_TRUE(test::pumpUntil([&] { return scene->finished > 0 || !scene->error.empty(); }));
    EXPECT_EQ(scene->error, "");
    // 20 columns and 16 rows of 60 pixels give 1200 by 960.
    EXPECT_EQ(scene->getMapSize(), Size(1200, 960));
    // The centre of cell (10, 3), the same cell that was blocked in the parsed mask above.
    EXPECT_TRUE(scene->isMaskPos(Point(10 * 60 + 30, 3 * 60 + 30)));

    auto* role = new WyRole();
    role->setPosition(Point(30, 30));
    scene->addElement(role, 1);
    role->release();
    ASSERT_TRUE(role->moveToPosition(Point(17 * 60 + 30, 3 * 60 + 30)));
    test::advance(20.0f);
    EXPECT_FALSE(role->isMoving());
    EXPECT_EQ(role->getPosition(), Point(17 * 60 + 30, 3 * 60 + 30));
}

TEST_F(wymap_Shipped, WyAnimationFactory_ReadsTheHeroGroup) {
    WyAnimationFactory* f = WyAnimationFactory::getInstance();
    WyAnimation* walk = f->generateAnimationById(101000, 20);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getGroupId(), 101000);
    EXPECT_EQ(walk->getFrameCount(), 4);
    EXPECT_NEAR(walk->getDuration(), 0.6f, 1e-5);
    WyAnimation* stand = f->generateAnimationByIndex(101000, 0);
    ASSERT_NE(stand, nullptr);
    // Index 0 is a position in the group, not a key: it yields the animation with key 10, while 20
    // above was a key.
    EXPECT_EQ(stand->getKey(), 10);
    EXPECT_FALSE(walk->getGroupEntry()->sheetPath.empty());
}
