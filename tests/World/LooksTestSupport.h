// Shared set-up of the look tests: temporary resource roots holding real appearance PNGs, the
// player, battle and mount groups held in memory, and the image loader put back between tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "../wymap/WyTestFiles.h"
#include "World/MapObject.h"
#include "WorldTestSupport.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyAsyncLoadImage.h"
#include "WyTexture2D.h"
#include "scene2d/RefPtr.h"

namespace looks_test {

// A group of the player layout with the given frame keys, two cells each.
inline bool defineFigureGroup(int group, std::initializer_list<int> keys) {
    WyAnimationGroupData data;
    data.groupId = group;
    data.cellW = 48;
    data.cellH = 64;
    int cell = 0;
    for (int key : keys) {
        WyAnimationData animation;
        animation.key = key;
        animation.flags = WyAnimationData::kFlagLoop;
        for (int i = 0; i < 2; ++i) {
            WyAnimationFrameData frame;
            frame.rectW = 48;
            frame.rectH = 64;
            frame.offsetX = -24;
            frame.offsetY = -62;
            frame.durationMs = 200;
            frame.cell = cell++ % 8;
            animation.frames.push_back(frame);
        }
        data.animations.push_back(animation);
    }
    return WyAnimationFactory::getInstance()->defineGroupForTest(group, data);
}

class LooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        WyAnimationFactory::getInstance()->resetForTest();
        WyAsyncLoadImage::resetForTest();
        std::filesystem::create_directories(m_world.resources() + "ani/img");
        ASSERT_TRUE(defineFigureGroup(101000, {10, 20, 30, 40}));
        ASSERT_TRUE(defineFigureGroup(102000, {10, 20, 30, 40}));
        ASSERT_TRUE(defineFigureGroup(805000, {10, 20, 30, 40}));
    }
    void TearDown() override {
        WyAsyncLoadImage::resetForTest();
        WyAnimationFactory::getInstance()->resetForTest();
    }

    // A real appearance sheet "ani/img/<item>.png"; its path as the role asks for it.
    std::string writeItem(int item, scene2d::Color4B colour = {200, 60, 60, 255}) {
        const std::string path = m_world.resources() + "ani/img/" + std::to_string(item) + ".png";
        EXPECT_TRUE(wymaptest::writePng(path, 192, 128, {colour}, 192));
        return path;
    }

    // Runs frames until every asked-for image has arrived.
    static bool finishLoads() {
        return scene2d::test::pumpUntil([] { return WyAsyncLoadImage::pendingCount() == 0; });
    }

    // A map object standing in a player animation, ready for images.
    static scene2d::RefPtr<MapObject> newReadyRole() {
        auto role = scene2d::RefPtr<MapObject>::adopt(new MapObject());
        role->setAnimation(WyAnimationFactory::getInstance()->generateAnimationById(101000, 10));
        return role;
    }

    static std::string placePath(WyRole* role, int place) {
        auto* texture = dynamic_cast<WyTexture2D*>(role->getPlaceTexture(place));
        return texture ? texture->getSourcePath() : std::string();
    }

    WorldFixture m_world;
};

}  // namespace looks_test
