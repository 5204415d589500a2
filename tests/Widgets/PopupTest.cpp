// The pop-ups driven as a player drives them: taps through the real touch dispatcher, the clock
// moved by hand. The tip's button grid and its reports, the string list's grid and its order of
// reports, the rising label's steps, and the shell helpers that put them on the scene.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "WidgetsTestSupport.h"
#include "World/ConfirmationEditUI.h"
#include "World/FlyLabel.h"
#include "World/Hero.h"
#include "World/StringList.h"
#include "World/TextParser.h"
#include "World/TipWindow.h"
#include "World/WyMsgRecive.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Scene.h"
#include "scene2d/TextInput.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::RecordingScriptEngine;
using scene2d::Size;
using WyEngine::WyButton;
using WyEngine::WyNode;

namespace {

// Journals "list <index> <text>".
class ListListener : public StringListDelegate {
public:
    // Drives tips, string lists, the rising label and the edit dialog, and compares what they
    // report as lines in one shared journal, written by delegates, the recorder and the script
    // hook, so the order of reports is tested too. The fixture's frame makes one design unit 1.5
    // points wide and 2 points high: getNodePostion and getNodeContentSize give design units,
    // while getPosition, getContentSize and touches use points. A pop-up that closes leaves its
    // parent, so a test that looks at it afterwards holds a RefPtr to it.
    void onStringListSelected(StringList* list, int index, const char* text) override {
        journal().push_back("list " + std::to_string(index) + " " + text);
        lists.push_back(list);
    }
    // Plain pointers, used only to compare identity; they do not keep a list alive.
    std::vector<StringList*> lists;
};

// Journals the guide pointer calls.
class GuideHero : public Hero {
public:
    // A null node is written as -1, so "guide 1 0 ''" reads as side 1, a node tagged 0 and an
    // empty text.
    void showGuide(int side, scene2d::Node* node, const char* text) override {
        journal().push_back("guide " + std::to_string(side) + " " + std::to_string(node ? node->getTag() : -1) + " '" +
                            text + "'");
    }
    void delGuide() override { journal().push_back("delGuide"); }
};

std::vector<WyString> titles(std::initializer_list<const char*> texts) {
    std::vector<WyString> out;
    for (const char* t : texts) out.emplace_back(t);
    return out;
}

// The window's centre of a node in world points.
Point centreOf(scene2d::Node* node) {
    // Content sizes are already in points, the unit toWorld and the touches work in, so no design
    // scale is applied here.
    const Size& s = node->getContentSize();
    return node->toWorld(Point(s.width / 2, s.height / 2));
}

// The buttons among a node's children, by tag.
std::vector<WyButton*> buttonsOf(WyNode* node, int count) {
    std::vector<WyButton*> out;
    // The result has `count` entries even when buttons are missing: a tag that is absent or
    // belongs to something other than a button gives null. Callers check an entry before using it.
    for (int i = 0; i < count; ++i) out.push_back(dynamic_cast<WyButton*>(node->getChildByTag(i)));
    return out;
}

// A 480 x 960 frame at content scale 1: the design scale is (1.5, 2), so design units and points
// differ in both directions and differently.
class PopupTest : public ::testing::Test {
public:
    PopupTest() : m_harness(options()) {}

    void SetUp() override {
        resetGame();
        // A value of -1 means no tutorial step is active. It is a global, so it is set before each
        // test and put back afterwards.
        WyMsgRecive::guideValue = -1;
        useResourceTree(m_harness.tempRoot());
        // Stops with a clear message when the pictures were not built, before null pop-ups fail in
        // less obvious ways.
        ASSERT_TRUE(std::filesystem::exists(res("kernal/frame.png"))) << "resource tree not built";
        m_scene = WyEngine::WyBaseScene::scene();
        ASSERT_NE(m_scene, nullptr);
        scene2d::Director::getInstance()->runScene(m_scene);
        frame();
        // 480 / 320 = 1.5 and 960 / 480 = 2. The tests' numbers depend on these two factors, so a
        // different scale ends the set-up here.
        ASSERT_FLOAT_EQ(getUIScale().x, 1.5f);
        ASSERT_FLOAT_EQ(getUIScale().y, 2.0f);
        scripts()->setOnCall([](const RecordingScriptEngine::Call& call) {
            if (call.kind != RecordingScriptEngine::Call::Handler) return;
            std::string line = "script " + std::to_string(call.handler);
            for (int v : call.ints) line += " " + std::to_string(v);
            // The quotes separate a call with an empty text, which ends in '', from a call that
            // passed no text.
            if (call.hasText) line += " '" + call.text + "'";
            journal().push_back(line);
        });
    }
    void TearDown() override {
        WyMsgRecive::guideValue = -1;
        // Drops the hero a test may have put in, so the next test does not meet it.
        Hero::replaceSingleton(nullptr);
        resetGame();
    }

    // Static because the constructor calls it to build the harness, before the other members
    // exist.
    static scene2d::test::Harness::Options options() {
        scene2d::test::Harness::Options o;
        o.frameWidth = 480;
        o.frameHeight = 960;
        o.recordingScripts = true;
        return o;
    }

    WyNode* ui() const { return m_scene->getUINode(); }
    scene2d::RecordingScriptEngine* scripts() const { return m_harness.scripts(); }
    // A tick of zero runs a frame without moving the clock, so timed steps and animations do not
    // advance.
    static void frame() { scene2d::test::tick(0); }
    void tap(const Point& p) {
        // A frame runs first, so that nodes added, moved or hidden since the last one are in their
        // new state when the touch arrives.
        frame();
        m_touch.began(1, p);
        m_touch.ended(1, p);
    }

