// The store window drawn into the frame and written as a PNG under the build tree: the goods with
// their icons, names, prices and coins, the bought list with its counts and the money line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/src/WyImage.h"
#include "StoreSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace items_test;
using namespace store_test;
using widgets_test::filePixel;
using widgets_test::glPixel;
using widgets_test::nearColour;
using widgets_test::pixelsNear;
using widgets_test::res;

namespace {

class StoreDrawingTest : public StoreTest {
protected:
    // Passing true down to the item fixture asks for a harness that draws, which the pixel checks
    // below need; the other store fixtures keep the default of false.
    StoreDrawingTest() : StoreTest(true) {}
};

}  // namespace

TEST_F(StoreDrawingTest, Store_WindowDrawn) {
    // 100150000 is 1 x 10^8 plus 15 x 10^4 with nothing left over, so the money line has to show
    // both of its units.
    heroInfo()->uMoney = 100150000;
    openWith({Good{1, "Bread", 1, 1, 0, 1, 15}, Good{2, "Salt", 2, 1, 0, 2, 3}, Good{3, "Milk", 3, 1, 0, 3, 8},
              Good{4, "Tea", 4, 1, 0, 4, 120}});
    // Sub-code 5 reports a purchase as goods id and count; ids 1 and 3 become entries 0 and 1 of
    // the bought list, in order of arrival.
    inject(1033, {"i16:5", "u32:1", "i16:10"});
    inject(1033, {"i16:5", "u32:3", "i16:2"});
    // Clearing this flag makes the money line show uMoney, and refleshMoney rewrites the label,
    // since setting the balance or the flag does not redraw it.
    store->showShopCurrency = false;
    window()->refleshMoney();
    run(1);
    frame();

    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Items/store-window.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    ASSERT_GT(std::filesystem::file_size(png), 0u);

    const scene2d::Color4B white(255, 255, 255, 255), gold(240, 200, 40, 255);
    // Grid positions 1 to 4 land in cells 0 to 3 of the first page. In a part, tag 1 is the name
    // and tag 3 the coin.
    for (int cell = 0; cell < 4; ++cell) {
        WyEngine::WyNode* part = partIn(window()->goodsBox(), 0, cell);
        ASSERT_NE(part, nullptr) << cell;
        EXPECT_GT(pixelsNear(shot, part->getChildByTag(1), white, 40), 3) << "name of good " << cell;
        EXPECT_GT(pixelsNear(shot, part->getChildByTag(3), gold, 20), 20) << "coin of good " << cell;
    }
    // The first good's icon shows its file's middle.
    WyEngine::WyNode* bread = partIn(window()->goodsBox(), 0, 0);
    WyEngine::WyImage* icon = nullptr;
    // The icon is found by its class; the coin is a WyImage too, so tag 3 has to be skipped.
    for (scene2d::Node* n : *bread->getChildren())
        if (auto* i = dynamic_cast<WyEngine::WyImage*>(n); i && n->getTag() != 3) icon = i;
    ASSERT_NE(icon, nullptr);
    // toWorld turns the icon's local point into frame coordinates, so the comparison follows the
    // icon wherever the grid places it.
    const scene2d::Point mid = icon->toWorld(scene2d::Point(20, 20));
    EXPECT_TRUE(nearColour(glPixel(shot, int(mid.x), int(mid.y)), filePixel(res("item/50001.png"), 20, 19), 12));
    for (int entry = 0; entry < 2; ++entry) {
        WyEngine::WyNode* bought = partIn(window()->boughtBox(), 0, entry);
        ASSERT_NE(bought, nullptr);
        EXPECT_GT(pixelsNear(shot, bought->getChildByTag(2), white, 40), 2) << "count of entry " << entry;
    }
    EXPECT_EQ(labelOf(partIn(window()->boughtBox(), 0, 0), 2), "10");
    auto* money = UIEditorParser::getSingleton()->getNodeByID("2", window()->getWindow());
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyLabel*>(money)->getText()),
              std::string("1") + T("billion chu shi") + "15" + T("thousand sheng shi"));
    EXPECT_GT(pixelsNear(shot, money, white, 40), 5);
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("20", window()->getWindow()), gold, 20), 20);
}
