/*
 * Exercises a full-screen busy overlay, which is a singleton, and a message box that closes
 * itself. The indicator fixture puts a button under the overlay and counts its clicks, so a tap
 * that raises the count got through and one that does not was swallowed. Time moves just where a
 * test calls run with seconds or frame, which makes time-outs exact to a fraction of a second. The
 * overlay has to be initialised with its spinner present, then shown on a running scene, then
 * closed, timed out or purged. The message box tests follow one box from creation to its single
 * close notice.
 */
#include <gtest/gtest.h>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyWindow.h"
#include "WidgetsTestSupport.h"
#include "WyAnimation.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Size;
using WyEngine::WyActivityIndicator;
using WyEngine::WyButton;
using WyEngine::WyMessageBox;
using WyEngine::WyWindow;

namespace {

class IndicatorTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        indicator = WyActivityIndicator::getSingleton();
        // A second init returns false, so this assertion also demands that no earlier test left an
        // initialised singleton behind.
        ASSERT_TRUE(indicator->init());
        button = WyButton::button();
        button->setBackgroundImage(res("img/btn_normal.png").c_str());
        button->setPosition(Point(100, 200));
        button->setSelectorOnButtonClicked(&clicks, S2D_NODEFN(Recorder::onNode));
        ui()->addChild(button);
        frame();
    }
    void tapButton() {
        frame();
        // The button's lower left corner is at (100, 200) and its picture is 96 x 32, so (150,
        // 210) lies well inside it.
        m_touch.tap(Point(150, 210));
    }
    WyActivityIndicator* indicator = nullptr;
    WyButton* button = nullptr;
    Recorder clicks{"click"};
};

}  // namespace

TEST_F(IndicatorTest, Widgets_IndicatorBlocksTouchesUntilItTimesOut) {
    indicator->show();
    EXPECT_EQ(indicator->getParent(), m_scene);
    // The largest 32-bit int as z order: no sibling on the scene can be given a higher one.
    EXPECT_EQ(indicator->getZOrder(), 2147483647);
    EXPECT_EQ(indicator->getBackgroundColor(), scene2d::Color4B(0, 0, 0, 100));
    EXPECT_EQ(indicator->getContentSize(), scene2d::Director::getInstance()->getWindowSize());
    TouchProbe probe;
    tapButton();
    EXPECT_EQ(clicks.calls, 0);
    // A zero sum means that neither half of the tap reached the probe, so the overlay claims the
    // touch itself and does not just shield the button.
    EXPECT_EQ(probe.began + probe.ended, 0);

    // The time-out is 30 s: after 29.5 s the overlay is still up, and the 0.6 s below carry it
    // past the limit.
    run(29.5f);
    EXPECT_TRUE(indicator->isShown());
    tapButton();
    EXPECT_EQ(clicks.calls, 0);
    run(0.6f);
    EXPECT_FALSE(indicator->isShown());
    tapButton();
    EXPECT_EQ(clicks.calls, 1);
}

TEST_F(IndicatorTest, Widgets_IndicatorBlocksTheTopWindowAndItsCloseButton) {
    // The window covers x 60..260 and y 140..340, so its close button is tapped at (248, 324), and
    // (10, 10) is clearly outside.
    WyWindow* w = WyWindow::window();
    w->setContentSize(Size(200, 200));
    w->setPosition(Point(60, 140));
    Recorder closed("closed");
    w->setSelectorOnClose(&closed, S2D_NODEFN(Recorder::onNode));
    ui()->addChild(w);
    indicator->show();
    frame();
    m_touch.tap(Point(60 + 200 - 12, 140 + 200 - 16));  // the close button
    m_touch.tap(Point(10, 10));                         // outside: would auto close
    EXPECT_EQ(w->getParent(), ui());
    EXPECT_EQ(closed.calls, 0);
    indicator->close();
    frame();
    // Closing takes the window off its parent, which may hold the last reference; the extra one
    // keeps it alive for the getParent check.
    w->retain();
    m_touch.tap(Point(60 + 200 - 12, 140 + 200 - 16));
    EXPECT_EQ(w->getParent(), nullptr);
    w->release();
}

