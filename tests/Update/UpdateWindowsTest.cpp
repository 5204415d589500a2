// The update window built from its file, its bar and indicators; the update dialogs' layouts and
// choices driven by touches; a file lacking nodes; and the window drawn into a real frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "../rescompile/RescompileTestSupport.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Update/CheckUpdateWnd.h"
#include "Update/UpDateConfirmationWnd.h"
#include "Update/UpdateWindowControllor.h"
#include "WyDetectLog.h"
#include "WyNetProbe.h"
#include "host/Testing.h"
#include "scene2d/GLView.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Size;
using WyEngine::WyButton;
using WyEngine::WyLabel;
using WyEngine::WyNode;
using namespace widgets_test;
namespace fs = std::filesystem;

namespace {

// Label colours are compared with this exactly, while drawn pixels are compared with a tolerance,
// since glyph edges blend into the background.
const Color4B kHighlight(247, 213, 76, 255);

// The text is looked up at each call, so a test gets the strings of the latest
// LanguageTextParser::reload(), which the fixtures run in SetUp.
const char* key(const char* k) { return LanguageTextParser::getSingleton()->valueOfKey(k); }

bool sameColour(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The world point at the middle of a node.
Point centreOf(scene2d::Node* node) {
    // The middle is worked out in the node's own space, in points; toWorld then carries it to the
    // space in which the touches are given.
    const Size& s = node->getContentSize();
    return node->toWorld(Point(s.width / 2, s.height / 2));
}

// A path such as "10-102" leads from node 10 down to its child 102. The cast gives null for a node
// of another kind, so callers check the result before reading text or colour from it.
WyLabel* labelOf(UpdateWindowControllor* wnd, const char* path) {
    return dynamic_cast<WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(path, wnd->getFileNode()));
}

// A window of 480 x 720 pixels: the design scale is 1.5 both ways, so design units and points differ.
class UpdateWindowTest : public ::testing::Test {
protected:
    // options() is static because it runs here while the fixture's own members are still being
    // built.
    UpdateWindowTest() : m_harness(options()) {}

    void SetUp() override {
        resetGame();
        // The order matters: the game is reset first, then the resource tree is put in place, and
        // only then are the texts reloaded, so that they come from that tree.
        useResourceTree(m_harness.tempRoot());
        // A fatal failure in SetUp makes gtest skip the test body, so a missing tree is reported
        // once instead of as a run of null windows.
        ASSERT_TRUE(fs::exists(res("ui/2668/2668.ui"))) << "resource tree not built";
        LanguageTextParser::reload();
        m_scene = WyEngine::WyBaseScene::scene();
        ASSERT_NE(m_scene, nullptr);
        scene2d::Director::getInstance()->runScene(m_scene);
        frame();
        // The expected positions below are written as design units times 1.5. A frame of 480 x 720
        // over a design of 320 x 480 gives that factor on both axes, and any other scale would
        // make those numbers meaningless.
        ASSERT_FLOAT_EQ(getUIScale().x, 1.5f);
        ASSERT_FLOAT_EQ(getUIScale().y, 1.5f);
    }
    // The network probe and the language texts are shared by the whole process, so the recording
    // and offline switches and the texts loaded for one test must not reach the next.
    void TearDown() override {
        WyNetProbe::reset();
        resetGame();
        LanguageTextParser::reload();
    }

    static scene2d::test::Harness::Options options() {
        scene2d::test::Harness::Options o;
        o.frameWidth = 480;
        o.frameHeight = 720;
        return o;
    }

