// The message box's rich-text area and the guide panel's text: geometry, the shared markup parser,
// the drawn markup (colours and an emoticon), and a tapped text link reaching the game server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextParserDelegate.h"
#include "GameServerSupport.h"
#include "WidgetsTestSupport.h"
#include "World/TextParser.h"
#include "WyAnimationFactory.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using json = nlohmann::json;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::WyMessageBox;
using WyEngine::WyTextBox;
using namespace widgets_test;

namespace {

template <class T>
T* firstChildOf(WyEngine::WyNode* node) {
    scene2d::NodeArray* children = node->getChildren();
    for (int i = 0; children && i < children->count(); ++i)
        if (auto* c = dynamic_cast<T*>(children->at(i))) return c;
    return nullptr;
}

// The message box tests run with the game's parser installed as at launch, and without it after.
class MessageBoxTextTest : public WidgetsTest {
protected:
    explicit MessageBoxTextTest(bool drawing = false) : WidgetsTest(drawing) {}
    void SetUp() override {
        WidgetsTest::SetUp();
        installSharedTextParser();
    }
    void TearDown() override {
        WyEngine::setSharedTextParserSource(nullptr);
        WidgetsTest::TearDown();
    }
};

// A 640 x 960 window of 640 x 960 points: the design scale is (2, 2).
class WideMessageBoxTest : public ::testing::Test {
protected:
    WideMessageBoxTest() : m_harness(options()) {}
    void SetUp() override {
        resetGame();
        useResourceTree(m_harness.tempRoot());
        installSharedTextParser();
        m_scene = WyEngine::WyBaseScene::scene();
        ASSERT_NE(m_scene, nullptr);
        scene2d::Director::getInstance()->runScene(m_scene);
        scene2d::test::tick(0);
    }
    void TearDown() override {
        WyEngine::setSharedTextParserSource(nullptr);
        resetGame();
    }
    static scene2d::test::Harness::Options options() {
        scene2d::test::Harness::Options o;
        o.frameWidth = 640;
        o.frameHeight = 960;
        return o;
    }
    scene2d::test::Harness m_harness;
    WyEngine::WyBaseScene* m_scene = nullptr;
};

// What a message box's text area must be at design scale k.
void expectTextArea(WyMessageBox* box, float k) {
    ASSERT_NE(box, nullptr);
    WyTextBox* area = box->getTextArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getRuntimeClass(), &WyTextBox::classWyTextBox);
    EXPECT_EQ(area->getParent(), box);
    EXPECT_EQ(area->getWidth(), unsigned(184 * k));
    EXPECT_EQ(area->getHeight(), unsigned(120 * k));
    EXPECT_EQ(box->getTextAreaSize(), Size(184 * k, 120 * k));
    EXPECT_EQ(area->getAnchorPoint(), Point(0.5f, 0.5f));
    // Centred across the box and in the part below the 32-unit title band.
    EXPECT_EQ(area->getPosition(), Point(100 * k, 64 * k));
    EXPECT_EQ(area->getBackgroundColor(), Color4B(0, 0, 0, 160));
    EXPECT_FALSE(area->getScrollHorizontal());
    EXPECT_EQ(area->getParserDelegate(), TextParser::getSingleton());
    EXPECT_EQ(area->getTextControl()->getFontSize(), 13 * k);
}

}  // namespace

