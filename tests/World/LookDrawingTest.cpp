// Roles dressed from the shipped look sheets, drawn in a role node and read back: each body layer,
// the mount layers and the pet's own sheet stand where their cells put them.
#include <gtest/gtest.h>

#include <string>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyRoleNode.h"
#include "Items/SetEquipmentCtrl.h"
#include "World/Action.h"
#include "World/MapObject.h"
#include "WyAnimation.h"
#include "WyAsyncLoadImage.h"
#include "scene2d/GLView.h"
#include "scene2d/RefPtr.h"

using scene2d::Color4B;
using scene2d::Point;
using widgets_test::glPixel;
using widgets_test::nearColour;

namespace {

class LookDrawingTest : public widgets_test::WidgetsTest {
protected:
    LookDrawingTest() : WidgetsTest(true) {}
    void SetUp() override {
        WidgetsTest::SetUp();
        WyAsyncLoadImage::resetForTest();
    }
    void TearDown() override {
        WyAsyncLoadImage::resetForTest();
        SetEquipmentCtrl::purgeSingleton();
        WidgetsTest::TearDown();
    }

    // Shows the role in a role node at (100, 100) once its images are in; the node.
    WyEngine::WyRoleNode* show(WyRole* role) {
        scene2d::RefPtr<WyRole> keep(role);  // a made role is autoreleased; frames run meanwhile
        EXPECT_TRUE(scene2d::test::pumpUntil([] { return WyAsyncLoadImage::pendingCount() == 0; }));
        WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(role);
        node->setPosition(Point(100, 100));
        ui()->addChild(node);
        frame();
        return node;
    }

    // The drawn colour of the picture's pixel (x, y) from its top-left.
    static Color4B drawn(WyEngine::WyRoleNode* node, int x, int y) {
        scene2d::Image shot;
        EXPECT_TRUE(scene2d::GLView::shared()->readPixels(shot));
        const Point p = node->toWorld(Point(x + 0.5f, node->getContentSize().height - y - 0.5f));
        return glPixel(shot, int(p.x), int(p.y));
    }
};

}  // namespace

TEST_F(LookDrawingTest, Looks_DefaultBodyLayersDrawInTheirCells) {
    WyRole* role = SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(100101, false);  // k = 1
    ASSERT_NE(role, nullptr);
    WyEngine::WyRoleNode* node = show(role);
    ASSERT_EQ(node->getContentSize(), scene2d::Size(48, 64));
    EXPECT_TRUE(nearColour(drawn(node, 24, 6), Color4B(60, 40, 20, 255)));      // hair over the head
    EXPECT_TRUE(nearColour(drawn(node, 24, 18), Color4B(240, 200, 170, 255)));  // head
    EXPECT_TRUE(nearColour(drawn(node, 24, 35), Color4B(60, 80, 160, 255)));    // body
    EXPECT_TRUE(nearColour(drawn(node, 20, 55), Color4B(30, 40, 80, 255)));     // feet
    EXPECT_TRUE(nearColour(drawn(node, 13, 34), Color4B(240, 200, 170, 255)));  // hand
    // Another sex and race wears its own sheets.
    WyRole* other = SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(200103, false);  // k = 6
    ASSERT_NE(other, nullptr);
    WyEngine::WyRoleNode* second = show(other);
    second->setPosition(Point(200, 100));
    frame();
    EXPECT_TRUE(nearColour(drawn(second, 24, 35), Color4B(40, 140, 150, 255)));
    EXPECT_TRUE(nearColour(drawn(second, 24, 18), Color4B(185, 215, 240, 255)));
}

TEST_F(LookDrawingTest, Looks_AMountDrawsItsLayersOverTheRider) {
    WyRole* role = SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(100101, false);
    ASSERT_NE(role, nullptr);
    SetEquipmentCtrl::getSingleton()->setEquipsImg(32, 805203, role);
    ASSERT_EQ(role->getAnimation()->getGroupId(), 805000);
    WyEngine::WyRoleNode* node = show(role);
    EXPECT_TRUE(nearColour(drawn(node, 24, 46), Color4B(140, 90, 50, 255)));    // the horse's back
    EXPECT_TRUE(nearColour(drawn(node, 24, 39), Color4B(200, 40, 40, 255)));    // the saddle cloth
    EXPECT_TRUE(nearColour(drawn(node, 24, 18), Color4B(240, 200, 170, 255)));  // the rider's head
}

TEST_F(LookDrawingTest, Looks_ThePetGroupDrawsFromItsOwnSheet) {
    auto pet = scene2d::RefPtr<MapObject>::adopt(new MapObject());
    EXPECT_TRUE(pet->initWithLookfaceObject(790100, false));
    ASSERT_NE(pet->getAnimation(), nullptr);
    EXPECT_EQ(pet->getAnimation()->getGroupId(), 7901);
    ASSERT_NE(Action::getPetAnimationWithMove(7901, 1), nullptr);
    WyEngine::WyRoleNode* node = show(pet.get());
    ASSERT_EQ(node->getContentSize(), scene2d::Size(32, 32));
    EXPECT_TRUE(nearColour(drawn(node, 16, 24), Color4B(240, 170, 60, 255)));
}
