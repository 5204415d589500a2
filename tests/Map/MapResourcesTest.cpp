// The shipped resources of the map and the game scene, as the resource compiler writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "MapTestSupport.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyMapFile.h"
#include "WyPathFinder.h"
#include "scene2d/FileUtils.h"

namespace {

// Checks the compiled files by loading them through the game's own loaders, so a resource that
// exists but does not parse also fails. The map test needs no fixture: `readMap` builds the full
// path itself and returns false both when the file cannot be read and when its bytes do not parse.
// The other tests create a `ShippedFixture` first, because the animation factory, the UI parser
// and the texts are singletons that look files up through the path roots it sets.
bool readMap(const std::string& name, WyMapData& map) {
    std::string bytes;
    if (!scene2d::FileUtils::getInstance()->readFile(maptest::compiledResources() + "map/" + name + ".map", bytes))
        return false;
    return WyMapFile::parse(bytes.data(), bytes.size(), map);
}

}  // namespace

TEST(Map_Resources, Map2001HasWallsARiverWithBridgesAndSortedTrees) {
    WyMapData map;
    ASSERT_TRUE(readMap("map_2001", map));
    // The size checks are ASSERTs because the loops below index the mask with literal 60s; another
    // size would read the wrong cells or run past the end.
    ASSERT_EQ(map.cols, 60);
    ASSERT_EQ(map.rows, 60);
    EXPECT_EQ(map.cellPx, 60);
    // The mask is stored row by row, so cell (12, 38) is entry 38 * 60 + 12 = 2292, and any value
    // but 0 blocks. There is no range check, so callers must stay within 0 to 59.
    auto blocked = [&](int x, int y) { return map.mask[size_t(y * map.cols + x)] != 0; };
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(blocked(i, 0) && blocked(i, 59) && blocked(0, i) && blocked(59, i)) << i;
    }
    // The river rows are open only at the bridges.
    std::vector<int> open;
    // Columns 0 and 59 are left out, being border walls. A column counts as open only if all three
    // river rows are free in it, which leaves two crossings of two cells each.
    for (int x = 1; x < 59; ++x) {
        if (!blocked(x, 38) && !blocked(x, 39) && !blocked(x, 40)) open.push_back(x);
    }
    EXPECT_EQ(open, (std::vector<int>{12, 13, 46, 47}));
    ASSERT_GE(map.statics.size(), 20u);
    for (const WyMapStaticData& tree : map.statics) {
        EXPECT_TRUE(tree.sorted);
        // The foot is in map points, and integer division by 60 gives its cell: a foot at x 750
        // lies in column 12.
        EXPECT_TRUE(blocked(tree.footX / 60, tree.footY / 60)) << tree.footX << "," << tree.footY;
    }

    WyPathFinder finder;
    finder.reset(map.cols, map.rows, map.mask);
    std::vector<int> path;
    // West of the northern wall to east of it: round one of its ends, over twice the 8 cells between.
    ASSERT_TRUE(finder.findPath(12 * 60 + 20, 12 * 60 + 28, path));
    EXPECT_GE(path.size(), 17u);
    bool crossedAtAnEnd = false;
    for (int cell : path) {
        // The flag is overwritten at each path cell in column 24, so the last one decides. Cell
        // 204, for example, is column 24 of row 3 and passes.
        if (cell % 60 == 24) crossedAtAnEnd = cell / 60 <= 3 || cell / 60 >= 31;
    }
    EXPECT_TRUE(crossedAtAnEnd);
    // North of the river to south of it: over a bridge.
    ASSERT_TRUE(finder.findPath(30 * 60 + 30, 50 * 60 + 30, path));
    bool overABridge = false;
    for (int cell : path) {
        if (cell / 60 == 39) overABridge = cell % 60 == 12 || cell % 60 == 13 || cell % 60 == 46 || cell % 60 == 47;
    }
    EXPECT_TRUE(overABridge);
}

TEST(Map_Resources, PortalTapMarkerAndNpcLooksAnimate) {
    maptest::ShippedFixture fixture;
    WyAnimationFactory* factory = WyAnimationFactory::getInstance();
    WyAnimation* portal = factory->generateAnimationByIndex(7490, 0);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->getFrameCount(), 4);
    WyAnimation* marker = factory->generateAnimationFormPlist(7520, 7520);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getFrameCount(), 4);
    for (int group : {7902, 7903, 7904}) {
        SCOPED_TRACE(group);
        WyAnimation* stand = factory->generateAnimationByIndex(group, 0);
        WyAnimation* walk = factory->generateAnimationByIndex(group, 1);
        ASSERT_NE(stand, nullptr);
        ASSERT_NE(walk, nullptr);
        // Index 0 must give key 10 and index 1 key 20: the second argument is a position in the
        // group, not the key itself.
        EXPECT_EQ(stand->getKey(), 10);
        EXPECT_EQ(walk->getKey(), 20);
        EXPECT_FALSE(stand->getGroupEntry()->sheetPath.empty());
    }
}

TEST(Map_Resources, FindRoadPanelWindowAndRowPart) {
    maptest::ShippedFixture fixture;
    WyEngine::WyNode* panel = UIEditorParser::getSingleton()->getUIWithFile(1030);
    ASSERT_NE(panel, nullptr);
    auto* list = dynamic_cast<WyEngine::WyListBox*>(panel);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTag(), 100);
    // The same UI file is read again, now with a part number, and yields the row on its own, apart
    // from the list.
    WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(1030, 100);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(dynamic_cast<WyEngine::WyButton*>(row), nullptr);
    EXPECT_NE(dynamic_cast<WyEngine::WyLabel*>(row->getChildByTag(1)), nullptr);
}

TEST(Map_Resources, ImagesAndTextsOfTheGameScene) {
    maptest::ShippedFixture fixture;
    for (const char* image :
         {"mainInterface/chat.png", "mainInterface/vip.png", "mainInterface/assistant.png", "mainInterface/hangUp.png",
          "mainInterface/bag.png", "mainInterface/task.png", "mainInterface/InviteTeam.png",
          "mainInterface/societyContact.png", "mainInterface/system.png", "mainInterface/team.png",
          "img/BtnNormalFor4.png", "img/BtnClickFor4.png", "img/findRoad.png", "img/MainFindRoad.png",
          "img/MainFindRoadSelect.png", "img/npcTalk.png", "img/guide2.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(maptest::compiledResources() + image)) << image;
    }
    LanguageTextParser* texts = LanguageTextParser::getSingleton();
    for (const char* key :
         {"stopMove", "zi dong xun lu", "likaifuben", "husong", "ni shi fou que ding li kai fu ben"}) {
        // A lookup that hands back the key itself counts as a missing text, so each entry must
        // differ from its key.
        EXPECT_STRNE(texts->valueOfKey(key), key) << key;
    }
}
