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

// Checks animations on two levels: state after simulated time, and pixels read back from a drawn
// frame. The helpers build small groups with known frame times and offsets, the factory turns a
// group into animations by key or by index, and a counting target records the completion calls.
// The drawing tests hang a node in a running scene, point it at an animation or a role and compare
// colours at fixed points. Generated animations are autoreleased, so a test that needs one beyond
// the pool's drain retains it. Groups are defined directly in the factory or written as files
// under the resource root.
class Completions : public Ref {
public:
    void onDone(Ref* a) {
        ++count;
        last = static_cast<WyAnimation*>(a);
    }
    int count = 0;
    WyAnimation* last = nullptr;
};

// Frame i is cut from x = i * 40 of the sheet and carries cell number i. The offset (-20, -40) on
// a 40 x 40 frame puts the position at the middle of the bottom edge, the foot of the picture.
WyAnimationData anim(int key, uint8_t flags, int frames, uint16_t ms) {
    WyAnimationData a;
    a.key = key;
    a.flags = flags;
    for (int i = 0; i < frames; ++i) a.frames.push_back(frame(uint16_t(i * 40), 0, 40, 40, -20, -40, ms, i));
    return a;
}

// Keys deliberately differ from list order: key 10 is index 0, key 1 is index 1 and key 20 is
// index 2. They cover a loop of two frames, a single run of three, and a one-frame loop whose art
// faces the other way.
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
    // The pool holds the first reference, so the test takes its own to keep the animation alive
    // until the release at the end.
    a->retain();
    EXPECT_EQ(a->getIndex(), 1);
    EXPECT_EQ(a->getKey(), 1);
    EXPECT_NEAR(a->getDuration(), 0.3f, 1e-5);
    Completions done;
    a->setCompletionSelector(&done, S2D_OBJFN(Completions::onDone));
    test::advance(0.5f, 0.05f);  // not started: frame 0 stays
    EXPECT_EQ(a->getCurrentFrame(), 0);
    a->start();
    // 0.25 s falls in the third frame (0.2 to 0.3 s), so frame 2 shows but nothing is reported
    // yet. The next step of 0.05 s reaches the full 0.3 s and triggers the single report.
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
    // Key 10 has two frames of 100 ms, so a pass lasts 0.2 s and one second holds five. Zero fps
    // keeps the frames' own times and zero loops keeps the animation's own looping. With three
    // loops at 10 fps, passes end at 0.2, 0.4 and 0.6 s: 0.45 s gives two reports and an
    // unfinished animation, one second gives three and a finished one.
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
        // The target lives on the stack for one turn of the loop, so the animation is cleaned up
        // and released before the target goes.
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
    // The rect is the position plus the frame offset: 100 - 20 = 80 and 200 - 40 = 160. At content
    // scale 2 offset and size are both halved while the position is not, giving 90, 180 and a 20 x
    // 20 rect.
    EXPECT_EQ(a->getFrameRect(), Rect(80, 160, 40, 40));
    Director::getInstance()->setContentScaleFactor(2);
    EXPECT_EQ(a->getFrameRect(), Rect(90, 180, 20, 20));  // file pixels / content scale
    // The scale belongs to the shared Director, so it goes back to 1 before the flip cases, whose
    // numbers assume it.
    Director::getInstance()->setContentScaleFactor(1);

    // A flipped picture (mirror against the facing bit) is mirrored about the position's x.
    WyAnimationGroupData lopsided;
    lopsided.animations = {anim(10, 0, 1, 100), anim(20, WyAnimationData::kFlagFacesOther, 1, 100)};
    // The offset -10 with width 30 is off centre, so a flip moves the rect. Unflipped it spans x
    // 90 to 120; mirrored about x = 100 it spans 80 to 110, so the left edge shows whether the
    // flip took place.
    for (auto& an : lopsided.animations) an.frames[0] = frame(0, 0, 30, 40, -10, -40, 100, -1);
    ASSERT_TRUE(f->defineGroupForTest(6, lopsided));
    struct FlipCase {
        int key;
        bool mirror;
        float left;
    } flips[] = {{10, false, 90}, {10, true, 80}, {20, false, 80}, {20, true, 90}};
    for (const auto& c : flips) {
        WyAnimation* l = f->generateAnimationById(6, c.key);
        ASSERT_NE(l, nullptr);
        l->setPosition(Point(100, 200));
        l->setMirror(c.mirror);
        EXPECT_EQ(l->getFrameRect(), Rect(c.left, 160, 30, 40)) << c.key << " " << c.mirror;
    }

    a->setMirror(true);
    a->setPlayFlag(1);
    a->setPlaySettings(10, 2);
    a->start();
    // The copy comes with a reference the caller must release. It takes over mirror, play flag and
    // play settings but not the running state. Its duration is that of one pass, two frames at 10
    // fps, although two loops were set.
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