    static void frame() { scene2d::test::tick(0); }
    // The frame before the touch lets a dialog added just before settle into the scene, and the
    // one after lets the effects of the press finish. The point itself is computed by the caller
    // before that first frame. Both halves of the touch use the same id and place, which makes
    // them one press.
    void tap(const Point& p) {
        frame();
        m_touch.began(1, p);
        m_touch.ended(1, p);
        frame();
    }
    // A failed creation is passed on as null for the caller to assert on. The returned pointer is
    // not an owning one: it holds good while the window stays in the scene.
    UpdateWindowControllor* showWindow() {
        UpdateWindowControllor* wnd = UpdateWindowControllor::createUpdateWndCtrl();
        if (wnd) m_scene->getUINode()->addChild(wnd, 0, 888);
        frame();
        return wnd;
    }
    // Puts a window file compiled from `json` into the update directory, ahead of the shipped one.
    void installWindowFile(const nlohmann::json& json) {
        // The build happens in a tree of its own, with two button pictures beside the layout, so
        // nothing of the shipped resources is touched; only the compiled file is copied out.
        rctest::TempTree tree;
        tree.write("ui/2668/2668.json", json.dump());
        tree.png("img/btn0120.png", 52, 24);
        tree.png("img/btn0121.png", 52, 24);
        CompileError err;
        // A fatal assertion leaves only this helper, not the test that called it, so the caller
        // goes on after the failure has been recorded.
        ASSERT_TRUE(tree.build(err)) << err.toString();
        const std::vector<uint8_t> bytes = tree.output("ui/2668/2668.ui");
        ASSERT_FALSE(bytes.empty());
        // "upd/" under the harness's root is the update directory, and the rest of the path must
        // match the window file's resource name for the lookup to find it.
        const fs::path target = fs::path(m_harness.tempRoot()) / "upd/ui/2668/2668.ui";
        fs::create_directories(target.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a window reads the file. Opening it truncates, so each call replaces the file of
        // the call before.
        std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static nlohmann::json shippedSource() {
        // The layout is read from the source tree in its editable form, so the altered files
        // follow the shipped layout. Parsing throws if the file cannot be read, which fails the
        // test.
        std::ifstream in(std::string(ZERITHOL_SOURCE_DIR) + "/resources/ui/2668/2668.json");
        return nlohmann::json::parse(in);
    }

    // Being declared first, the harness is built before the other members and destroyed after
    // them.
    scene2d::test::Harness m_harness;
    scene2d::test::TouchInjector m_touch;
    WyEngine::WyBaseScene* m_scene = nullptr;
    // The name given here becomes the prefix of the journal entries: a press on button 2 is noted
    // as "dialog 2".
    Recorder m_recorder{"dialog"};
};

}  // namespace

// Every part the window takes from file 2668, in design units at a scale of 1.5.
TEST_F(UpdateWindowTest, Update_WindowTakesItsPartsFromItsFile) {
    UpdateWindowControllor* wnd = showWindow();
    ASSERT_NE(wnd, nullptr);
    // The window covers the whole frame, measured in points rather than design units.
    EXPECT_EQ(wnd->getContentSize(), Size(480, 720));
    EXPECT_FALSE(wnd->getDragEnabled());
    ASSERT_NE(wnd->getFileNode(), nullptr);
    EXPECT_EQ(wnd->getFileNode()->getParent(), wnd);
    EXPECT_EQ(wnd->getFileNode()->getTag(), 2668);

    // Each path is paired with the text its label must show; the text is held as a std::string, so
    // looked-up and literal texts are compared alike.
    struct Title {
        const char* path;
        std::string text;
    };
    for (const Title& t :
         {Title{"1", key("str2005")}, Title{"2", key("str2004")}, Title{"100", std::string("客户端版本：3.2")}}) {
        SCOPED_TRACE(t.path);
        WyLabel* label = labelOf(wnd, t.path);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(std::string(label->getText()), t.text);
        EXPECT_TRUE(sameColour(label->getColor(), kHighlight));
    }
    ASSERT_NE(labelOf(wnd, "10-101"), nullptr);
    EXPECT_TRUE(sameColour(labelOf(wnd, "10-101")->getColor(), kHighlight));
    // The value labels stand 30 x 1.5 points right of their place in the file (x 120 design units).
    ASSERT_NE(wnd->getNewVersionLabel(), nullptr);
    ASSERT_NE(wnd->getLocalVersionLabel(), nullptr);
    ASSERT_EQ(wnd->getNewVersionLabel(), labelOf(wnd, "4"));
    ASSERT_EQ(wnd->getLocalVersionLabel(), labelOf(wnd, "3"));
    EXPECT_FLOAT_EQ(wnd->getNewVersionLabel()->getPosition().x, 120 * 1.5f + 45);
    EXPECT_FLOAT_EQ(wnd->getLocalVersionLabel()->getPosition().x, 120 * 1.5f + 45);
    // Only x is shifted: 120 * 1.5 + 45 gives 225 points, while y stays at its place in the file,
    // 276 * 1.5 = 414.
    EXPECT_FLOAT_EQ(wnd->getLocalVersionLabel()->getPosition().y, 276 * 1.5f);

    // The download group, hidden; its description label and its bar, one unit wide at first.
    WyNode* group = wnd->getDownloadGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getTag(), 10);
    EXPECT_FALSE(group->getIsVisible());
    EXPECT_EQ(wnd->getDesLabel(), labelOf(wnd, "10-102"));
    ASSERT_NE(wnd->getBar(), nullptr);
    // The bar hangs under the holder node 10-103, so its position below is relative to that holder
    // and not to the window.
    EXPECT_EQ(wnd->getBar()->getParent(), UIEditorParser::getSingleton()->getNodeByID("10-103", wnd->getFileNode()));
    // The full width is kept in design units, unlike the sizes around it: 284 units are 426 points
    // at this scale.
    EXPECT_EQ(wnd->getFullBarWidth(), 284);
    // The height in the holder varies with the device type, so it is taken from barY for the
    // device in use instead of being written as a number.
    EXPECT_EQ(wnd->getBar()->getPosition(), Point(8 * 1.5f, UpdateWindowControllor::barY(currentDeviceType()) * 1.5f));
    EXPECT_EQ(wnd->getBar()->getContentSize(), Size(1.5f, 12));

