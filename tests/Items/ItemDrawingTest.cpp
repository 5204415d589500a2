// A page of the bag grid drawn into the frame and written as a PNG under the build tree: item icons in
// their cells, a stack's amount and an item's "+3"; the whole bag window with the hero figure, the
// equipped items, the grid and the sell list with its total.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Items/BagItemSellNode.h"
#include "Items/StoreCtrl.h"
#include "ItemsTestSupport.h"
#include "World/ControllerFactory.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace items_test;
using widgets_test::filePixel;
using widgets_test::glPixel;
using widgets_test::nearColour;
using widgets_test::pixelsNear;
using widgets_test::res;

namespace {

class ItemDrawingTest : public ItemsTest {
protected:
    ItemDrawingTest() : ItemsTest(true) {}
};

template <typename T>
T* childOf(scene2d::Node* node) {
    for (scene2d::Node* n : *node->getChildren())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

}  // namespace

TEST_F(ItemDrawingTest, Items_GridPageDrawn) {
    struct Placed {
        uint32_t id, icon;
        uint16_t grid, amount;
        int16_t plus;
    };
    const Placed placed[] = {{1, 1, 0, 1, 0}, {2, 2, 1, 5, 0}, {3, 3, 2, 1, 3}, {4, 4, 6, 1, 0}, {5, 5, 7, 1, 0}};
    for (const Placed& p : placed) {
        Rec r;
        r.id = p.id;
        r.icon = p.icon;
        r.grid = p.grid;
        r.amount = p.amount;
        r.limit = 20;
        r.plus = p.plus;
        r.type = p.amount > 1 ? 2600000000u : 100000001u;
        giveRecord(r);
    }
    BagNode* grid = BagNode::bagNode(5, "整理", "卖出", "", false);
    ASSERT_NE(grid, nullptr);
    grid->setPosition(10, 90);
    ui()->addChild(grid);
    grid->loadBagItemEx(items->bagItems, false, true, true);
    frame();
    frame();

    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Items/bag-grid-page.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    ASSERT_GT(std::filesystem::file_size(png), 0u);

    // Each icon stands in its cell: its middle shows the icon file's middle.
    for (const Placed& p : placed) {
        WyEngine::WyNode* cell = grid->getItemBagCellBtn(p.grid)->getChildByTag(BagNode::kItemCell);
        ASSERT_NE(cell, nullptr);
        auto* icon = childOf<WyEngine::WyImage>(cell);
        ASSERT_NE(icon, nullptr);
        const scene2d::Point mid = icon->toWorld(scene2d::Point(20, 20));
        const std::string file = res("item/" + std::to_string(50000 + p.icon) + ".png");
        EXPECT_TRUE(
            nearColour(glPixel(shot, static_cast<int>(mid.x), static_cast<int>(mid.y)), filePixel(file, 20, 19), 12))
            << "icon " << p.icon;
    }
    // The stack's amount in white over its icon, the "+3" in the plus colour over its cell.
    auto* stackIcon = childOf<WyEngine::WyImage>(grid->getItemBagCellBtn(1)->getChildByTag(BagNode::kItemCell));
    auto* amount = childOf<WyEngine::WyLabel>(stackIcon);
    ASSERT_NE(amount, nullptr);
    EXPECT_STREQ(amount->getText(), "5");
    EXPECT_GT(pixelsNear(shot, amount, scene2d::Color4B(255, 255, 255, 255), 40), 3);
    auto* plus = childOf<WyEngine::WyLabel>(grid->getItemBagCellBtn(2)->getChildByTag(BagNode::kItemCell));
    ASSERT_NE(plus, nullptr);
    EXPECT_STREQ(plus->getText(), "+3");
    EXPECT_GT(pixelsNear(shot, plus, scene2d::Color4B(247, 213, 76, 255), 40), 3);
    // An empty cell shows the cell picture only.
    WyEngine::WyButton* empty = grid->getItemBagCellBtn(3);
    EXPECT_EQ(pixelsNear(shot, empty, scene2d::Color4B(247, 213, 76, 255), 20), 0);
}

TEST_F(ItemDrawingTest, Items_BagWindowDrawn) {
    // A hero of a shipped look, so the figure is drawn.
    std::vector<WyField> hero = gametest::userRecordFields();
    hero[2].number = 100101;
    WyDataTransStream* record = WyDataTransStream::fromFields(1006, hero);
    Hero::getSingleton()->updateWithServerInfo(record);
    record->release();
    StoreCtrl::getSingleton()->sellRates = {0, 0, 500, 500};
    struct Placed {
        uint32_t id, icon;
        uint16_t grid;
        uint8_t position;
    };
    // A weapon and a shield worn, four items in the grid.
    const Placed placed[] = {{11, 1, 0, 1}, {12, 2, 0, 2}, {13, 3, 0, 0}, {14, 4, 1, 0}, {15, 5, 2, 0}, {16, 1, 5, 0}};
    for (const Placed& p : placed) {
        Rec r;
        r.id = p.id;
        r.icon = p.icon;
        r.grid = p.grid;
        r.position = p.position;
        r.type = p.position ? 100000001u : 2600000001u;
        giveRecord(r);
        items->findItem(p.id, ItemCtrl::ListKind::None)->price = 40;
    }
    auto* bag = dynamic_cast<HeroBagController*>(ControllerFactory::getSingleton()->generateControllerByTag(3000));
    ASSERT_NE(bag, nullptr);
    m_scene->getNavigationController()->pushWindowController(bag);
    run(1);
    frame();
    scene2d::Image shot;
    const auto shoot = [&](const char* name) {
        ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
        const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Items/" + name;
        ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
        ASSERT_GT(std::filesystem::file_size(png), 0u);
    };
    shoot("bag-window.png");

    UIEditorParser* parser = UIEditorParser::getSingleton();
    // The hero figure stands in its holder.
    auto* figure = dynamic_cast<WyEngine::WyRoleNode*>(parser->getNodeByID("1-103-1-1", bag->getWindow()));
    ASSERT_NE(figure, nullptr);
    // Worn items on the weapon and shield nodes, grid items in their cells: each icon's middle shows
    // the icon file's middle.
    const auto iconShown = [&](WyEngine::WyNode* cell, uint32_t icon) {
        auto* image = cell ? childOf<WyEngine::WyImage>(cell) : nullptr;
        if (!image) return false;
        const scene2d::Point mid = image->toWorld(scene2d::Point(20, 20));
        const std::string file = res("item/" + std::to_string(50000 + icon) + ".png");
        return nearColour(glPixel(shot, static_cast<int>(mid.x), static_cast<int>(mid.y)), filePixel(file, 20, 19), 12);
    };
    EXPECT_TRUE(iconShown(parser->getNodeByID("1-103-7-1-1", bag->getWindow()), 1)) << "the weapon";
    EXPECT_TRUE(iconShown(parser->getNodeByID("1-103-10-1-1", bag->getWindow()), 2)) << "the shield";
    BagNode* grid = HeroBagController::s_bagNode.get();
    for (const Placed& p : placed) {
        if (p.position) continue;
        EXPECT_TRUE(iconShown(grid->getItemBagCellBtn(p.grid)->getChildByTag(BagNode::kItemCell), p.icon))
            << "item " << p.id;
    }
    // Sell mode hides the figure's panel and shows the sell list with its total.
    bag->clearAndInitSellNode();
    bag->sellItemEx(items->GetItemEx(13));
    bag->sellItemEx(items->GetItemEx(15));
    frame();
    frame();
    shoot("bag-window-sell.png");
    for (const Placed& p : placed) {
        if (p.position) continue;
        EXPECT_TRUE(iconShown(grid->getItemBagCellBtn(p.grid)->getChildByTag(BagNode::kItemCell), p.icon))
            << "item " << p.id << " while selling";
    }
    BagItemSellNode* list = bag->getSellNode();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTotalMoney(), 40);
    EXPECT_STREQ(list->getMoneyLab()->getText(), "40");
    EXPECT_GT(pixelsNear(shot, list->getMoneyLab(), list->getMoneyLab()->getColor(), 40), 3);
}