    // A tip on the UI node with `count` buttons reporting to `m_recorder`.
    TipWindow* tipWithButtons(int count) {
        TipWindow* tip = TipWindow::newWindow();
        if (!tip) return nullptr;
        std::vector<WyString> names;
        for (int i = 0; i < count; ++i) names.emplace_back(("b" + std::to_string(i)).c_str());
        // The buttons are made before the tip is on the stage, the order in which the tests expect
        // it to work.
        tip->setBtnList(names, count);
        tip->setReturnSelector(&m_recorder, S2D_NODEFN(Recorder::onNode));
        // Tag 512 marks a tip that has not reported yet; by the time it reports, the tag is the
        // chosen button or 1024.
        ui()->addChild(tip, 5, 512);
        frame();
        return tip;
    }

    // Declared first so it outlives the harness: a tip still on the stage reports to it when the
    // harness takes the scene down.
    Recorder m_recorder{"tip"};
    scene2d::test::Harness m_harness;
    // Declared after the harness and so destroyed before it.
    scene2d::test::TouchInjector m_touch;
    // Not owned: the director runs the scene, and one test replaces it and sets this pointer anew.
    WyEngine::WyBaseScene* m_scene = nullptr;
};

}  // namespace

TEST_F(PopupTest, Popup_TipIsAFramedBoxInTheMiddle) {
    TipWindow* tip = TipWindow::newWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(tip->getFrame(), nullptr);
    EXPECT_TRUE(tip->getFrameVisibled());
    EXPECT_TRUE(tip->getIsTouchEnabled());
    EXPECT_EQ(getNodeContentSize(tip), Size(130, 140));
    // The same size in points: 130 * 1.5 = 195 and 140 * 2 = 280.
    EXPECT_EQ(tip->getContentSize(), Size(195, 280));
    EXPECT_EQ(tip->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(tip->getPosition(), Point(240, 480));
    // The offset is the height reserved for buttons below the message, and is 0 until there are
    // some.
    EXPECT_EQ(tip->getContentOffset(), 0);
    EXPECT_FALSE(tip->isOutSpaceClose());
}

TEST_F(PopupTest, Popup_TipButtonGridFromTheTopRowDown) {
    // Button height in design units: the 24-pixel image at a design scale of 2.
    const float h = 12;
    struct Case {
        int count;
        int rows;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{5, 3}, Case{6, 3}}) {
        SCOPED_TRACE(c.count);
        TipWindow* tip = tipWithButtons(c.count);
        ASSERT_NE(tip, nullptr);
        // Each row takes the button height plus a gap of 2, and 10 is added once below them: three
        // rows give 3 * 14 + 10 = 52. The tip grows by the same amount.
        const int offset = static_cast<int>(c.rows * (h + 2) + 10);
        EXPECT_EQ(tip->getContentOffset(), offset);
        EXPECT_EQ(getNodeContentSize(tip), Size(130, 140 + offset));
        const std::vector<WyButton*> buttons = buttonsOf(tip, c.count);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(buttons[i], nullptr);
            EXPECT_EQ(getNodeContentSize(buttons[i]).height, h);
            // Rows are counted from the bottom, so the first pair gets the highest number. With
            // five buttons, button 0 is in row 3 with its top at 52, and button 4 is in row 1 with
            // its top at 24.
            const int row = c.rows - i / 2;  // the top row is the highest
            const bool left = i % 2 == 0;
            // Left buttons hang from their top-left corner at x 10, right ones from their
            // top-right corner at 120, which is 10 short of the tip's 130. The button width
            // therefore does not enter the expected positions.
            EXPECT_EQ(buttons[i]->getAnchorPoint(), left ? Point(0, 1) : Point(1, 1));
            EXPECT_EQ(getNodePostion(buttons[i]), Point(left ? 10 : 120, row * (h + 2) + 10));
            EXPECT_NE(buttons[i]->getTitleTile(), nullptr);
        }
        EXPECT_EQ(tip->getChildByTag(c.count), nullptr);
        // Removed so that the next round's tip does not share the UI node and tag 512 with this
        // one. The removal also reports a close, which this test does not read.
        tip->removeFromParentAndCleanup(true);
    }
}

TEST_F(PopupTest, Popup_TipOfFiveButtonsHasThreeRowsAndALoneLastButton) {
    TipWindow* tip = tipWithButtons(5);
    ASSERT_NE(tip, nullptr);
    const std::vector<WyButton*> b = buttonsOf(tip, 5);
    // The lambda below reads through these pointers, so a missing button has to end the test
    // first.
    for (WyButton* button : b) ASSERT_NE(button, nullptr);
    const auto y = [&](int i) { return getNodePostion(b[i]).y; };
    EXPECT_EQ(y(0), y(1));
    EXPECT_EQ(y(2), y(3));
    EXPECT_EQ(y(0) - y(2), 14);
    EXPECT_EQ(y(2) - y(4), 14);
    // A lone last button keeps the left column and is not centred.
    EXPECT_EQ(getNodePostion(b[4]).x, 10);
    // The lowest button's bottom edge stands 12 units above the tip's bottom.
    EXPECT_EQ(y(4) - 12, 12);
    EXPECT_EQ(tip->getContentOffset(), 3 * (12 + 2) + 10);
}

