// The opened treasure box and the gem carving window drawn into the frame and written as PNGs under
// the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Items/ItemAwardCtrl.h"
#include "Items/PreciouStoneSystem.h"
#include "Items/PreciousStoneCarve.h"
#include "ItemsTestSupport.h"
#include "World/ShellHelpers.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace items_test;
using widgets_test::filePixel;
using widgets_test::glPixel;
using widgets_test::nearColour;
using widgets_test::res;

namespace {

// The fixture turns drawing on, feeds the windows with injected messages and compares pixels of
// the finished frame with pixels of the picture files. The frame is read into memory for the
// checks; the PNG is written separately and tested just for being there and not empty.
class ItemServiceDrawingTest : public ItemsTest {
protected:
    ItemServiceDrawingTest() : ItemsTest(true) {}
    void TearDown() override {
        PreciouStoneSystem::purgeSingleton();
        ItemsTest::TearDown();
    }
    // Takes the middle in the node's own coordinates, converts it to world coordinates and cuts it
    // to whole pixels. The node must be laid out and drawn in the shot already, or the pixel
    // belongs to something else.
    static scene2d::Color4B centrePixel(const scene2d::Image& shot, scene2d::Node* node) {
        const scene2d::Size& s = node->getContentSize();
        const scene2d::Point mid = node->toWorld(scene2d::Point(s.width / 2, s.height / 2));
        return glPixel(shot, static_cast<int>(mid.x), static_cast<int>(mid.y));
    }
    // The sum runs from 0 to 765 and leaves alpha out. It lets a test ask for darker without
    // fixing the overlay's exact colour.
    static int brightness(const scene2d::Color4B& c) { return c.r + c.g + c.b; }
    // Returns the path written, or an empty string when saving failed, which the tests check
    // before they ask for the file size.
    static std::string save(const char* name) {
        const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Items/" + name;
        return scene2d::GLView::shared()->saveFrameToPng(png) ? png : "";
    }
};

}  // namespace

TEST_F(ItemServiceDrawingTest, Boxes_OpenedTreasureBoxDrawn) {
    // Set by hand, because the box's message is injected here without an item having been used
    // first.
    items->lastUsedItemId = 73;
    // After the count of 4 come four groups of three numbers, 11 1 1 up to 14 4 4. Group n belongs
    // to the icon file 50000 + n, so the second one shows 50002.png.
    inject(1148, {"i16:3", "u8:0", "u8:0", "u8:4", "u32:11", "u32:1", "u32:1", "u32:12", "u32:2", "u32:2", "u32:13",
                  "u32:3", "u32:3", "u32:14", "u32:4", "u32:4"});
    run(1);
    auto* award = dynamic_cast<ItemAwardCtrl*>(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag));
    ASSERT_NE(award, nullptr);
    frame();
    m_touch.tap(centreOf(award->getBoxes()[1]));
    // The answer names 12, the first number of the second group, so the tapped box ends up with
    // the icon of 50002.png.
    inject(1148, {"i16:4", "i32:12"});
    frame();
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const std::string png = save("treasure-box-opened.png");
    ASSERT_FALSE(png.empty());
    ASSERT_GT(std::filesystem::file_size(png), 0u);

    // The unpicked boxes show their items' icons; the picked one shows its icon under the dark overlay.
    const int icons[] = {1, 2, 3, 4};
    // Index 1 is left out because the picked box lies under the overlay. For i = 2 the file is
    // 50000 + 3, and its pixel must match within 16.
    for (int i : {0, 2, 3}) {
        const scene2d::Color4B file = filePixel(res("item/" + std::to_string(50000 + icons[i]) + ".png"), 20, 19);
        EXPECT_TRUE(nearColour(centrePixel(shot, award->getBoxes()[static_cast<size_t>(i)]), file, 16)) << i;
    }
    const scene2d::Color4B picked = filePixel(res("item/50002.png"), 20, 19);
    EXPECT_LT(brightness(centrePixel(shot, award->getBoxes()[1])), brightness(picked));
}

TEST_F(ItemServiceDrawingTest, Gems_CarvingWindowDrawn) {
    PreciouStoneSystem::getSingleton();
    // The line states are static and tied to a gem id, so an earlier test's gem must not carry
    // over into this window.
    PreciousStoneCarve::lineStatesGemId = 0;
    // The message ends in three pairs of state and text with the states 1, 1 and 0. A 1 shows as
    // open and a 0 as not active; the tap below then turns the first line from open to locked.
    inject(1619, {"i16:1", "i32:401", "u32:1", "u32:10", "u32:31", "str:Ruby", "u32:100", "u32:20", "i8:3", "i8:5",
                  "i8:1", "str:Strength +5", "i8:1", "str:Agility +3", "i8:0", "str:Wisdom +1"});
    run(1);
    auto* carve = dynamic_cast<PreciousStoneCarve*>(getCurentSceneWindowController(PreciousStoneCarve::kWindowTag));
    ASSERT_NE(carve, nullptr);
    UIEditorParser* p = UIEditorParser::getSingleton();
    frame();
    m_touch.tap(centreOf(p->getNodeByID("8", carve->getWindow())));  // lock the first line
    frame();
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const std::string png = save("gem-carving-window.png");
    ASSERT_FALSE(png.empty());
    ASSERT_GT(std::filesystem::file_size(png), 0u);

    // Each line button shows its state's picture: locked, open, not active.
    const char* pictures[] = {"img/gemCarvelocked.png", "img/gemCarvelockNormal.png", "img/nonAct.png"};
    for (int line = 0; line < 3; ++line) {
        WyEngine::WyNode* button = p->getNodeByID(std::to_string(8 + line).c_str(), carve->getWindow());
        // A point of the picture's fill, 4 points in from its top left corner.
        const scene2d::Point at = button->toWorld(scene2d::Point(4, button->getContentSize().height - 4));
        // The file's pixel is counted from the top while the node's y grows upwards, which is why
        // 4 in the file pairs with height - 4 in the node.
        EXPECT_TRUE(nearColour(glPixel(shot, static_cast<int>(at.x), static_cast<int>(at.y)),
                               filePixel(res(pictures[line]), 4, 4), 16))
            << line;
    }
    // The effect lines in their colour.
    auto* effect = dynamic_cast<WyEngine::WyLabel*>(p->getNodeByID("5-12", carve->getWindow()));
    ASSERT_NE(effect, nullptr);
    const scene2d::Point o = effect->toWorld(scene2d::Point(0, 0));
    int coloured = 0;
    // Scans the label's rectangle from its origin corner; a match adds 1. Glyph edges blend with
    // the background, so a wide tolerance and a handful of hits are enough to prove the colour.
    for (int y = static_cast<int>(o.y); y < static_cast<int>(o.y + effect->getContentSize().height); ++y)
        for (int x = static_cast<int>(o.x); x < static_cast<int>(o.x + effect->getContentSize().width); ++x)
            coloured += nearColour(glPixel(shot, x, y), scene2d::Color4B(247, 213, 76, 255), 40);
    EXPECT_GT(coloured, 3);
}
