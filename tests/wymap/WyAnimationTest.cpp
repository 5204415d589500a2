// Animations: playback with game time, completion, mirror, drawing and the factory's groups.
#include <gtest/gtest.h>

#include <thread>

#include "WyAnimation.h"
#include "WyMapFixture.h"
#include "WyTexture2D.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;
using namespace wymaptest;

namespace {

class Completions : public Ref {
public:
    void onDone(Ref* a) {
        ++count;
        last = static_cast<WyAnimation*>(a);
    }
    int count = 0;
    WyAnimation* last = nullptr;
};

WyAnimationData anim(int key, uint8_t flags, int frames, uint16_t ms) {
    WyAnimationData a;
    a.key = key;
    a.flags = flags;
    for (int i = 0; i < frames; ++i) a.frames.push_back(frame(uint16_t(i * 40), 0, 40, 40, -20, -40, ms, i));
    return a;
}

WyAnimationGroupData group(const std::string& image = "") {
    WyAnimationGroupData g;
    g.image = image;
    g.cellW = 40;
    g.cellH = 40;
    g.animations = {anim(10, WyAnimationData::kFlagLoop, 2, 100), anim(1, 0, 3, 100),
                    anim(20, WyAnimationData::kFlagLoop | WyAnimationData::kFlagFacesOther, 1, 100)};
    return g;
}

using wymap_Animation = MapFixture;

}  // namespace

TEST_F(wymap_Animation, WyAnimation_PlayOnceReportsAfterItsFrames) {
    WyAnimationFactory* f = WyAnimationFactory::getInstance();
    ASSERT_TRUE(f->defineGroupForTest(7622, group()));
    WyAnimation* a = f->generateAnimationById(7622, 1);
    ASSERT_NE(a, nullptr);
    a->retain();
    EXPECT_EQ(a->getIndex(), 1);
    EXPECT_EQ(a->getKey(), 1);
    EXPECT_NEAR(a->getDuration(), 0.3f, 1e-5);
    Completions done;
    a->setCompletionSelector(&done, S2D_OBJFN(Completions::onDone));
    test::advance(0.5f, 0.05f);  // not started: frame 0 stays
    EXPECT_EQ(a->getCurrentFrame(), 0);
    a->start();
    test::advance(0.25f, 0.05f);
    EXPECT_EQ(a->getCurrentFrame(), 2);
    EXPECT_EQ(done.count, 0);
    test::advance(0.05f, 0.05f);
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(done.last, a);
    EXPECT_TRUE(a->isDone());
    test::advance(1.0f, 0.05f);
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(a->getCurrentFrame(), 2);  // holds the last frame
    a->release();
}

TEST_F(wymap_Animation, WyAnimation_PlayFlagAndSettings) {
    WyAnimationFactory* f = WyAnimationFactory::getInstance();
    ASSERT_TRUE(f->defineGroupForTest(5, group()));
    struct Case {
        int playFlag;
        float fps;
        int loops;
        float seconds;
        int reports;
        bool done;
    } cases[] = {
        {0, 0, 0, 1.0f, 0, false},    // a looping animation never reports by itself
        {1, 0, 0, 1.0f, 5, false},    // every pass of 0.2 s
        {0, 10, 2, 1.0f, 1, true},    // two passes at 10 fps, then held
        {1, 10, 3, 0.45f, 2, false},  // each pass reported while the passes last
        {1, 10, 3, 1.0f, 3, true},   {0, 20, 0, 1.0f, 0, false},
    };
    for (const auto& c : cases) {
        WyAnimation* a = f->generateAnimationById(5, 10);
        ASSERT_NE(a, nullptr);
        a->retain();
        Completions done;
        a->setPlayFlag(c.playFlag);
        a->setPlaySettings(c.fps, c.loops);
        a->setCompletionSelector(&done, S2D_OBJFN(Completions::onDone));
        a->start();
        test::advance(c.seconds, 0.05f);
        EXPECT_EQ(done.count, c.reports) << c.playFlag << " " << c.fps << " " << c.loops << " " << c.seconds;
        EXPECT_EQ(a->isDone(), c.done) << c.playFlag << " " << c.fps << " " << c.loops;
        a->cleanup();
        a->release();
    }
}

TEST_F(wymap_Animation, WyAnimation_FrameRectAndCopy) {
    WyAnimationFactory* f = WyAnimationFactory::getInstance();
    ASSERT_TRUE(f->defineGroupForTest(5, group()));
    WyAnimation* a = f->generateAnimationByIndex(5, 0);
    ASSERT_NE(a, nullptr);
    a->setPosition(Point(100, 200));
    EXPECT_EQ(a->getFrameRect(), Rect(80, 160, 40, 40));
    Director::getInstance()->setContentScaleFactor(2);
    EXPECT_EQ(a->getFrameRect(), Rect(90, 180, 20, 20));  // file pixels / content scale
    Director::getInstance()->setContentScaleFactor(1);

    a->setMirror(true);
    a->setPlayFlag(1);
    a->setPlaySettings(10, 2);
    a->start();
    auto* copy = static_cast<WyAnimation*>(a->copyWithZone(nullptr));
    EXPECT_EQ(copy->getGroupId(), a->getGroupId());
    EXPECT_EQ(copy->getKey(), 10);
    EXPECT_TRUE(copy->isMirror());
    EXPECT_EQ(copy->getPlayFlag(), 1);
    EXPECT_FALSE(copy->isStarted());
    EXPECT_NEAR(copy->getDuration(), 0.2f, 1e-5);
    copy->release();
    a->cleanup();
}
