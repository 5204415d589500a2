// The shell's text helpers: text boxes and rich-text controls sized in design units, the single
// temporary strip, and the scroll tip driven by the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyScrollTip.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextParserDelegate.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WorldTestSupport.h"
#include "scene2d/Director.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Size;

namespace {

WyEngine::WyBaseScene* runBaseScene(int tag = 0) {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::scene();
    scene->setTag(tag);
    scene2d::Director::getInstance()->runScene(scene);
    // A tick of zero gives the director a frame to bring the scene up without moving the clock.
    scene2d::test::tick(0);
    return scene;
}

int childrenTagged(WyEngine::WyNode* node, int tag) {
    int n = 0;
    scene2d::NodeArray* children = node->getChildren();
    // The child array may be null. Each comparison adds 0 or 1, and nested children are not
    // searched.
    for (int i = 0; children && i < children->count(); ++i) n += children->at(i)->getTag() == tag;
    return n;
}

struct Scale {
    float w, h, k;
};
// k is the width over 320. The third screen has unequal axes, 480 / 320 = 1.5 against 800 / 480 =
// 1.67, so a helper that mixed them up would be caught there.
const Scale kScales[] = {{320, 480, 1}, {640, 960, 2}, {480, 800, 1.5f}};

}  // namespace

TEST(World, ShellTextBoxesAndControlsTakeDesignUnits) {
    for (const Scale& s : kScales) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        WorldFixture world(frame(s.w, s.h));
        const float k = s.k;
        const float ky = s.h / 480;

        WyEngine::WyTextBox* box = getBoxWithWidthHeight(120, 280);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getWidth(), unsigned(120 * k));
        // Sizes lose their fraction: on the 480x800 screen 280 x 1.667 = 466.67 becomes 466. The
        // font size below keeps its own, 13 x 1.5 = 19.5.
        EXPECT_EQ(box->getHeight(), unsigned(280 * ky));
        EXPECT_EQ(box->getTextControl()->getFontSize(), 13 * k);  // the box's own default font

        WyEngine::WyTextBox* sized = new WyEngine::WyTextBox();
        // The pool takes over the reference from new, so the test has nothing to release.
        sized->autorelease();
        setWyTextWithWidthHeightFont(sized, 110, 120, "Arial", 12);
        ASSERT_NE(sized->getTextControl(), nullptr);
        EXPECT_EQ(sized->getWidth(), unsigned(110 * k));
        EXPECT_EQ(sized->getHeight(), unsigned(120 * ky));
        EXPECT_EQ(sized->getTextControl()->getWidth(), unsigned(110 * k));
        EXPECT_EQ(std::string(sized->getTextControl()->getFontName().getData()), "Arial");
        EXPECT_EQ(sized->getTextControl()->getFontSize(), 12.0f);  // as given: the caller scales it
        // A null box must simply be ignored; getting past this call is the check.
        setWyTextWithWidthHeightFont(nullptr, 110, 120, "Arial", 12);

        WyEngine::WyText* text = getTextWithWidthFont(150, "Arial", 16);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getWidth(), unsigned(150 * k));
        EXPECT_EQ(text->getFontSize(), 16.0f);
        // A negative size is no size.
        WyEngine::WyText* none = getTextWithWidthFont(-5, "Arial", 16);
        ASSERT_NE(none, nullptr);
        // The negative width has to be caught before the conversion, since turning a negative
        // float into an unsigned value is undefined.
        EXPECT_EQ(none->getWidth(), 0u);
    }
}

TEST(World, ShellTempMessageIsOneStripShownOnlyInTheGame) {
    for (const Scale& s : kScales) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        WorldFixture world(frame(s.w, s.h));
        EXPECT_EQ(showTempMessage("nobody sees this"), nullptr);  // no scene runs
        WyEngine::WyBaseScene* login = runBaseScene(kLoginSceneTag);
        WyEngine::WyTextBox* strip = showTempMessage("first");
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getParent(), login->getUINode());
        EXPECT_EQ(strip->getTag(), kTempMessageTag);
        // Off the game scene the strip is still created and attached, just hidden, so the caller
        // gets a usable pointer.
        EXPECT_FALSE(strip->getIsVisible());  // not the game scene
        EXPECT_EQ(strip->getWidth(), unsigned(100 * s.k));
        EXPECT_EQ(strip->getHeight(), unsigned(40 * s.h / 480));
        EXPECT_EQ(strip->getAnchorPoint(), Point(0, 0));
        // The strip starts a quarter of the way along the screen height: y is 200 on the 480x800
        // screen.
        EXPECT_EQ(strip->getPosition(), Point(0, s.h * 0.25f));
        EXPECT_EQ(strip->getBackgroundColor(), Color4B(0, 0, 0, 160));
        EXPECT_EQ(std::string(strip->getTextControl()->getFontName().getData()), "Arial");
        EXPECT_EQ(strip->getTextControl()->getFontSize(), float(gFontSizeMake(15)));
        EXPECT_STREQ(strip->getText(), "first");
        EXPECT_EQ(strip->getParserDelegate(), nullptr);  // the strip's text is plain

        // The same strip takes the next text; an empty one takes it away.
        EXPECT_EQ(showTempMessage("second"), strip);
        EXPECT_STREQ(strip->getText(), "second");
        // A single run shows that the second text replaced the first and was not added to it.
        EXPECT_EQ(strip->getTextControl()->getRuns()->count(), 1u);
        EXPECT_EQ(childrenTagged(login->getUINode(), kTempMessageTag), 1);
        // The test holds no reference to the strip, so the old pointer must not be used after this
        // call.
        EXPECT_EQ(showTempMessage(""), nullptr);
        EXPECT_EQ(childrenTagged(login->getUINode(), kTempMessageTag), 0);
        // With no strip present, a null or empty text is harmless and creates nothing.
        EXPECT_EQ(showTempMessage(nullptr), nullptr);
        EXPECT_EQ(showTempMessage(""), nullptr);
        EXPECT_EQ(childrenTagged(login->getUINode(), kTempMessageTag), 0);

        // On the game scene it is shown.
        WyEngine::WyBaseScene* game = runBaseScene(kGameSceneTag);
        WyEngine::WyTextBox* shown = showTempMessage("in the game");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getParent(), game->getUINode());
        EXPECT_TRUE(shown->getIsVisible());
    }
}