TEST_F(wymap_Animation, WyAnimationFactory_NullForMissingOrDamaged) {
    WyAnimationFactory* f = WyAnimationFactory::getInstance();
    // The header is well formed up to the image name, whose length field claims 65535 bytes with
    // none behind it. Such a group must give null by key and by index alike.
    ASSERT_TRUE(writeFile(res("ani/13.ani"), {'Z', 'A', 'N', 'I', 0, 1, 0, 0, 0, 13, 0xff, 0xff}));
    ASSERT_TRUE(writeFile(res("ani/14.ani"), encodeAnimation(group())));
    ASSERT_TRUE(writeFile(res("ani/plist/42.ani"), encodeAnimation(group())));
    EXPECT_EQ(f->generateAnimationById(404, 10), nullptr);
    EXPECT_EQ(f->generateAnimationById(13, 10), nullptr);
    EXPECT_EQ(f->generateAnimationByIndex(13, 0), nullptr);
    EXPECT_NE(f->generateAnimationById(14, 10), nullptr);
    EXPECT_EQ(f->generateAnimationById(14, 99), nullptr);
    // The group has three animations, so 3 is the first index past the end.
    EXPECT_EQ(f->generateAnimationByIndex(14, 3), nullptr);
    EXPECT_EQ(f->generateAnimationByIndex(14, -1), nullptr);
    WyAnimation* byIndex = f->generateAnimationByIndex(14, 2);
    ASSERT_NE(byIndex, nullptr);
    EXPECT_EQ(byIndex->getKey(), 20);
    WyAnimation* fromPlist = f->generateAnimationFormPlist(42, 1);
    ASSERT_NE(fromPlist, nullptr);
    EXPECT_EQ(fromPlist->getIndex(), 1);
    EXPECT_EQ(f->generateAnimationFormPlist(42, 99), nullptr);
    // Description files are looked up in ani/plist and groups in ani, so neither number 43 nor the
    // existing group 14 is found here.
    EXPECT_EQ(f->generateAnimationFormPlist(43, 10), nullptr);
    EXPECT_EQ(f->generateAnimationFormPlist(14, 10), nullptr);  // a group is not a description file

    WyAnimationGroupData bad = group();
    // An animation without frames makes the whole group unacceptable, even though the other two
    // are sound.
    bad.animations[0].frames.clear();
    EXPECT_FALSE(f->defineGroupForTest(15, bad));
}