    // The unpacking node at the group's centre beside it, hidden, "0%" over the unpacking text.
    WyEngine::WyAnimationNode* unzip = wnd->getUnZipNode();
    ASSERT_NE(unzip, nullptr);
    EXPECT_NE(unzip->getAnimation(), nullptr);
    // The unpacking node is a sibling of the download group and not its child; otherwise hiding
    // the group would hide it as well, and the two could not take turns.
    EXPECT_EQ(unzip->getParent(), group->getParent());
    EXPECT_FALSE(unzip->getIsVisible());
    EXPECT_EQ(unzip->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(unzip->getPosition(), Point(160 * 1.5f, 200 * 1.5f));
    ASSERT_NE(wnd->getUnZipPercentLabel(), nullptr);
    EXPECT_STREQ(wnd->getUnZipPercentLabel()->getText(), "0%");
    EXPECT_TRUE(sameColour(wnd->getUnZipPercentLabel()->getColor(), kHighlight));
    // A set is used so that the order in which the two labels were added does not matter.
    std::set<std::string> unzipTexts;
    for (scene2d::Node* child : *unzip->getChildren()) {
        if (auto* l = dynamic_cast<WyLabel*>(child)) unzipTexts.insert(l->getText());
    }
    EXPECT_EQ(unzipTexts, (std::set<std::string>{"0%", key("str2015")}));

    // The waiting animation, shown, with its text under it.
    WyEngine::WyAnimationNode* waiting = wnd->getWaitingNode();
    ASSERT_NE(waiting, nullptr);
    // The waiting animation belongs to the window itself and not to the file's node tree, which is
    // why it is still there when the window file is missing.
    EXPECT_EQ(waiting->getParent(), wnd);
    EXPECT_TRUE(waiting->getIsVisible());
    EXPECT_EQ(waiting->getPosition(), Point(220 * 1.5f, 30 * 1.5f));
    ASSERT_EQ(waiting->getChildrenCount(), 1);
    auto* caption = dynamic_cast<WyLabel*>(waiting->getChildren()->at(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption->getText(), key("str2017"));
    // A negative y puts the caption below the animation's origin.
    EXPECT_LT(caption->getPosition().y, 0);
}

TEST(UpdateWindow, Update_BarHeightByDeviceType) {
    // The index is the device type, so type 2 gives the lowest bar, at 8. The function is static
    // and needs no window, hence a plain TEST without the fixture.
    const float expected[] = {11, 9, 8, 10, 10, 11, 11};
    for (int type = 0; type <= 6; ++type) EXPECT_EQ(UpdateWindowControllor::barY(type), expected[type]) << type;
}

// The bar shows min(percent, 100) of its full 284 units, in whole units, and the download group
// takes the unpacking node's place.
TEST_F(UpdateWindowTest, Update_BarIsCutToThePercentage) {
    UpdateWindowControllor* wnd = showWindow();
    ASSERT_NE(wnd, nullptr);
    ASSERT_NE(wnd->getBar(), nullptr);
    ASSERT_NE(wnd->getUnZipNode(), nullptr);
    // The width is 284 * percent / 100 with the fraction cut off: 24 gives 68.16 and so 68, 1
    // gives 2.84 and so 2, 99 gives 281.16 and so 281. A negative percentage gives an empty bar,
    // and 150 is held at the full 284.
    struct Case {
        int percent;
        int units;
    };
    for (const Case& c : {Case{24, 68}, Case{0, 0}, Case{-5, 0}, Case{1, 2}, Case{50, 142}, Case{99, 281},
                          Case{100, 284}, Case{150, 284}}) {
        SCOPED_TRACE(c.percent);
        // Showing the unpacking node first makes each case prove that setDownLoadPer swaps the
        // two, instead of finding them already in the right state.
        wnd->setUnZipPer(3);
        wnd->setDownLoadPer(c.percent);
        EXPECT_TRUE(wnd->getDownloadGroup()->getIsVisible());
        EXPECT_FALSE(wnd->getUnZipNode()->getIsVisible());
        // Units turn into points here: 68 units are 102 points. The height must stay as it was,
        // since only the width is cut.
        EXPECT_FLOAT_EQ(wnd->getBar()->getContentSize().width, c.units * 1.5f);
        EXPECT_FLOAT_EQ(wnd->getBar()->getContentSize().height, 12);
    }
}

TEST_F(UpdateWindowTest, Update_WindowShowsVersionsTextAndUnpacking) {
    UpdateWindowControllor* wnd = showWindow();
    ASSERT_NE(wnd, nullptr);
    // The labels are checked up front because the comparisons below read through the pointers.
    for (const char* path : {"3", "4", "10-102"}) ASSERT_NE(labelOf(wnd, path), nullptr) << path;
    ASSERT_NE(wnd->getUnZipNode(), nullptr);
    ASSERT_NE(wnd->getWaitingNode(), nullptr);
    // The first number is the local version, shown in label 3, and the second the new one, shown
    // in label 4.
    wnd->setVerInfo(3, 12);
    EXPECT_STREQ(labelOf(wnd, "3")->getText(), "3");
    EXPECT_STREQ(labelOf(wnd, "4")->getText(), "12");
    wnd->setDes("488K/1.91M");
    EXPECT_STREQ(labelOf(wnd, "10-102")->getText(), "488K/1.91M");

    // The download is shown first so that the following setUnZipPer has a visible group to hide,
    // the reverse of the swap made by setDownLoadPer.
    wnd->setDownLoadPer(10);
    wnd->setUnZipPer(37);
    EXPECT_TRUE(wnd->getUnZipNode()->getIsVisible());
    EXPECT_FALSE(wnd->getDownloadGroup()->getIsVisible());
    EXPECT_STREQ(wnd->getUnZipPercentLabel()->getText(), "37%");
    wnd->setUzZipNodeShow(false);
    EXPECT_FALSE(wnd->getUnZipNode()->getIsVisible());

    wnd->showWaitingAni(false);
    EXPECT_FALSE(wnd->getWaitingNode()->getIsVisible());
    wnd->showWaitingAni(true);
    EXPECT_TRUE(wnd->getWaitingNode()->getIsVisible());
}

TEST_F(UpdateWindowTest, Update_WindowQuitButtonEndsTheGame) {
    UpdateWindowControllor* wnd = showWindow();
    ASSERT_NE(wnd, nullptr);
    auto* quit = dynamic_cast<WyButton*>(UIEditorParser::getSingleton()->getNodeByID("10-104", wnd->getFileNode()));
    ASSERT_NE(quit, nullptr);
    // The recorder must exist before the tap: it notes the exit code so that the test can go on
    // and read it.
    host::test::ExitRecorder exits;
    // The quit button lies in the download group, which starts hidden; setting a percentage shows
    // the group and so brings the button within reach of a touch.
    wnd->setDownLoadPer(5);
    tap(centreOf(quit));
    // Comparing the whole list proves that the game was ended once only, with code 0.
    EXPECT_EQ(exits.codes(), std::vector<int>{0});
}

// A file lacking nodes the window uses, or holding them as other kinds: those parts are left out
// and every operation still runs.
TEST_F(UpdateWindowTest, Update_WindowFileLackingNodesLeavesThosePartsOut) {
    struct Case {
        const char* name;
        std::set<int> removed;    // with their children
        std::set<int> notLabels;  // made plain nodes
        // These say which getters must return something. The unpacking node follows the group in
        // each case below, because it takes its place from the group.
        bool group, bar, des, unzip, newValue, localValue;
    };
    const Case cases[] = {
        {"only the root", {1, 2, 3, 4, 10, 100}, {}, false, false, false, false, false, false},
        {"no download group", {10}, {}, false, false, false, false, true, true},
        {"no bar holder", {103}, {}, true, false, true, true, true, true},
        {"no group labels or quit", {101, 102, 104}, {}, true, true, false, true, true, true},
        {"no version labels", {1, 2, 3, 4, 100}, {}, true, true, true, true, false, false},
        {"labels as nodes", {}, {3, 4, 100, 102, 1}, true, true, false, true, false, false},
    };
    const nlohmann::json shipped = shippedSource();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the elements are carried over from the shipped layout; the set of removed ids is
        // copied because it grows during the loop.
        nlohmann::json source = {{"elements", nlohmann::json::array()}};
        std::set<int> gone = c.removed;
        for (const auto& e : shipped["elements"]) {
            const int id = e["id"];
            const int parent = e.value("parent", 0);
            // An element goes if it or its parent is gone, and its id then joins the set so that
            // its own children go too. Removing 10 thus drops 101 to 104 as well. This relies on
            // parents standing before their children in the file.
            if (gone.count(id) || gone.count(parent)) {
                gone.insert(id);
                continue;
            }
            nlohmann::json element = e;
            if (c.notLabels.count(id)) {
                // The plain node keeps the id, parent and place of the label, so a lookup by id
                // still finds it and only the cast to a label fails.
                element = {{"id", id}, {"type", "node"}, {"parent", parent}, {"x", e["x"]}, {"y", e["y"]}};
            }
            source["elements"].push_back(element);
        }
        installWindowFile(source);
        UpdateWindowControllor* wnd = showWindow();
        ASSERT_NE(wnd, nullptr);
        ASSERT_NE(wnd->getFileNode(), nullptr);
        EXPECT_EQ(wnd->getDownloadGroup() != nullptr, c.group);
        EXPECT_EQ(wnd->getBar() != nullptr, c.bar);
        EXPECT_EQ(wnd->getDesLabel() != nullptr, c.des);
        EXPECT_EQ(wnd->getUnZipNode() != nullptr, c.unzip);
        EXPECT_EQ(wnd->getNewVersionLabel() != nullptr, c.newValue);
        EXPECT_EQ(wnd->getLocalVersionLabel() != nullptr, c.localValue);
        EXPECT_NE(wnd->getWaitingNode(), nullptr);
        // These calls make up the second half of the check: with parts absent, each setter must
        // pass over what it cannot reach.
        wnd->setVerInfo(1, 2);
        wnd->setDes("text");
        wnd->setDownLoadPer(40);
        wnd->setUnZipPer(60);
        wnd->setUzZipNodeShow(false);
        wnd->showWaitingAni(false);
        frame();
        // The window is taken out before the next case, so that the next one is built afresh from
        // its own file and does not share the scene with this one.
        wnd->removeFromParentAndCleanup(true);
        frame();
    }
}

// Without the window file the window is empty; without the resources at all it is still made.
TEST_F(UpdateWindowTest, Update_WindowWithoutItsFileIsEmpty) {
    const std::string empty = m_harness.tempRoot() + "empty-res/";
    fs::create_directories(empty);
    // The roots are given in the order resources, updates, data. Only the first is changed, to an
    // empty directory.
    WyPath::getInstance()->setRoots(empty.c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                    (m_harness.tempRoot() + "data/").c_str());
    UpdateWindowControllor* wnd = showWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->getFileNode(), nullptr);
    EXPECT_EQ(wnd->getDownloadGroup(), nullptr);
    EXPECT_EQ(wnd->getUnZipNode(), nullptr);
    // The waiting node is made even without its picture data, so showWaitingAni has a node to work
    // on; only its animation is null.
    ASSERT_NE(wnd->getWaitingNode(), nullptr);
    EXPECT_EQ(wnd->getWaitingNode()->getAnimation(), nullptr);
    wnd->setVerInfo(1, 2);
    wnd->setDes("text");
    wnd->setDownLoadPer(40);
    wnd->setUnZipPer(60);
    frame();
}

// The button places, window and text-box widths by label count.
TEST_F(UpdateWindowTest, Update_DialogButtonLayoutsByLabelCount) {
    struct Case {
        const char* buttons;
        int count;
        std::vector<float> xs;
        float width, textWidth;
    };
    // Labels are separated by underscores, and a null string means no buttons. The count is that
    // of the labels, which can differ from that of the buttons: "a_b_c_d" counts 4 but places two.
    // From three labels on, the dialog widens from 250 to 300 units and the text box from 200 to
    // 225.
    const Case cases[] = {
        {nullptr, 0, {}, 250, 200},
        {"quit", 1, {75}, 250, 200},
        {"download_quit", 2, {10, 140}, 250, 200},
        {"retry_skip_quit", 3, {5, 102, 198}, 300, 225},
        {"a_b_c_d", 4, {5, 102}, 300, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons ? c.buttons : "(null)");
        UpDateConfirmationWnd* wnd = UpDateConfirmationWnd::newUpDateConfirmationWnd(c.buttons, "message");
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(wnd->getBtnCount(), c.count);
        EXPECT_EQ(wnd->getContentSize(), Size(c.width * 1.5f, 160 * 1.5f));
        EXPECT_EQ(wnd->getAnchorPoint(), Point(0.5f, 0.5f));
        EXPECT_EQ(wnd->getPosition(), Point(160 * 1.5f, 240 * 1.5f));
        EXPECT_FALSE(wnd->isOutSpaceClose());
        const std::vector<WyButton*> buttons = buttonsOf(wnd);
        ASSERT_EQ(buttons.size(), c.xs.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            // The tag is the button's index from the left, and it is what the dialog later reports
            // as the choice.
            EXPECT_EQ(buttons[i]->getTag(), static_cast<int>(i));
            EXPECT_EQ(buttons[i]->getPosition(), Point(c.xs[i] * 1.5f, 10 * 1.5f));
            EXPECT_NE(buttons[i]->getBackgroundTile(), nullptr);
            EXPECT_NE(buttons[i]->getTitleTile(), nullptr);
        }
        WyEngine::WyTextBox* box = wnd->getTextBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), wnd);
        // The box's viewport is a whole number of points.
        EXPECT_EQ(box->getContentSize(), Size(static_cast<int>(c.textWidth * 1.5f), 135));
        EXPECT_EQ(box->getAnchorPoint(), Point(0.5f, 0.5f));
        EXPECT_EQ(box->getPosition(), Point(c.width * 1.5f / 2, 160 * 1.5f / 2));
        // The dialog puts three spaces before the message as an indent.
        EXPECT_STREQ(box->getText(), "   message");
    }
}