TEST_F(IndicatorTest, Widgets_IndicatorShowsCloseAndRestart) {
    // Two shows, one close: hidden.
    indicator->show();
    // Shows do not nest: there is no count to balance, and one close undoes both.
    indicator->show();
    indicator->close();
    EXPECT_FALSE(indicator->isShown());
    // An overlay still registered while hidden would go on claiming touches with nothing on screen
    // to explain it.
    EXPECT_FALSE(scene2d::TouchDispatcher::getInstance()->isRegistered(indicator));
    indicator->close();  // hidden already: nothing

    // A show 20 s after the first restarts the time-out: up until 50 s.
    indicator->show();
    run(20);
    indicator->show();
    // This reaches 49.5 s after the first show. Had the second show kept the first deadline, the
    // overlay would have gone at 30 s; the next second passes the new deadline at 50 s.
    run(29.5f);
    EXPECT_TRUE(indicator->isShown());
    run(1);
    EXPECT_FALSE(indicator->isShown());

    // Text: shown with a label; a later show without text takes it away.
    indicator->showWithText("Connecting");
    ASSERT_NE(indicator->getLabel(), nullptr);
    EXPECT_EQ(indicator->getLabel()->getParent(), indicator);
    EXPECT_STREQ(indicator->getLabel()->getText(), "Connecting");
    EXPECT_EQ(indicator->getLabel()->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(indicator->getLabel()->getPosition(), Point(160, 240));
    indicator->show();
    // The label object outlives its removal: it is detached from the overlay, yet getLabel still
    // returns it.
    EXPECT_EQ(indicator->getLabel()->getParent(), nullptr);
    indicator->showWithText("Again");
    // An empty text counts as no text, so it detaches the label just as show does.
    indicator->showWithText("");
    EXPECT_EQ(indicator->getLabel()->getParent(), nullptr);
    indicator->close();
}

TEST_F(IndicatorTest, Widgets_IndicatorInitOnceAndNoScene) {
    WyAnimation* spinner = indicator->getSpinner();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getGroupId(), 100);
    EXPECT_TRUE(spinner->isStarted());
    // A repeated init refuses and leaves the existing spinner in place, so calling it again cannot
    // swap the animation.
    EXPECT_FALSE(indicator->init());
    EXPECT_EQ(indicator->getSpinner(), spinner);
    EXPECT_EQ(indicator->getRuntimeClass(), &WyEngine::WyNode::classWyNode);

    // Without a running scene a show does nothing.
    scene2d::Director::getInstance()->resetForTest();
    // The overlay attaches itself to the running scene, and the reset has just taken that away.
    indicator->show();
    EXPECT_FALSE(indicator->isShown());
}

TEST_F(IndicatorTest, Widgets_IndicatorFollowsTheSceneAndSurvivesItsReplacement) {
    indicator->show();
    WyEngine::WyBaseScene* next = WyEngine::WyBaseScene::scene();
    scene2d::Director::getInstance()->replaceScene(next);
    // The frames let the director carry out the replacement; the old scene takes the shown state
    // with it, but not the singleton.
    frame();
    frame();
    EXPECT_EQ(WyActivityIndicator::getSingleton(), indicator);
    EXPECT_FALSE(indicator->isShown());
    indicator->show();
    EXPECT_EQ(indicator->getParent(), next);
    indicator->close();
}

// A purge while shown takes the indicator off its scene before letting go of it; the scene keeps
// running and a new indicator can be made.
TEST_F(IndicatorTest, Widgets_IndicatorPurgeLeavesTheSceneFirst) {
    indicator->showWithText("busy");
    // Counted with the overlay on the scene, so the purge has to bring the number down by exactly
    // one.
    const int childrenBefore = m_scene->getChildren()->count();
    WyActivityIndicator::purgeSingleton();
    EXPECT_EQ(WyActivityIndicator::_singleton, nullptr);
    EXPECT_EQ(m_scene->getChildren()->count(), childrenBefore - 1);
    // Runs past the 30 s time-out, where a timer left over from the purged indicator would still
    // fire.
    run(31);
    tapButton();
    EXPECT_EQ(clicks.calls, 1);
    WyActivityIndicator* again = WyActivityIndicator::getSingleton();
    // True here shows that this is a fresh object, since an initialised one would refuse.
    EXPECT_TRUE(again->init());
    again->show();
    tapButton();
    EXPECT_EQ(clicks.calls, 1);
    again->close();
}