TEST_F(PopupTest, Popup_TipMessageSitsAboveTheButtons) {
    TipWindow* tip = TipWindow::newWindow();
    ASSERT_NE(tip, nullptr);
    tip->setContent("first");
    WyEngine::WyTextBox* box = tip->getTextBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), tip);
    // The message is as wide as the tip less 10 on each side.
    EXPECT_EQ(getNodeContentSize(box), Size(110, 120));
    EXPECT_EQ(getNodePostion(box), Point(10, 0));
    EXPECT_FALSE(box->getScrollHorizontal());
    // Tips share the single text parser, which turns markup in the message into coloured runs.
    EXPECT_EQ(box->getParserDelegate(), TextParser::getSingleton());
    EXPECT_STREQ(box->getText(), "first");
    ASSERT_NE(box->getTextControl(), nullptr);
    EXPECT_STREQ(box->getTextControl()->getFontName(), "Arial");
    // Buttons added later push the message up by their height; a second text replaces the first.
    tip->setBtnList(titles({"a", "b", "c"}), 3);
    EXPECT_EQ(getNodePostion(box), Point(10, tip->getContentOffset()));
    // Three buttons need two rows, so the message moved from y 0 to 38.
    EXPECT_EQ(tip->getContentOffset(), 2 * 14 + 10);
    tip->setContent("second");
    // The same box is reused. A second one would draw both messages over each other.
    EXPECT_EQ(tip->getTextBox(), box);
    EXPECT_STREQ(box->getText(), "second");
    // A message set after the buttons starts above them.
    TipWindow* later = TipWindow::newWindow();
    ASSERT_NE(later, nullptr);
    later->setBtnList(titles({"a"}), 1);
    later->setContent("x");
    ASSERT_NE(later->getTextBox(), nullptr);
    EXPECT_EQ(getNodePostion(later->getTextBox()), Point(10, 14 + 10));
}

TEST_F(PopupTest, Popup_TipButtonListReadsOnlyTheTitlesItHas) {
    struct Case {
        int titles;
        int count;
        int made;
    };
    // The smaller of the two numbers decides: 7 requested with 3 titles makes 3, and 2 requested
    // makes 2. A zero or negative count makes none.
    for (const Case c : {Case{3, 7, 3}, Case{3, 2, 2}, Case{0, 4, 0}, Case{3, 0, 0}, Case{3, -1, 0}}) {
        SCOPED_TRACE(std::to_string(c.titles) + " titles, count " + std::to_string(c.count));
        TipWindow* tip = TipWindow::newWindow();
        ASSERT_NE(tip, nullptr);
        std::vector<WyString> names;
        for (int i = 0; i < c.titles; ++i) names.emplace_back("t");
        tip->setBtnList(names, c.count);
        int buttons = 0;
        for (int i = 0; i < 8; ++i) buttons += tip->getChildByTag(i) != nullptr;
        EXPECT_EQ(buttons, c.made);
        // Without buttons not even the 10 units of padding may be added, so the tip keeps its
        // first size.
        if (c.made == 0) {
            EXPECT_EQ(tip->getContentOffset(), 0);
            EXPECT_EQ(getNodeContentSize(tip), Size(130, 140));
        }
    }
}

TEST_F(PopupTest, Popup_TipNeedsItsFrameAndButtonImages) {
    // A resource tree with only the frame: the tip is made, its buttons are not.
    const std::string root = m_harness.tempRoot() + "bare/";
    std::filesystem::create_directories(root + "kernal");
    // The frame takes two files, the picture and its text description; the last step removes only
    // the second.
    std::filesystem::copy_file(res("kernal/frame.png"), root + "kernal/frame.png");
    std::filesystem::copy_file(res("kernal/frame.txt"), root + "kernal/frame.txt");
    WyPath::getInstance()->setRoots(root.c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                    (m_harness.tempRoot() + "data/").c_str());
    TipWindow* tip = TipWindow::newWindow();
    ASSERT_NE(tip, nullptr);
    tip->setBtnList(titles({"a", "b"}), 2);
    EXPECT_EQ(tip->getChildByTag(0), nullptr);
    // Missing button pictures must not leave an empty gap, so no height is reserved.
    EXPECT_EQ(tip->getContentOffset(), 0);
    // Without the frame description there is no tip.
    std::filesystem::remove(root + "kernal/frame.txt");
    EXPECT_EQ(TipWindow::newWindow(), nullptr);
}

TEST_F(PopupTest, Popup_TipChoiceSetsTheTagBeforeTheSelectorThenCloses) {
    TipWindow* tip = tipWithButtons(5);
    ASSERT_NE(tip, nullptr);
    tip->luaSetReturnSelector(41);
    // Closing takes the tip off its parent, which could free it. This reference keeps it valid for
    // the checks after the tap.
    scene2d::RefPtr<TipWindow> hold(tip);
    tap(centreOf(tip->getChildByTag(2)));
    // "tip 2": the selector saw the tip already tagged with the choice; the script handler runs
    // without arguments on the close that follows, and the selector is not called again.
    EXPECT_EQ(journal(), (std::vector<std::string>{"tip 2", "script 41"}));
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_EQ(ui()->getChildByTag(512), nullptr);
    // The tag was 512 while the tip was open, and the choice has replaced it for good.
    EXPECT_EQ(tip->getTag(), 2);
    // The handler stays set after the close.
    EXPECT_EQ(tip->getReturnHandler(), 41);
}