// A press reports its index as the dialog's tag to the callback, then the dialog closes.
TEST_F(UpdateWindowTest, Update_DialogReportsThePressedIndexThenCloses) {
    for (int pressed = 0; pressed < 3; ++pressed) {
        SCOPED_TRACE(pressed);
        // The journal is shared between passes, so it is emptied for each one to hold the entries
        // of this press only.
        journal().clear();
        UpDateConfirmationWnd* wnd = UpDateConfirmationWnd::newUpDateConfirmationWnd(key("str2011"), key("str2012"));
        ASSERT_NE(wnd, nullptr);
        wnd->setBtnSelector(&m_recorder, S2D_NODEFN(Recorder::onNode));
        wnd->addToCurScene();
        ASSERT_EQ(wnd->getParent(), m_scene->getUINode());
        frame();
        // A touch outside the dialog and on its message closes nothing.
        tap(Point(5, 5));
        tap(centreOf(wnd->getTextBox()));
        EXPECT_TRUE(journal().empty());
        ASSERT_EQ(wnd->getParent(), m_scene->getUINode());

        // Closing takes the dialog out of its parent, which may drop the last reference. This one
        // keeps it alive so that its tag and parent can still be read.
        scene2d::RefPtr<UpDateConfirmationWnd> hold(wnd);
        // Recording starts just before the press, so the lines searched below come from the press
        // and not from building the dialog.
        WyDetectLog::getInstance()->reset();
        WyDetectLog::getInstance()->setRecording(true);
        tap(centreOf(buttonsOf(wnd)[pressed]));
        EXPECT_EQ(journal(), std::vector<std::string>{"dialog " + std::to_string(pressed)});
        EXPECT_EQ(wnd->getTag(), pressed);
        EXPECT_EQ(wnd->getParent(), nullptr);
        bool traced = false, logged = false;
        for (const std::string& line : WyDetectLog::getInstance()->recorded()) {
            // The two texts may stand in different log lines, so each is looked for over the whole
            // record.
            traced = traced || line.find("Classes/Update/UpDateConfirmationWnd") != std::string::npos;
            logged = logged || line.find("onClickReturn  ok") != std::string::npos;
        }
        EXPECT_TRUE(traced);
        EXPECT_TRUE(logged);
        WyDetectLog::getInstance()->reset();
    }
}