// Without its spinner the indicator's init fails and leaves the colour unset; shown meanwhile it is
// a clear overlay that still claims every touch, and a later init, with the spinner there, works.
TEST_F(WidgetsTest, Widgets_IndicatorInitRetriesWithoutItsSpinner) {
    // This test uses the plain fixture, because the indicator fixture would already have
    // initialised the singleton with its spinner.
    Recorder clicks("click");
    WyButton* button = WyButton::button();
    button->setBackgroundImage(res("img/btn_normal.png").c_str());
    button->setPosition(Point(100, 200));
    button->setSelectorOnButtonClicked(&clicks, S2D_NODEFN(Recorder::onNode));
    ui()->addChild(button);

    const std::string empty = m_harness.tempRoot() + "empty/";
    std::filesystem::create_directories(empty);
    // All three roots point at an empty folder, so the spinner's files cannot be found. The button
    // loaded its picture before this.
    WyPath::getInstance()->setRoots(empty.c_str(), empty.c_str(), empty.c_str());
    WyActivityIndicator* indicator = WyActivityIndicator::getSingleton();
    EXPECT_FALSE(indicator->init());
    EXPECT_EQ(indicator->getSpinner(), nullptr);
    EXPECT_EQ(indicator->getBackgroundColor().a, 0);
    indicator->show();
    frame();
    m_touch.tap(Point(150, 210));
    EXPECT_EQ(clicks.calls, 0);
    indicator->close();

    const std::string tmp = m_harness.tempRoot();
    WyPath::getInstance()->setRoots(resourceRoot().c_str(), (tmp + "upd/").c_str(), (tmp + "data/").c_str());
    // The factory is reset after the roots are restored and before the retry, so that what it held
    // from the failed attempt cannot decide the result.
    WyAnimationFactory::getInstance()->resetForTest();
    ASSERT_TRUE(indicator->init());
    EXPECT_NE(indicator->getSpinner(), nullptr);
    EXPECT_EQ(indicator->getBackgroundColor(), scene2d::Color4B(0, 0, 0, 100));
    EXPECT_EQ(indicator->getContentSize(), scene2d::Director::getInstance()->getWindowSize());
    EXPECT_FALSE(indicator->init());
    frame();
    m_touch.tap(Point(150, 210));
    // The successful init sets the overlay up without showing it, so the tap goes through.
    EXPECT_EQ(clicks.calls, 1);
}

TEST_F(WidgetsTest, Widgets_MessageBoxClosesAfterItsDelay) {
    Recorder closed("closed");
    WyMessageBox* box = WyMessageBox::boxWithContent("Saved");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getRuntimeClass(), &WyMessageBox::classWyMessageBox);
    EXPECT_TRUE(box->isKindOfClass(&WyWindow::classWyWindow));
    EXPECT_EQ(box->getContentSize(), Size(200, 160));
    EXPECT_EQ(box->getPosition(), Point(160, 240));
    EXPECT_EQ(box->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(box->getBackgroundColor(), scene2d::Color4B(0, 0, 0, 160));
    ASSERT_NE(box->getTextArea(), nullptr);
    EXPECT_STREQ(box->getTextArea()->getText(), "Saved");
    EXPECT_EQ(box->getTextArea()->getPosition(), Point(100, 64));
    EXPECT_EQ(box->getTextAreaSize(), Size(184, 120));
    box->setSelectorOnClose(&closed, S2D_NODEFN(Recorder::onNode));
    box->setCloseAfterDelay(3);
    ui()->addChild(box);
    run(2.9f);
    EXPECT_EQ(box->getParent(), ui());
    // 2.9 s and 0.2 s make 3.1 s, just past the delay of 3 s.
    run(0.2f);
    EXPECT_EQ(ui()->getChildren()->count(), 0);
    EXPECT_EQ(closed.calls, 1);
    // A delay that stayed scheduled after the close would give a second notice here.
    run(5);
    EXPECT_EQ(closed.calls, 1);
}

TEST_F(WidgetsTest, Widgets_MessageBoxTouchOutsideClosesAtOnce) {
    Recorder closed("closed");
    WyMessageBox* box = WyMessageBox::boxWithContent("Hello");
    box->setSelectorOnClose(&closed, S2D_NODEFN(Recorder::onNode));
    // Keeps the box readable after the close has removed it from its parent.
    box->retain();
    box->setCloseAfterDelay(3);
    ui()->addChild(box);
    run(1);
    // Centred on (160, 240) with a size of 200 x 160, the box covers x 60..260 and y 160..320.
    m_touch.tap(Point(160, 240));  // inside: stays
    EXPECT_EQ(box->getParent(), ui());
    m_touch.tap(Point(10, 10));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(closed.calls, 1);
    // The delay set above would come due 3 s after the start; closing by touch has to cancel it,
    // or the notice would be counted twice.
    run(5);
    EXPECT_EQ(closed.calls, 1);
    box->release();

    WyMessageBox* sized = new WyMessageBox();
    sized->autorelease();
    ASSERT_TRUE(sized->initWithWidthHeight(100, 60));
    EXPECT_EQ(sized->getTextAreaSize(), Size(100, 60));
    // The given size goes to the text area, whose position here is (100, 80) and not the (100, 64)
    // of boxWithContent.
    EXPECT_EQ(sized->getTextArea()->getPosition(), Point(100, 80));
}