TEST_F(MessageBoxTextTest, Widgets_MessageBoxTextAreaIsAMarkupTextBox) {
    WyMessageBox* box = WyMessageBox::boxWithContent("*2Hi#(10003)");
    expectTextArea(box, 1);
    WyTextBox* area = box->getTextArea();
    EXPECT_STREQ(area->getText(), "*2Hi#(10003)");
    // Parsed: one coloured run and the emoticon as an image, no "*2" drawn.
    WyEngine::WyText* control = area->getTextControl();
    EXPECT_EQ(control->getRuns()->count(), 1u);
    ASSERT_NE(firstChildOf<WyEngine::WyImage>(control), nullptr);
    // New content replaces the old.
    box->setContent("*3one_two");
    EXPECT_STREQ(area->getText(), "*3one_two");
    EXPECT_EQ(control->getRuns()->count(), 4u);  // each "_" piece begins with a break
    EXPECT_EQ(firstChildOf<WyEngine::WyImage>(control), nullptr);
    box->setContent(nullptr);
    EXPECT_STREQ(area->getText(), "");

    // The sized form: the area of the given points, centred in the whole box.
    WyMessageBox* sized = new WyMessageBox();
    sized->autorelease();
    ASSERT_TRUE(sized->initWithWidthHeight(100, 60));
    EXPECT_EQ(sized->getTextArea()->getWidth(), 100u);
    EXPECT_EQ(sized->getTextArea()->getHeight(), 60u);
    EXPECT_EQ(sized->getTextArea()->getPosition(), Point(100, 80));
    EXPECT_EQ(sized->getTextArea()->getParserDelegate(), TextParser::getSingleton());
}

TEST_F(MessageBoxTextTest, Widgets_MessageBoxWithoutTheGameParserShowsTheTextAsItIs) {
    WyEngine::setSharedTextParserSource(nullptr);
    WyMessageBox* box = WyMessageBox::boxWithContent("*2Hi#(10003)");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTextArea()->getParserDelegate(), nullptr);
    EXPECT_STREQ(box->getTextArea()->getText(), "*2Hi#(10003)");
    EXPECT_EQ(firstChildOf<WyEngine::WyImage>(box->getTextArea()->getTextControl()), nullptr);
    // The source is asked at each box: installed again, the next box has the parser.
    installSharedTextParser();
    WyMessageBox* next = WyMessageBox::boxWithContent("x");
    EXPECT_EQ(next->getTextArea()->getParserDelegate(), TextParser::getSingleton());
}

TEST_F(WideMessageBoxTest, Widgets_MessageBoxTextAreaScalesWithTheDesign) {
    ASSERT_EQ(getUIScale(), Point(2, 2));
    WyMessageBox* box = WyMessageBox::boxWithContent("Saved");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(400, 320));
    expectTextArea(box, 2);
}