TEST_F(wymap_Animation, WyAnimationFactory_PinnedAndUsedGroupsSurvive) {
    WyAnimationFactory* f = WyAnimationFactory::getInstance();
    // Each group has its own reason to stay or go: 5 and 9 are pinned, 6 is used by an animation
    // that only the pool holds, and 7 by one the test retains.
    for (int id : {5, 6, 7}) ASSERT_TRUE(f->defineGroupForTest(id, group()));
    ASSERT_TRUE(writeFile(res("ani/9.ani"), encodeAnimation(group())));
    // Pinning works from another thread.
    std::thread worker([f] { f->donotReleaseAnimationGroup(9); });
    worker.join();
    EXPECT_TRUE(f->isGroupLoaded(9));
    f->donotReleaseAnimationGroup(5);
    ASSERT_NE(f->generateAnimationById(6, 10), nullptr);
    WyAnimation* used = f->generateAnimationById(7, 10);
    ASSERT_NE(used, nullptr);
    used->retain();
    AutoreleasePool::drain();  // the animation of group 6 goes
    // Losing its last animation does not unload a group; that waits for
    // forceRemoveUnusedAnimation.
    EXPECT_TRUE(f->isGroupLoaded(6));
    f->forceRemoveUnusedAnimation();
    EXPECT_TRUE(f->isGroupLoaded(5));
    EXPECT_TRUE(f->isGroupLoaded(9));
    EXPECT_FALSE(f->isGroupLoaded(6));
    EXPECT_TRUE(f->isGroupLoaded(7));
    // This was the last reference to an animation of group 7, so the next removal may take the
    // group.
    used->release();
    f->forceRemoveUnusedAnimation();
    EXPECT_FALSE(f->isGroupLoaded(7));
    EXPECT_TRUE(f->isGroupLoaded(5));
    EXPECT_NE(f->generateAnimationById(9, 10), nullptr);
    EXPECT_NE(f->generateAnimationById(6, 10), nullptr);  // loads again when asked
}

namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255), kYellow(255, 255, 0, 255);

// Draws one element per frame in a 320 x 480 y-down space.
class ElementNode : public Node {
public:
    static ElementNode* make() {
        auto* n = new ElementNode();
        n->init();
        n->autorelease();
        return n;
    }
    void draw() override {
        if (animation) animation->drawEx(Size(320, 480), places);
        if (role) role->drawEx(Size(320, 480));
    }
    // These pointers are not retained. A test must set them back to null before the object behind
    // them goes, or the next draw would use a dead object.
    WyAnimation* animation = nullptr;
    WyRole* role = nullptr;
    Texture2D* const* places = nullptr;
};

class wymap_AnimationDrawing : public MapFixture {
protected:
    // Static because it runs while the base class is still being constructed, before the fixture's
    // own members exist.
    static test::Harness::Options drawing() {
        test::Harness::Options o;
        o.drawing = true;
        return o;
    }
    wymap_AnimationDrawing() : MapFixture(drawing()) {}

    void SetUp() override {
        // The own picture: red left half, blue right half. The place sheet: cell 0 green, cell 1 yellow.
        ASSERT_TRUE(writePng(res("img/fig.png"), 40, 40, {kRed, kBlue}, 20));
        ASSERT_TRUE(writePng(res("img/place.png"), 80, 40, {kGreen, kYellow}, 40));
        WyAnimationGroupData g = group("img/fig.png");
        for (auto& a : g.animations) {
            for (auto& fr : a.frames) {
                // The own picture is only 40 px wide, so every frame is moved to its start; frame
                // 1 would otherwise begin past its right edge. Cell 1 selects the yellow half of
                // the place sheet, a colour the own picture lacks.
                fr.rectX = 0;
                fr.cell = 1;
            }
        }
        ASSERT_TRUE(WyAnimationFactory::getInstance()->defineGroupForTest(8, g));
        root_ = harness_.runNewScene();
        node_ = ElementNode::make();
        root_->addChild(node_);
    }
    // A tick of zero seconds draws a frame without adding play time. The failure check is an
    // EXPECT because an ASSERT cannot return from a function with a result.
    Image frameNow() {
        test::tick(0);
        Image shot;
        EXPECT_TRUE(GLView::shared()->readPixels(shot));
        return shot;
    }

    Scene* root_ = nullptr;
    ElementNode* node_ = nullptr;
};

}  // namespace