TEST_F(PopupTest, Popup_TipClosedWithoutChoiceReports1024) {
    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas cannot capture anything; the fixture and the
        // tip are passed in instead.
        void (*close)(PopupTest&, TipWindow*);
    };
    const Case cases[] = {
        {"touch outside", [](PopupTest& t, TipWindow*) { t.tap(Point(5, 5)); }},
        {"removed by its owner", [](PopupTest&, TipWindow* tip) { tip->removeFromParentAndCleanup(true); }},
        {"scene replaced",
         [](PopupTest&, TipWindow*) {
             // The old scene goes only when the next frame runs, so the frame has to follow before
             // the journal is read.
             scene2d::Director::getInstance()->replaceScene(scene2d::Scene::create());
             PopupTest::frame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        journal().clear();
        // The "scene replaced" case leaves a plain scene running. A case that comes after it needs
        // a base scene again, because the tip is added to its UI node.
        if (!WyEngine::WyBaseScene::getRunningScene()) {
            m_scene = WyEngine::WyBaseScene::scene();
            scene2d::Director::getInstance()->replaceScene(m_scene);
            frame();
        }
        TipWindow* tip = tipWithButtons(2);
        ASSERT_NE(tip, nullptr);
        // Only the outside touch depends on this; the other two ways of closing report with or
        // without it.
        tip->setOutSpaceClose(true);
        tip->luaSetReturnSelector(43);
        c.close(*this, tip);
        // 1024 stands for no choice. The exact comparison also shows that the selector and the
        // handler each ran once.
        EXPECT_EQ(journal(), (std::vector<std::string>{"tip 1024", "script 43"}));
    }
}

TEST_F(PopupTest, Popup_TipTakesEveryTouchAndStaysWithoutOutSpaceClose) {
    TipWindow* tip = tipWithButtons(2);
    ASSERT_NE(tip, nullptr);
    // The probe counts the touches that get past the tip.
    TouchProbe probe;
    frame();
    // Inside, away from the buttons; then outside with out-space close off.
    const Point inside = tip->toWorld(Point(20, tip->getContentSize().height - 20));
    for (const Point& p : {inside, Point(5, 5)}) {
        m_touch.began(1, p);
        m_touch.moved(1, Point(p.x + 3, p.y));
        // One finger is cancelled and a second one ends normally, so both ways a touch can finish
        // are covered at each point.
        m_touch.cancelled(1, Point(p.x + 3, p.y));
        m_touch.began(2, p);
        m_touch.ended(2, p);
        frame();
    }
    // One sum covers all four phases: a single event that slipped through would make it non-zero.
    EXPECT_EQ(probe.began + probe.moved + probe.ended + probe.cancelled, 0);
    EXPECT_EQ(tip->getParent(), ui());
    EXPECT_TRUE(journal().empty());
    // Hidden, it lets touches through.
    tip->setIsVisible(false);
    frame();
    tap(Point(5, 5));
    EXPECT_EQ(probe.began, 1);
    EXPECT_EQ(probe.ended, 1);
}

TEST_F(PopupTest, Popup_TipHeldDownIsNeverPickedUp) {
    TipWindow* tip = tipWithButtons(2);
    ASSERT_NE(tip, nullptr);
    tip->setOutSpaceClose(true);
    const Point inside = tip->toWorld(Point(20, tip->getContentSize().height - 20));
    m_touch.began(1, inside);
    // A hold of a second and a half in steps of a 60th, so that anything waiting for a long press
    // gets many frames in which to act.
    scene2d::test::advance(1.5f, 1.0f / 60);
    m_touch.ended(1, inside);
    frame();
    // A drag node would have been lifted onto the UI node under another tag, reporting a close.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(tip->getParent(), ui());
    EXPECT_EQ(tip->getTag(), 512);
    EXPECT_EQ(tip->getScale(), 1.0f);
    EXPECT_FALSE(tip->isDragging());
    EXPECT_FALSE(tip->isPressed());
}

TEST_F(PopupTest, Popup_ShowTipReplacesTheTipOnTop) {
    TipWindow* first = showTip("one", titles({"a", "b", "c"}), 2, &m_recorder, S2D_NODEFN(Recorder::onNode));
    ASSERT_NE(first, nullptr);
    scene2d::RefPtr<TipWindow> hold(first);
    EXPECT_EQ(first->getParent(), ui());
    EXPECT_EQ(first->getTag(), kTipTag);
    // The largest 32-bit signed value, so no sibling can have a higher z-order.
    EXPECT_EQ(first->getZOrder(), 2147483647);
    EXPECT_TRUE(first->isOutSpaceClose());
    EXPECT_NE(first->getChildByTag(1), nullptr);
    EXPECT_EQ(first->getChildByTag(2), nullptr);
    // A tip already standing under the same tag is closed first, which is where its 1024 report
    // comes from. The count of 5 is cut to the single title.
    TipWindow* second = showTip("two", titles({"x"}), 5, &m_recorder, S2D_NODEFN(Recorder::onNode));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(journal(), (std::vector<std::string>{"tip 1024"}));
    EXPECT_EQ(ui()->getChildByTag(kTipTag), second);
    EXPECT_NE(second->getChildByTag(0), nullptr);
    EXPECT_EQ(second->getChildByTag(1), nullptr);
}

TEST_F(PopupTest, Popup_StringListGridFillsRowsFromTheTop) {
    // The 80 x 30 entry image in design units.
    const float w = 80 / 1.5f, h = 15;
    struct Case {
        int entries;
        int columns;
        int rows;
    };
    for (const Case c : {Case{5, 2, 3}, Case{1, 1, 1}, Case{6, 3, 2}, Case{2, 4, 1}, Case{0, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.entries) + " in " + std::to_string(c.columns));
        StringList* list = StringList::getStringListWindow();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getAnchorPoint(), Point(0.5f, 0.5f));
        EXPECT_EQ(list->getPosition(), Point(240, 480));
        EXPECT_EQ(list->getBackgroundColor(), scene2d::Color4B(49, 53, 57, 80));
        std::vector<WyString> items;
        for (int i = 0; i < c.entries; ++i) items.emplace_back(("e" + std::to_string(i)).c_str());
        list->createMenu(items, c.columns, "pick");
        const float height = c.rows * h;
        const Size size = getNodeContentSize(list);
        // The width follows the number of columns, filled or not, plus 4 on each side: two entries
        // in four columns still give a list four entries wide.
        EXPECT_NEAR(size.width, w * c.columns + 8, 1e-3);
        // The rows get 35 units on top of their own height for the title and the margins: three
        // rows give 45 + 35 = 80. A list without entries is 35 high.
        EXPECT_NEAR(size.height, height + 35, 1e-3);
        EXPECT_NE(list->getTitle(), nullptr);
        for (int i = 0; i < c.entries; ++i) {
            SCOPED_TRACE(i);
            auto* entry = dynamic_cast<WyButton*>(list->getChildByTag(i));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->getAnchorPoint(), Point(0, 0));
            const Point at = getNodePostion(entry);
            EXPECT_NEAR(at.x, (i % c.columns) * w + 4, 1e-3);
            // Entries fill a row from the left and go down from the top. Entry 4 of five in two
            // columns is in the third row: 45 - 3 * 15 + 5 = 5. Entry 0 is at 45 - 15 + 5 = 35.
            EXPECT_NEAR(at.y, height - (i / c.columns + 1) * h + 5, 1e-3);
            auto* label = dynamic_cast<WyEngine::WyLabel*>(entry->getChildByTag(StringList::kEntryLabelTag));
            ASSERT_NE(label, nullptr);
            EXPECT_STREQ(label->getText(), ("e" + std::to_string(i)).c_str());
            EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
            EXPECT_EQ(label->getPosition(),
                      Point(entry->getContentSize().width / 2, entry->getContentSize().height / 2));
            EXPECT_EQ(label->getFontSize(), 18);  // device type 6 keeps sizes
        }
        EXPECT_EQ(list->getChildByTag(c.entries), nullptr);
    }
    // Five in two columns: entry 4 alone at the left of the bottom row.
    StringList* list = StringList::getStringListWindow();
    ASSERT_NE(list, nullptr);
    list->createMenu(titles({"a", "b", "c", "d", "e"}), 2, "t");
    EXPECT_EQ(getNodePostion(list->getChildByTag(4)).x, 4);
    EXPECT_EQ(getNodePostion(list->getChildByTag(4)).y, 5);
    EXPECT_EQ(getNodePostion(list->getChildByTag(0)).y, 35);
}