TEST_F(UpdateWindowTest, Update_DialogWithoutCallbackStillCloses) {
    UpDateConfirmationWnd* wnd = UpDateConfirmationWnd::newUpDateConfirmationWnd("quit", "x");
    ASSERT_NE(wnd, nullptr);
    wnd->addToCurScene();
    // The reference is taken before the tap, as the dialog is read after it has closed.
    scene2d::RefPtr<UpDateConfirmationWnd> hold(wnd);
    tap(centreOf(buttonsOf(wnd)[0]));
    EXPECT_EQ(wnd->getParent(), nullptr);
    EXPECT_EQ(wnd->getTag(), 0);
}

// The title image stands centred over the text box, 5 units above its top; a missing one is left out.
TEST_F(UpdateWindowTest, Update_DialogTitleImage) {
    UpDateConfirmationWnd* wnd = UpDateConfirmationWnd::newUpDateConfirmationWnd(key("str2008"), "update");
    ASSERT_NE(wnd, nullptr);
    // A path that cannot be loaded leaves the title null and does not stop a later call from
    // setting one.
    wnd->setTitleImg("img/no-such-title.png");
    EXPECT_EQ(wnd->getTitleImg(), nullptr);
    wnd->setTitleImg("img/img2002.png");
    ASSERT_NE(wnd->getTitleImg(), nullptr);
    EXPECT_EQ(wnd->getTitleImg()->getParent(), wnd);
    EXPECT_EQ(wnd->getTitleImg()->getAnchorPoint(), Point(0.5f, 0.5f));
    // The dialog is 160 units high, so the box's centre is at 80 and its top half a box higher, at
    // 125 units or 187.5 points. With the gap of 5 units the title's centre comes to 195 points.
    const float boxTop = 80 * 1.5f + 45 * 1.5f;
    EXPECT_EQ(wnd->getTitleImg()->getPosition(), Point(150 * 1.5f, boxTop + 5 * 1.5f));
    EXPECT_EQ(wnd->getTitleImg()->getContentSize(), Size(120, 24));
}

