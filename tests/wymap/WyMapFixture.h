// A test harness with temporary resource roots and the library's map singletons reset, and a receiver
// for the image loaders.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WyAnimationFactory.h"
#include "WyAsyncLoadImage.h"
#include "WyMainScene.h"
#include "WyPath.h"
#include "WyPreLoadImage.h"
#include "WyRole.h"
#include "WyTestFiles.h"
#include "WyTesting.h"
#include "WyTexture2D.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace wymaptest {

// Puts the map library and the engine library back to a known state around each map test and gives
// the test a private directory tree. The constructor resets both libraries first and only then
// points WyPath at the new roots, so the reset cannot undo them. The destructor runs the same
// resets in the opposite order.
inline void resetMapLibrary() {
    WyAnimationFactory::getInstance()->resetForTest();
    WyAsyncLoadImage::resetForTest();
    WyPreLoadImage::getInstance()->resetForTest();
    WyRole::setWalkModeForTest(WyRole::WalkMode::Normal);
    WyMainScene::setCellPoints(60);
    s_need_to_reflash_map_texture = 0;
}

class MapFixture : public ::testing::Test {
protected:
    explicit MapFixture(scene2d::test::Harness::Options options = {}) : harness_(options) {
        wytest::resetEngineLibrary();
        resetMapLibrary();
        root_ = harness_.tempRoot();
        for (const char* d : {"res/map", "res/ani/plist", "res/img", "upd", "data"}) {
            // The directory names are appended directly, so tempRoot() has to end in a slash.
            std::filesystem::create_directories(root_ + d);
        }
        WyPath::getInstance()->setRoots((root_ + "res").c_str(), (root_ + "upd").c_str(), (root_ + "data").c_str());
    }
    ~MapFixture() override {
        // Drained before the singletons are reset, so that objects still waiting for release go
        // while the state they may refer to is in place.
        scene2d::AutoreleasePool::drain();
        resetMapLibrary();
        wytest::resetEngineLibrary();
    }

    std::string res(const std::string& name) const { return root_ + "res/" + name; }
    void writeMap(const std::string& name, const WyMapData& map) {
        ASSERT_TRUE(writeFile(res("map/" + name + ".map"), encodeMap(map)));
    }

    // Declared first, so it is built before root_ and outlives the destructor body above.
    scene2d::test::Harness harness_;
    std::string root_;
};

// Records the textures and completions the image loaders hand back.
class Receiver : public scene2d::Ref {
public:
    void onTexture(WyTexture2D* t) { textures.push_back(t); }
    void onDone(scene2d::Ref*) { ++done; }
    std::vector<WyTexture2D*> textures;
    int done = 0;
};

}  // namespace wymaptest