TEST_F(PopupTest, Popup_StringListWithoutColumnsOrImagesHasNoEntries) {
    StringList* list = StringList::getStringListWindow();
    ASSERT_NE(list, nullptr);
    const Size before = list->getContentSize();
    // The column count divides the entry index, so 0 has to be turned away before the grid is
    // worked out. The list then stays as it was, size included.
    list->createMenu(titles({"a", "b"}), 0, "t");
    EXPECT_EQ(list->getChildByTag(0), nullptr);
    EXPECT_EQ(list->getContentSize(), before);
    // The window images stay; the entry images are gone.
    const std::string root = m_harness.tempRoot() + "bare/";
    std::filesystem::create_directories(root);
    // Only this folder is copied. The entry pictures lie elsewhere, so the window can be built but
    // its entries cannot.
    std::filesystem::copy(res("kernal"), root + "kernal");
    WyPath::getInstance()->setRoots(root.c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                    (m_harness.tempRoot() + "data/").c_str());
    StringList* bare = StringList::getStringListWindow();
    ASSERT_NE(bare, nullptr);
    bare->createMenu(titles({"a", "b"}), 2, "t");
    EXPECT_EQ(bare->getChildByTag(0), nullptr);
}

TEST_F(PopupTest, Popup_StringListTellsTheDelegateThenTheScriptThenCloses) {
    ListListener listener;
    StringList* list = StringList::getStringListWindow();
    ASSERT_NE(list, nullptr);
    list->createMenu(titles({"View", "Choose", "Drop"}), 2, "menu");
    list->setDelegate(&listener);
    list->setData(77);
    // The list keeps its own copy: the caller's buffer is gone by the time of the choice.
    {
        std::string text = "the string";
        list->setString(text.c_str());
        // Overwriting the buffer before it is released makes the test certain: a list that kept
        // the pointer could otherwise still find the old text there.
        std::memset(text.data(), 'x', text.size());
    }
    list->luasetStringListSelector(51);
    ui()->addChild(list);
    scene2d::RefPtr<StringList> hold(list);
    tap(centreOf(list->getChildByTag(2)));
    // The script gets the index, the data number and the string given to the list, while the
    // delegate gets the index and the entry's own text.
    EXPECT_EQ(journal(), (std::vector<std::string>{"list 2 Drop", "script 51 2 77 'the string'"}));
    ASSERT_EQ(listener.lists.size(), 1u);
    EXPECT_EQ(listener.lists[0], list);
    EXPECT_EQ(list->getParent(), nullptr);
}

TEST_F(PopupTest, Popup_StringListThatTheDelegateClosesStillReports) {
    // A delegate that closes the list itself: the script still hears the choice once.
    struct Closer : StringListDelegate {
        void onStringListSelected(StringList* list, int index, const char*) override {
            journal().push_back("closer " + std::to_string(index));
            // This removes the list in the middle of its own report. The call to the script must
            // still follow, and the list's own close afterwards must not report again.
            list->removeFromParentAndCleanup(true);
        }
    } closer;
    StringList* list = createStringList("a-b", 1, "t", 5, nullptr);
    ASSERT_NE(list, nullptr);
    scene2d::RefPtr<StringList> hold(list);
    list->setDelegate(&closer);
    list->luasetStringListSelector(52);
    tap(centreOf(list->getChildByTag(1)));
    // The null string given at creation reaches the script as an empty one.
    EXPECT_EQ(journal(), (std::vector<std::string>{"closer 1", "script 52 1 5 ''"}));
    EXPECT_EQ(list->getParent(), nullptr);
}