TEST_F(UpdateWindowTest, Update_VersionNotesDialogLayout) {
    struct Case {
        const char* buttons;
        size_t count;
    };
    // The number of labels does not change the layout here: with a string there are two buttons,
    // even for "ok" or "a_b_c", and with null there are none.
    for (const Case& c : {Case{nullptr, 0}, Case{"ok", 2}, Case{"update_close", 2}, Case{"a_b_c", 2}}) {
        SCOPED_TRACE(c.buttons ? c.buttons : "(null)");
        CheckUpdateWnd* wnd = CheckUpdateWnd::newUpDateConfirmationWnd(c.buttons, "first line");
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(wnd->getContentSize(), Size(250 * 1.5f, 300 * 1.5f));
        EXPECT_EQ(wnd->getPosition(), Point(160 * 1.5f, 240 * 1.5f));
        const std::vector<WyButton*> buttons = buttonsOf(wnd);
        ASSERT_EQ(buttons.size(), c.count);
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->getTag(), static_cast<int>(i));
            EXPECT_EQ(buttons[i]->getPosition(), Point((i == 0 ? 10 : 140) * 1.5f, 10 * 1.5f));
        }
        WyEngine::WyTextBox* box = wnd->getTextBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getContentSize(), Size(230 * 1.5f, 220 * 1.5f));
        EXPECT_EQ(box->getPosition(), Point(125 * 1.5f, 170 * 1.5f));
        wnd->setMsg("second line");
        // setMsg appends to the text instead of replacing it, with no separator, and this dialog
        // adds no indent.
        EXPECT_STREQ(box->getText(), "first linesecond line");
    }
}