TEST_F(wymap_AnimationDrawing, WyAnimation_MirrorCombinesWithTheFacingBit) {
    // Mirror and facing bit cancel each other: the picture is flipped when exactly one is set.
    // Keys 10 with mirror and 20 without it therefore both show blue on the left.
    struct Case {
        int key;  // 10: art faces the usual way, 20: the other way
        bool mirror;
        Color4B left, right;
    } cases[] = {
        {10, false, kRed, kBlue},
        {10, true, kBlue, kRed},
        {20, false, kBlue, kRed},
        {20, true, kRed, kBlue},
    };
    for (const auto& c : cases) {
        WyAnimation* a = WyAnimationFactory::getInstance()->generateAnimationById(8, c.key);
        ASSERT_NE(a, nullptr);
        a->setPosition(Point(100, 100));  // picture at (80..120, 60..100), y down
        a->setMirror(c.mirror);
        EXPECT_EQ(a->isMirror(), c.mirror);
        node_->animation = a;
        Image shot = frameNow();
        // x = 85 and x = 115 lie in the left and right halves of the picture, well away from the
        // seam at 100.
        EXPECT_EQ(shot.getPixel(85, 80), c.left) << c.key << " " << c.mirror;
        EXPECT_EQ(shot.getPixel(115, 80), c.right) << c.key << " " << c.mirror;
        EXPECT_NE(shot.getPixel(85, 105), c.left);  // below the foot: nothing
    }
    node_->animation = nullptr;
}

TEST_F(wymap_AnimationDrawing, WyRole_DrawsPlacesOverOrInsteadOfItsPicture) {
    Texture2D* place = TextureCache::getInstance()->addImage(res("img/place.png"));
    ASSERT_NE(place, nullptr);
    auto* role = new WyRole();
    role->setAnimation(WyAnimationFactory::getInstance()->generateAnimationById(8, 10));
    role->setPosition(Point(100, 100));
    node_->role = role;
    EXPECT_EQ(frameNow().getPixel(85, 80), kRed);  // no places: the own picture
    // Once a place has a texture it replaces the own picture, so both sample points turn yellow
    // instead of red and blue.
    role->setPlaceTexture(3, place);
    EXPECT_EQ(frameNow().getPixel(85, 80), kYellow);  // cell 1 of the place sheet
    EXPECT_EQ(frameNow().getPixel(115, 80), kYellow);
    // With the origin texture, the own picture first, then the places over it.
    role->setAnimationUseOringinTexture(true);
    EXPECT_EQ(frameNow().getPixel(85, 80), kYellow);
    // A null texture clears the place, which uncovers the own picture.
    role->setPlaceTexture(3, nullptr);
    EXPECT_EQ(frameNow().getPixel(85, 80), kRed);
    // Animation drawEx with a place list.
    Texture2D* places[WyAnimation::kPlaceCount] = {};
    places[0] = place;
    node_->role = nullptr;
    node_->animation = role->getAnimation();
    node_->places = places;
    EXPECT_EQ(frameNow().getPixel(85, 80), kYellow);
    // The empty texture counts as no place at all, so the own picture is drawn again.
    places[0] = WyTexture2D::emptyTexture();
    EXPECT_EQ(frameNow().getPixel(85, 80), kRed);
    // The role owns the animation, so the node lets go of it before the role is released.
    node_->animation = nullptr;
    role->release();
}

TEST_F(wymap_AnimationDrawing, WyAnimationFactory_DropsUnusedSheetsFromTheCache) {
    WyAnimation* a = WyAnimationFactory::getInstance()->generateAnimationById(8, 10);
    ASSERT_NE(a, nullptr);
    a->setPosition(Point(100, 100));
    node_->animation = a;
    // Drawing comes first, so that the sheet is known to be in use and can be looked up in the
    // cache below.
    EXPECT_EQ(frameNow().getPixel(85, 80), kRed);
    node_->animation = nullptr;
    std::string sheet = res("img/fig.png");
    EXPECT_NE(TextureCache::getInstance()->find(sheet), nullptr);
    // The drain frees the animation. Without it group 8 would still be in use, and neither the
    // group nor its sheet could be dropped.
    AutoreleasePool::drain();
    WyAnimationFactory::getInstance()->forceRemoveUnusedAnimation();
    EXPECT_FALSE(WyAnimationFactory::getInstance()->isGroupLoaded(8));
    EXPECT_EQ(TextureCache::getInstance()->find(sheet), nullptr);
}