TEST_F(PopupTest, Popup_StringListPointsAtItsFirstEntryDuringTheTutorial) {
    struct Case {
        int step;
        bool guided;
    };
    for (const Case c : {Case{100, true}, Case{3, true}, Case{-1, false}, Case{4, false}}) {
        SCOPED_TRACE(c.step);
        Hero::replaceSingleton(new GuideHero());
        journal().clear();
        // Set before the list is created, because the guide appears during creation; changing it
        // later would come too late.
        WyMsgRecive::guideValue = c.step;
        ListListener listener;
        createStringList(titles({"a", "b"}), 2, "t", &listener);
        StringList* list = nullptr;
        // This form of the helper returns nothing, so the list is looked up among the UI node's
        // children. The earlier rounds' lists closed with their tap, so one is left.
        for (scene2d::Node* child : *ui()->getChildren())
            if (auto* l = dynamic_cast<StringList*>(child)) list = l;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getDelegate(), &listener);
        tap(centreOf(list->getChildByTag(1)));
        if (c.guided) {
            // The pointer goes to the first entry, tagged 0, although the tap takes the second.
            // The guide is removed and the step reset before the owner hears the choice.
            EXPECT_EQ(journal(), (std::vector<std::string>{"guide 1 0 ''", "delGuide", "list 1 b"}));
            EXPECT_EQ(WyMsgRecive::guideValue, -1);
        } else {
            EXPECT_EQ(journal(), (std::vector<std::string>{"list 1 b"}));
            // A step that the list does not handle stays as it was, for whichever window does.
            EXPECT_EQ(WyMsgRecive::guideValue, c.step);
        }
    }
}

TEST_F(PopupTest, Popup_CreateStringListHelpers) {
    ListListener listener;
    // Nothing for an empty list or no columns.
    createStringList(std::vector<WyString>(), 2, "t", &listener);
    createStringList(titles({"a"}), 0, "t", &listener);
    EXPECT_EQ(createStringList("a-b", 0, "t", 1, "s"), nullptr);
    // The three refused calls must leave nothing behind on the UI node.
    EXPECT_EQ(ui()->getChildren()->count(), 0);
    // The text form splits at "-" and keeps the data and the string.
    StringList* list = createStringList("View-Choose-Drop", 3, "menu", 9, "str");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getParent(), ui());
    EXPECT_EQ(list->getData(), 9);
    EXPECT_STREQ(list->getString(), "str");
    for (int i = 0; i < 3; ++i) ASSERT_NE(list->getChildByTag(i), nullptr);
    EXPECT_EQ(list->getChildByTag(3), nullptr);
    auto* label = dynamic_cast<WyEngine::WyLabel*>(list->getChildByTag(1)->getChildByTag(1));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText(), "Choose");
}

TEST_F(PopupTest, Popup_FlyLabelRisesTenStepsThenGoes) {
    FlyLabel* label = FlyLabel::getFlyLabel("+25", scene2d::Color4B(255, 0, 0, 255));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), scene2d::Color4B(255, 0, 0, 255));
    EXPECT_STREQ(label->getFontName(), "Arial");
    EXPECT_EQ(label->getFontSize(), 15);
    ui()->addChild(label);
    // Placed in design units, so the climb below is 10 units a step, which is 20 points on this
    // frame.
    setNodePostion(label, 100, 200);
    scene2d::RefPtr<FlyLabel> hold(label);
    label->beginFly();
    // Restarting does not double the steps.
    label->beginFly();
    for (int step = 1; step <= 9; ++step) {
        // One step falls due every 0.1 s. The second beginFly must have replaced the first, or
        // each tick would raise the label by 20.
        scene2d::test::tick(0.1f);
        EXPECT_EQ(label->getRisenDistance(), step * 10);
        EXPECT_NEAR(getNodePostion(label).y, 200 + step * 10, 1e-3);
        EXPECT_NEAR(label->getPosition().y, (200 + step * 10) * 2, 1e-3);
        EXPECT_EQ(label->getParent(), ui());
    }
    scene2d::test::tick(0.1f);
    EXPECT_EQ(label->getParent(), nullptr);
    // The counter returns to 0 when the label goes, while its position stays where the tenth step
    // put it, at 200 + 10 * 10 = 300.
    EXPECT_EQ(label->getRisenDistance(), 0);
    EXPECT_NEAR(getNodePostion(label).y, 300, 1e-3);
    EXPECT_NEAR(getNodePostion(label).x, 100, 1e-3);
    // Nothing more runs once it is gone.
    scene2d::test::tick(0.5f);
    EXPECT_NEAR(getNodePostion(label).y, 300, 1e-3);
}

namespace {

// The arguments after the two texts make it a password field and set the most and the fewest
// characters, 20 and 1; the last two are the titles of the sure and return buttons.
ConfirmationEditUI* makeDialog() {
    return ConfirmationEditUI::getConfirmationEditUI("horn", "say something", true, 20, 1, "send it", "back");
}

}  // namespace

TEST_F(PopupTest, Popup_EditDialogLayout) {
    ConfirmationEditUI* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(getNodeContentSize(dialog), Size(250, 150));
    EXPECT_EQ(dialog->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(dialog->getPosition(), Point(240, 480));
    EXPECT_FALSE(dialog->getCloseButton()->getIsVisible());
    EXPECT_FALSE(dialog->isAutoCloseOnTouchSpace());
    EXPECT_EQ(dialog->getBackgroundColor(), scene2d::Color4B(0, 0, 0, 160));
    EXPECT_NE(dialog->getTitle(), nullptr);
    WyEngine::WyEdit* edit = dialog->getEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getParent(), dialog);
    EXPECT_EQ(edit->getAnchorPoint(), Point(0, 0));
    EXPECT_EQ(getNodeContentSize(edit), Size(150, 20));
    // The field is centred across the dialog: (250 - 150) / 2 = 50.
    EXPECT_EQ(getNodePostion(edit), Point(50, 80));
    EXPECT_TRUE(edit->getIsPasswordText());
    EXPECT_EQ(edit->getMaxCharCount(), 20u);
    EXPECT_EQ(edit->getMinCharCount(), 1u);
    EXPECT_TRUE(edit->getIsTouchEnabled());
    EXPECT_EQ(edit->getDelegate(), dialog);
    EXPECT_NE(edit->getPlaceHolderTexture(), nullptr);
    for (WyButton* b : {dialog->getSureButton(), dialog->getReturnButton()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getParent(), dialog);
        EXPECT_NE(b->getTitleTile(), nullptr);
        EXPECT_EQ(b->getTitleColor(), scene2d::Color4B(255, 255, 255, 255));
    }
    EXPECT_EQ(getNodePostion(dialog->getSureButton()), Point(10, 10));
    EXPECT_EQ(getNodePostion(dialog->getReturnButton()), Point(140, 10));
    // The placeholder is a separate picture and does not count as entered text.
    EXPECT_EQ(dialog->getText().length(), 0);
}