namespace {

struct TipCase {
    float cost;
    int repeats;
};

}  // namespace

TEST(World, ShellScrollTipSlidesLeftForItsPassesThenLeaves) {
    // Cost is the seconds one pass takes, so the tips live for 2 x 1 = 2 and 1 x 3 = 3 seconds.
    const TipCase cases[] = {{2, 1}, {1, 3}};
    for (const Scale& s : kScales) {
        for (const TipCase& c : cases) {
            SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << ", cost " << c.cost << " x " << c.repeats);
            WorldFixture world(frame(s.w, s.h));
            // The shared parser has to be in place before a tip is shown, because the tip is
            // expected to carry it as its delegate.
            installSharedTextParser();
            const Point start(s.w, s.h - 40);                                                 // engine points, as given
            EXPECT_EQ(showScrollTip("nobody sees this", c.cost, c.repeats, start), nullptr);  // no scene
            WyEngine::WyBaseScene* scene = runBaseScene(kGameSceneTag);
            EXPECT_EQ(showScrollTip(nullptr, c.cost, c.repeats, start), nullptr);

            const char* text = "*2News#(10001) today";
            WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(text, "Arial", float(gFontSizeMake(18)));
            ASSERT_NE(label, nullptr);
            // The label measures the whole raw text, markup included, in the already scaled font;
            // that width is then multiplied by the horizontal factor once more.
            const unsigned width = unsigned(label->getContentSize().width * s.k);
            WyEngine::WyScrollTip* tip = showScrollTip(text, c.cost, c.repeats, start);
            ASSERT_NE(tip, nullptr);
            // The tip removes itself when its time is up. This reference keeps it readable for the
            // checks after that, until the release at the end.
            tip->retain();
            EXPECT_EQ(tip->getParent(), scene->getUINode());
            EXPECT_EQ(tip->getZOrder(), kScrollTipZOrder);
            EXPECT_EQ(tip->getWidth(), width);
            EXPECT_EQ(tip->getHeight(), unsigned(20 * s.h / 480));
            EXPECT_EQ(tip->getBackgroundColor(), Color4B(0, 0, 0, 160));
            EXPECT_EQ(tip->getCost(), c.cost);
            EXPECT_EQ(tip->getRepeatTimes(), c.repeats);
            EXPECT_EQ(std::string(tip->getTextControl()->getFontName().getData()), "Arial");
            EXPECT_EQ(tip->getTextControl()->getFontSize(), float(gFontSizeMake(18)));
            // The markup is parsed: a coloured run, the emoticon, the rest.
            EXPECT_EQ(tip->getParserDelegate(), TextParser::getSingleton());
            EXPECT_STREQ(tip->getText(), text);
            EXPECT_EQ(tip->getTextControl()->getRuns()->count(), 2u);
            EXPECT_EQ(tip->getPosition(), start);

            // Halfway through the first pass it is halfway to (-width, y).
            const float end = -float(width);
            scene2d::test::advance(c.cost / 2, 1.0f / 60);
            // Steps of 1/60 s need not land exactly on the middle. The tolerance is a thirtieth of
            // the path: two frames of travel at cost 1, four at cost 2.
            EXPECT_NEAR(tip->getPosition().x, (start.x + end) / 2, (start.x - end) / 30);
            EXPECT_EQ(tip->getPosition().y, start.y);
            // It stays at the end for the remaining passes, then leaves.
            scene2d::test::advance(c.cost * c.repeats - c.cost / 2 - 0.1f, 1.0f / 60);
            EXPECT_EQ(tip->getParent(), scene->getUINode());
            // With a single pass the tip is still sliding at this moment, so its resting place can
            // be checked only when more passes follow.
            if (c.repeats > 1) {
                EXPECT_NEAR(tip->getPosition().x, end, 0.01f);
            }
            // Crosses the end of the last pass by 0.1 s, which is when the tip must have left its
            // parent.
            scene2d::test::advance(0.2f, 1.0f / 60);
            EXPECT_EQ(tip->getParent(), nullptr);
            EXPECT_NEAR(tip->getPosition().x, end, 0.01f);
            tip->release();
        }
    }
}