namespace {

class MessageBoxDrawingTest : public MessageBoxTextTest {
protected:
    MessageBoxDrawingTest() : MessageBoxTextTest(true) {}
};

// A pixel of the file's cell (x0, y0, w, h) whose 3 x 3 neighbourhood is opaque and of one colour,
// so a half-pixel shift in drawing cannot move the check onto an edge. Top-left coordinates.
bool solidPixel(const std::string& file, int x0, int y0, int w, int h, int& px, int& py) {
    scene2d::Image img;
    if (!img.initWithFile(file)) return false;
    auto at = [&](int x, int y) {
        const unsigned char* p = img.getData() + (y * img.getWidth() + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    for (int y = y0 + 1; y < y0 + h - 1; ++y) {
        for (int x = x0 + 1; x < x0 + w - 1; ++x) {
            const Color4B c = at(x, y);
            bool same = c.a == 255;
            for (int dy = -1; dy <= 1 && same; ++dy)
                for (int dx = -1; dx <= 1 && same; ++dx) same = at(x + dx, y + dy) == c;
            if (same) {
                px = x - x0;
                py = y - y0;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST_F(MessageBoxDrawingTest, Widgets_MessageBoxDrawsColouredMarkupAndAnEmoticon) {
    WyMessageBox* box = WyMessageBox::boxWithContent("*2RRRRRR#(10003)");
    ASSERT_NE(box, nullptr);
    ui()->addChild(box);
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));

    WyEngine::WyText* control = box->getTextArea()->getTextControl();
    ASSERT_EQ(control->getRuns()->count(), 1u);
    // Somewhere in the first line, left of the emoticon, the colour of index 2 is drawn, and no white.
    const Color4B red = TextParser::colourOf(2);
    ASSERT_NE(red, Color4B(255, 255, 255, 255));
    WyEngine::WyImage* face = firstChildOf<WyEngine::WyImage>(control);
    ASSERT_NE(face, nullptr);
    const Point textAt = control->toWorld(Point(0, 0));  // the text grows down from here
    const Point faceAt = face->toWorld(Point(0, 0));     // the emoticon's bottom-left
    const int lineHeight = int(control->getLineHeight());
    ASSERT_GT(faceAt.x, textAt.x + 10);
    int coloured = 0, white = 0;
    for (int y = int(textAt.y) - lineHeight; y < int(textAt.y); ++y) {
        for (int x = int(textAt.x); x < int(faceAt.x); ++x) {
            const Color4B c = glPixel(shot, x, y);
            if (nearColour(c, red, 8)) ++coloured;
            if (c.r > 240 && c.g > 240 && c.b > 240) ++white;
        }
    }
    EXPECT_GT(coloured, 10);
    EXPECT_EQ(white, 0);

    // The emoticon: cell 3 of the face strip, 16 x 16, drawn after the run on the same line.
    const std::string faces = res("icon/5861616.png");
    int fx = 0, fy = 0;
    ASSERT_TRUE(solidPixel(faces, 48, 0, 16, 16, fx, fy));
    const Color4B expected = filePixel(faces, 48 + fx, fy);
    const Color4B drawn = glPixel(shot, int(faceAt.x) + fx, int(faceAt.y) + 15 - fy);
    EXPECT_TRUE(nearColour(drawn, expected)) << int(drawn.r) << "," << int(drawn.g) << "," << int(drawn.b);

    // The area's dark background over the box: below the text, darker than the box's own band.
    const Color4B band = glPixel(shot, 160, 240 + 80 - 16);
    const Color4B inArea = glPixel(shot, 160, 240 - 80 + 10);
    EXPECT_TRUE(nearColour(inArea, over(Color4B(0, 0, 0, 160), band), 10))
        << int(inArea.r) << "," << int(inArea.g) << "," << int(inArea.b);

    const std::string png = m_harness.tempRoot() + "message-box-markup.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

namespace {

// The game connection to a dev server that records every frame it gets.
class MessageBoxLinkTest : public MessageBoxTextTest {
protected:
    void SetUp() override {
        MessageBoxTextTest::SetUp();
        ASSERT_TRUE(m_game.start());
    }
    void TearDown() override {
        m_game.stop();
        MessageBoxTextTest::TearDown();
    }
    // Every 1145 frame the server received until one with the payload arrived.
    std::vector<std::string> routesUntil(const std::string& payload) {
        EXPECT_TRUE(m_server.waitForEvent([&](const json& e) {
            return e.value("event", "") == "received" && e.value("id", 0) == 1145 && e.value("payload", "") == payload;
        }));
        std::vector<std::string> out;
        for (const json& e : m_server.events())
            if (e.value("event", "") == "received")
                out.push_back(std::to_string(e.value("id", 0)) + " " + e.value("payload", std::string()));
        return out;
    }
    widgets_test::RecordingGameServer m_game;
    devserver::DevServer& m_server = m_game.server;
};

}  // namespace

TEST_F(MessageBoxLinkTest, Widgets_MessageBoxTappedTextLinkSendsTheRoute) {
    WyMessageBox* box = showMessage("*3Go to @(1145000,3,12,34)the gate");
    ASSERT_NE(box, nullptr);
    frame();
    std::vector<WyEngine::WyButton*> buttons = buttonsOf(box->getTextArea()->getTextControl());
    ASSERT_EQ(buttons.size(), 1u);
    const Size s = buttons[0]->getContentSize();
    m_touch.tap(buttons[0]->toWorld(Point(s.width / 2, s.height / 2)));
    // The tap inside the box leaves it open.
    EXPECT_EQ(box->getParent(), ui());
    // A second link tapped afterwards marks the end of what was sent: {i16 0, i32 3, u8 12, u8 34}
    // then {i16 999, i32 1, u8 2, u8 3}.
    WyMessageBox* marker = showMessage("@(1145999,1,2,3)end");
    ASSERT_NE(marker, nullptr);
    frame();
    std::vector<WyEngine::WyButton*> ends = buttonsOf(marker->getTextArea()->getTextControl());
    ASSERT_EQ(ends.size(), 1u);
    const Size e = ends[0]->getContentSize();
    m_touch.tap(ends[0]->toWorld(Point(e.width / 2, e.height / 2)));
    EXPECT_EQ(routesUntil("03e7000000010203"),
              (std::vector<std::string>{"1145 0000000000030c22", "1145 03e7000000010203"}));
}

TEST_F(MessageBoxTextTest, Widgets_GuidePanelShowsItsTextAsMarkupInColourThree) {
    ASSERT_TRUE(defineGuideArrow(7161));
    WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
    ui()->addChild(filter);
    filter->showGuideTitle("Tap #(10001)here", Rect(100, 200, 60, 40), WyEngine::WyEventFilterNode::kSideAbove);
    WyEngine::WyNode* panel = filter->getPanel();
    ASSERT_NE(panel, nullptr);
    auto* words = firstChildOf<WyTextBox>(panel);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->getWidth(), 150u);
    EXPECT_EQ(words->getHeight(), 40u);
    EXPECT_EQ(words->getPosition(), Point(10, 0));
    EXPECT_EQ(words->getParserDelegate(), TextParser::getSingleton());
    EXPECT_STREQ(words->getText(), "*3Tap #(10001)here");
    // Two runs in colour 3 around the emoticon.
    WyEngine::WyText* control = words->getTextControl();
    EXPECT_EQ(control->getRuns()->count(), 2u);
    EXPECT_NE(firstChildOf<WyEngine::WyImage>(control), nullptr);
    const std::vector<MarkupItem> items = TextParser::parseItems(words->getText());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].colour, 3);
    EXPECT_EQ(items[2].colour, 3);

    // Without text the panel has no text box.
    WyEngine::WyEventFilterNode* quiet = WyEngine::WyEventFilterNode::node();
    quiet->showGuideTitle(nullptr, Rect(100, 200, 60, 40), WyEngine::WyEventFilterNode::kSideAbove);
    ASSERT_NE(quiet->getPanel(), nullptr);
    EXPECT_EQ(firstChildOf<WyTextBox>(quiet->getPanel()), nullptr);
}

TEST_F(WideMessageBoxTest, Widgets_GuidePanelTextScalesWithTheDesign) {
    ASSERT_TRUE(defineGuideArrow(7160));
    WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
    m_scene->getUINode()->addChild(filter);
    filter->showGuideTitle("go", Rect(100, 200, 60, 40), WyEngine::WyEventFilterNode::kSideBelow);
    ASSERT_NE(filter->getPanel(), nullptr);
    auto* words = firstChildOf<WyTextBox>(filter->getPanel());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->getWidth(), 300u);
    EXPECT_EQ(words->getHeight(), 80u);
    EXPECT_EQ(words->getPosition(), Point(20, 0));
}

namespace {

class ShellTextScriptTest : public WidgetsScriptTest {};

}  // namespace

TEST_F(ShellTextScriptTest, Widgets_ScriptsMakeTextBoxesControlsAndTheTempStrip) {
    ASSERT_TRUE(script(R"(
        local box = getBoxWithWidthHeight(120, 280)
        assert(box:getWidth() == 120)
        setWyTextWithWidthHeightFont(box, 110, 90, "Arial", 12)
        assert(box:getWidth() == 110)
        local control = getTextWithWidthFont(150, "Arial", 16)
        shownBox = box
        shownControl = control
        shownStrip = showTempMessage("hello")
        assert(showTempMessage("again") == shownStrip)
    )"));
    auto* box = global<WyTextBox>("shownBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getHeight(), 90u);
    EXPECT_EQ(std::string(box->getTextControl()->getFontName().getData()), "Arial");
    auto* control = global<WyEngine::WyText>("shownControl");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getWidth(), 150u);
    EXPECT_EQ(control->getFontSize(), 16.0f);
    auto* strip = global<WyTextBox>("shownStrip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getTag(), kTempMessageTag);
    EXPECT_STREQ(strip->getText(), "again");
    EXPECT_EQ(strip->getParent(), m_scene->getUINode());
    ASSERT_TRUE(script(R"(
        shownStrip = nil
        assert(showTempMessage("") == nil)
    )"));
    EXPECT_EQ(m_scene->getUINode()->getChildByTag(kTempMessageTag), nullptr);
}