TEST_F(PopupTest, Popup_EditDialogRisesWhileItsFieldTakesInput) {
    ConfirmationEditUI* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->addToCurScene();
    ASSERT_EQ(dialog->getParent(), ui());
    tap(centreOf(dialog->getEdit()));
    ASSERT_TRUE(dialog->getEdit()->getIsInputing());
    // A look at the middle of the move: the dialog must be between its two places, which rules out
    // a jump.
    scene2d::test::advance(0.1f, 1.0f / 60);
    EXPECT_GT(dialog->getPosition().y, 480);
    EXPECT_LT(dialog->getPosition().y, 600);
    scene2d::test::advance(0.2f, 1.0f / 60);
    // The rise is 120 points, or 60 design units, and ends at a fixed place instead of adding up
    // over frames.
    EXPECT_EQ(dialog->getPosition(), Point(240, 600));
    // A touch on the dialog away from its field and buttons puts the keyboard away.
    tap(dialog->toWorld(Point(dialog->getContentSize().width - 5, 5)));
    EXPECT_FALSE(dialog->getEdit()->getIsInputing());
    EXPECT_EQ(scene2d::TextInput::getInstance()->current(), nullptr);
    scene2d::test::advance(0.3f, 1.0f / 60);
    // Losing the keyboard brings the dialog back to the centre, but does not close it.
    EXPECT_EQ(dialog->getPosition(), Point(240, 480));
    EXPECT_EQ(dialog->getParent(), ui());
}