// Button 0 asks the game server for the update; button 1 only closes; without buttons it stays.
TEST_F(UpdateWindowTest, Update_VersionNotesDialogButtons) {
    // Recording keeps the messages for inspection, and offline mode keeps the test from depending
    // on a server.
    WyNetProbe::setRecording(true);
    WyNetProbe::setOffline(true);
    for (int pressed = 0; pressed < 2; ++pressed) {
        SCOPED_TRACE(pressed);
        WyNetProbe::clear();
        CheckUpdateWnd* wnd = CheckUpdateWnd::newUpDateConfirmationWnd(key("str2019"), "notes");
        ASSERT_NE(wnd, nullptr);
        wnd->setBtnSelector(&m_recorder, S2D_NODEFN(Recorder::onNode));
        wnd->addToCurScene();
        scene2d::RefPtr<CheckUpdateWnd> hold(wnd);
        tap(centreOf(buttonsOf(wnd)[pressed]));
        EXPECT_EQ(wnd->getParent(), nullptr);
        // The callback is registered above, yet this dialog handles its buttons itself and does
        // not call it.
        EXPECT_EQ(m_recorder.calls, 0);
        std::vector<WySentMessage> sent = WyNetProbe::sent();
        if (pressed == 1) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].channel, WyNetChannel::Socket);
        EXPECT_EQ(sent[0].id, 1504);
        // The fields are compared as a vector, so their order counts as well as their types: the
        // string comes first, then the 32-bit number.
        WyField name, version;
        name.type = WyFieldType::str;
        name.text = "NOKIA_N73";
        version.type = WyFieldType::i32;
        version.number = 306;
        EXPECT_EQ(sent[0].fields, (std::vector<WyField>{name, version}));
    }

    CheckUpdateWnd* lasting = CheckUpdateWnd::newUpDateConfirmationWnd(nullptr, "notes");
    ASSERT_NE(lasting, nullptr);
    lasting->addToCurScene();
    for (const Point& p : {Point(5, 5), centreOf(lasting), Point(240, 40)}) tap(p);
    // Time is let pass after the taps, so that a close on a timer would show up too.
    scene2d::test::advance(10, 0.5f);
    EXPECT_EQ(lasting->getParent(), m_scene->getUINode());
    // The last clear() came at the start of the pass for button 1, which sent nothing, so an empty
    // list also covers this dialog.
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