TEST_F(PopupTest, Popup_EditDialogSureReportsThenCloses) {
    ConfirmationEditUI* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    scene2d::RefPtr<ConfirmationEditUI> hold(dialog);
    // Both the selector and the script pass this tag on, so 7 appears in both lines.
    dialog->setTag(7);
    dialog->setSureSelector(&m_recorder, S2D_NODEFN(Recorder::onNode));
    dialog->luaOnClickSure(61);
    dialog->addToCurScene();
    tap(centreOf(dialog->getEdit()));
    scene2d::test::typeText("hello");
    EXPECT_STREQ(dialog->getText().getData(), "hello");
    tap(centreOf(dialog->getSureButton()));
    // "tip" is only the recorder's name, shared with the tip tests; the sender is the dialog.
    // Neither report carries the text, so a listener reads it from the dialog while handling the
    // call.
    EXPECT_EQ(journal(), (std::vector<std::string>{"tip 7", "script 61 7"}));
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(PopupTest, Popup_EditDialogReturnOnlyCloses) {
    ConfirmationEditUI* dialog = makeDialog();
    ASSERT_NE(dialog, nullptr);
    scene2d::RefPtr<ConfirmationEditUI> hold(dialog);
    dialog->setSureSelector(&m_recorder, S2D_NODEFN(Recorder::onNode));
    dialog->luaOnClickSure(62);
    dialog->addToCurScene();
    // Outside the dialog nothing closes it.
    tap(Point(5, 5));
    EXPECT_EQ(dialog->getParent(), ui());
    tap(centreOf(dialog->getReturnButton()));
    // Both a selector and a handler were set, so an empty journal shows that returning tells
    // neither of them.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(PopupTest, Popup_EditDialogNeedsItsButtonImages) {
    const std::string root = m_harness.tempRoot() + "bare/";
    std::filesystem::create_directories(root);
    std::filesystem::copy(res("kernal"), root + "kernal");
    WyPath::getInstance()->setRoots(root.c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                    (m_harness.tempRoot() + "data/").c_str());
    // Without its button pictures the dialog is refused as a whole, whereas a tip is still made
    // and only lacks its buttons.
    EXPECT_EQ(makeDialog(), nullptr);
}

namespace {
class PopupScriptTest : public WidgetsScriptTest {};
}  // namespace

TEST_F(PopupScriptTest, Popup_StringListDrivenByAScript) {
    // The table `gone` has weak keys, so it does not keep the first handler alive. Once the second
    // handler replaces it and the garbage is collected, the entry must vanish; if it stays, the
    // list still holds the old function. The lists are left in globals so that the C++ side can
    // find and tap them.
    ASSERT_TRUE(script(R"(
        list = createStringList("View-Choose-Drop", 2, "menu", 7, "kept")
        assert(list)
        picked = {}
        gone = setmetatable({}, {__mode = "k"})
        local first = function() end
        gone[first] = true
        list:luasetStringListSelector(first)
        first = nil
        list:luasetStringListSelector(function(i, d, s) picked[#picked + 1] = {i, d, s} end)
        collectgarbage()
        collectgarbage()
        assert(next(gone) == nil, "the replaced handler is still held")
        -- Without the last two arguments the data is 0 and the string none.
        bare = createStringList("a", 1, "t")
        assert(bare)
        bare:luasetStringListSelector(function(i, d, s) picked[#picked + 1] = {i, d, s} end)
        -- A list the script makes and owns.
        local own = StringList:new_local()
        assert(own:init())
        assert(type(StringListDelegate.onStringListSelected) == "function")
    )"));
    auto* list = global<StringList>("list");
    auto* bare = global<StringList>("bare");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(bare, nullptr);
    // Both lists close during the loop but are used after that, so they are held here.
    scene2d::RefPtr<StringList> holdList(list), holdBare(bare);
    for (StringList* l : {list, bare}) {
        scene2d::Node* entry = l->getChildByTag(l == list ? 2 : 0);
        ASSERT_NE(entry, nullptr);
        scene2d::test::tick(0);
        // Both lists stand in the middle of the screen and overlap. Only the one about to be
        // tapped is visible, or the other could take its touch.
        bare->setIsVisible(l == bare);
        list->setIsVisible(l == list);
        scene2d::test::tick(0);
        const Size& s = entry->getContentSize();
        const Point p = entry->toWorld(Point(s.width / 2, s.height / 2));
        m_touch.began(1, p);
        m_touch.ended(1, p);
    }
    // The handlers append in tap order: entry 2 with data 7 and its string, then entry 0 with the
    // values of the omitted arguments, 0 and an empty string.
    EXPECT_TRUE(script(R"(
        assert(#picked == 2, #picked)
        assert(picked[1][1] == 2 and picked[1][2] == 7 and picked[1][3] == "kept")
        assert(picked[2][1] == 0 and picked[2][2] == 0 and picked[2][3] == "")
    )"));
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_EQ(bare->getParent(), nullptr);
}

namespace {

class PopupDrawingTest : public WidgetsTest {
protected:
    PopupDrawingTest() : WidgetsTest(true) {}
};

}  // namespace

// A tip of five buttons under a markup message drawn into a real frame and read back: the frame's
// edge, each button's picture where the grid puts it, nothing where a sixth button would stand, and
// the message's red and white runs above the buttons.
TEST_F(PopupDrawingTest, Popup_TipWithFiveButtonsDraws) {
    // No target and no selector: only the drawing matters here, and no choice is made.
    TipWindow* tip =
        showTip("*2DANGER*0 ahead, choose", titles({"one", "two", "three", "four", "five"}), 5, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    // Taken well outside the tip. The pictures may be translucent, so the expected colours are
    // worked out by blending over this one.
    const scene2d::Color4B background = glPixel(shot, 5, 5);
    // 130 x 228 points around the centre (160, 240): left edge 95, bottom 126.
    const Size size = tip->getContentSize();
    // Here the design scale is 1, so the 24-pixel button picture counts as 24 units and a row
    // takes 26: 140 + 78 + 10 = 228.
    ASSERT_EQ(size, Size(130, 140 + 3 * 26 + 10));
    const int left = 160 - 65, bottom = 240 - int(size.height) / 2;
    const scene2d::Color4B edge = over(filePixel(res("kernal/frame.png"), 2, 18), background);
    EXPECT_TRUE(nearColour(glPixel(shot, left + 2, bottom + int(size.height) / 2), edge));
    const scene2d::Color4B fill = over(filePixel(res("kernal/frame.png"), 18, 18), background);
    // Blended in drawing order: the button over the frame's inside, which is itself already
    // blended over the background.
    const scene2d::Color4B button = over(filePixel(res("img/btn0120.png"), 4, 20), fill);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Top-left anchored at x 10 (even) or top-right at 120 (odd), tops 88, 62 and 36 above the bottom.
        const int top = bottom + 88 - (i / 2) * 26;
        // A button is 52 wide. The right one hangs from its top-right corner at 120, so its left
        // edge is at 68.
        const int x = i % 2 == 0 ? left + 10 : left + 120 - 52;
        EXPECT_TRUE(nearColour(glPixel(shot, x + 4, top - 20), button));
    }
    // Where a sixth button would stand: the frame's dark inside, near its filtered bottom edge.
    const scene2d::Color4B empty = glPixel(shot, left + 120 - 52 + 4, bottom + 36 - 20);
    // The wider tolerance of 40 is used for both checks on this spot: it must be far from the
    // button's colour and still near the frame's inside.
    EXPECT_FALSE(nearColour(empty, button, 40));
    EXPECT_TRUE(nearColour(empty, fill, 40)) << int(empty.r) << "," << int(empty.g) << "," << int(empty.b);
    // The message: glyphs in the markup's red (0xFC404D) and in white, all inside the text box.
    int red = 0, white = 0, outside = 0;
    for (int y = bottom; y < bottom + int(size.height); ++y) {
        for (int x = left; x < left + 130; ++x) {
            const scene2d::Color4B c = glPixel(shot, x, y);
            const bool isRed = c.r > 200 && c.g < 110 && c.b < 120;
            const bool isWhite = c.r > 230 && c.g > 230 && c.b > 230;
            // The text box starts above the buttons at 88 and is 120 high, so it ends at 208;
            // across, it runs from 10 to 120.
            const bool inBox = x >= left + 10 && x < left + 120 && y >= bottom + 88 && y < bottom + 208;
            if (!inBox && isRed) ++outside;
            if (inBox && isRed) ++red;
            if (inBox && isWhite) ++white;
        }
    }
    // A low count is enough to prove that glyphs were drawn, and it does not depend on the exact
    // shapes a font gives.
    EXPECT_GT(red, 10);
    EXPECT_GT(white, 10);
    EXPECT_EQ(outside, 0);
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tip-window.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    scene2d::Image saved;
    // The saved file is loaded again, which shows that a readable picture was written, as wide as
    // the frame.
    ASSERT_TRUE(saved.initWithFile(png));
    EXPECT_EQ(saved.getWidth(), 320);
}