namespace {

class UpdateWindowDrawingTest : public WidgetsTest {
protected:
    UpdateWindowDrawingTest() : WidgetsTest(true) {}
    void SetUp() override {
        // The base class prepares the game and its resources first; the texts are reloaded after
        // that so that they match.
        WidgetsTest::SetUp();
        LanguageTextParser::reload();
    }
    void TearDown() override {
        WidgetsTest::TearDown();
        LanguageTextParser::reload();
    }
};

}  // namespace

// The window at a quarter of a download, drawn into a 320 x 480 frame and read back: the bar's
// colour up to 24 % of its width and not beyond, the progress text and the highlighted titles.
TEST_F(UpdateWindowDrawingTest, Update_WindowDrawsAPartlyFilledBarAndItsText) {
    UpdateWindowControllor* wnd = UpdateWindowControllor::createUpdateWndCtrl();
    ASSERT_NE(wnd, nullptr);
    ui()->addChild(wnd, 0, 888);
    wnd->setVerInfo(1, 2);
    wnd->showWaitingAni(false);
    wnd->setDownLoadPer(24);
    const std::string progress = std::string("488K/1.91M") + key("str2006") + "100K" + key("str2014");
    wnd->setDes(progress.c_str());
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));

    // The group's corner is (10, 150), the holder's (10, 170); the bar starts 8 units in.
    const int barLeft = 18, barBottom = 170 + static_cast<int>(UpdateWindowControllor::barY(currentDeviceType()));
    // The expected colour is read from the bar's own picture, so a change of the artwork does not
    // break the test.
    const Color4B bar = filePixel(res("img/loadBar.png"), 2, 2);
    // At a scale of 1, 24 % is 68 units, so the filled part runs from x 18 to 86. The samples fall
    // at 19, 52 and 84, the last just inside the edge.
    for (int x : {barLeft + 1, barLeft + 34, barLeft + 66})
        EXPECT_TRUE(nearColour(glPixel(shot, x, barBottom + 4), bar)) << x;
    // The first sample, at 88, lies just past the filled edge and the last, at 298, near the end
    // of the full width. The wide tolerance of 40 makes even a roughly similar colour fail.
    for (int x : {barLeft + 70, barLeft + 150, barLeft + 280})
        EXPECT_FALSE(nearColour(glPixel(shot, x, barBottom + 4), bar, 40)) << x;

    // The progress text: white glyphs on the line of the description label (y 210).
    int white = 0;
    for (int y = 200; y < 220; ++y) {
        for (int x = 20; x < 300; ++x) {
            const Color4B c = glPixel(shot, x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
        }
    }
    // The limit is far below the number of pixels in the band, so the check asks for visible text
    // without depending on exact glyph shapes.
    EXPECT_GT(white, 30);
    // The version titles in the highlight colour on the line y 300.
    int highlighted = 0;
    for (int y = 290; y < 310; ++y) {
        for (int x = 55; x < 120; ++x) {
            if (nearColour(glPixel(shot, x, y), kHighlight, 30)) ++highlighted;
        }
    }
    EXPECT_GT(highlighted, 10);

    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/update-window.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    // Loading the file again proves that a readable picture of the full frame size was written.
    scene2d::Image saved;
    ASSERT_TRUE(saved.initWithFile(png));
    EXPECT_EQ(saved.getWidth(), 320);
    EXPECT_EQ(saved.getHeight(), 480);
}
