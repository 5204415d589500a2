/*
 * Plays touches and elapsed time against button widgets and checks which presses become clicks,
 * who hears them and in what order. Label and image widgets are created directly and asked for
 * their size, text, texture and behaviour on null or missing input. The button tests share a
 * fixture whose recorder counts clicks and writes them to a journal; a click is the sum of a touch
 * beginning, time run on the clock and the touch ending, so the order of those calls decides the
 * result. The last tests cover texture rectangles at a content scale of 2 and the runtime class
 * records.
 */
#include <gtest/gtest.h>

#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyWindow.h"
#include "WidgetsTestSupport.h"
#include "WyTile.h"
#include "scene2d/TextRenderer.h"
#include "scene2d/Texture2D.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::WyButton;
using WyEngine::WyImage;
using WyEngine::WyLabel;

namespace {

// Fixture for the button tests. The recorder's address is handed to the button as click target,
// and its call count grows for the whole test, so tests that loop compare it with a value taken
// before each case.
class ButtonTest : public WidgetsTest {
protected:
    // A 96 x 32 button at (100, 200) on the UI node, clicks recorded.
    WyButton* placeButton(int tag = 7) {
        WyButton* b = WyButton::button();
        b->setBackgroundImage(res("img/btn_normal.png").c_str());
        b->setTag(tag);
        b->setPosition(Point(100, 200));
        b->setSelectorOnButtonClicked(&m_clicks, S2D_NODEFN(Recorder::onNode));
        ui()->addChild(b);
        frame();
        return b;
    }
    Recorder m_clicks{"click"};
};

}  // namespace

// The button covers x 100..196 and y 200..232, so the second case begins and ends one point inside
// opposite corners. Holds of 0.75 s and 0.85 s lie on either side of the 0.8 s expiry. A click
// needs both ends inside and the release in time.
TEST_F(ButtonTest, Widgets_ButtonPressTable) {
    struct Case {
        const char* name;
        Point begin, end;
        float hold;
        bool click;
    };
    const Case cases[] = {
        {"inside, quick", {148, 216}, {150, 218}, 0.1f, true},
        {"inside, just under the expiry", {101, 201}, {195, 231}, 0.75f, true},
        {"inside, held past the expiry", {148, 216}, {148, 216}, 0.85f, false},
        {"ends outside", {148, 216}, {260, 216}, 0.1f, false},
        {"begins outside", {90, 216}, {148, 216}, 0.1f, false},
    };
    WyButton* b = placeButton();
    EXPECT_EQ(b->getContentSize(), Size(96, 32));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so its counts start from zero and need no earlier value to
        // subtract.
        TouchProbe probe;
        const int before = m_clicks.calls;
        m_touch.began(1, c.begin);
        run(c.hold);
        m_touch.ended(1, c.end);
        EXPECT_EQ(m_clicks.calls - before, c.click ? 1 : 0);
        // A click swallows the touch; anything else lets it through to the handlers behind.
        EXPECT_EQ(probe.ended, c.click ? 0 : 1);
        EXPECT_EQ(probe.began, 1);  // a press never swallows
        EXPECT_FALSE(b->isPressed());
        // Lets more than the 0.8 s expiry pass, so that the next case does not start within the
        // time of this press.
        run(1.0f);
    }
}

TEST_F(ButtonTest, Widgets_ButtonClickRunsSelectorThenScriptHandler) {
    WyButton* b = placeButton(42);
    b->luaSetSelectorOnClicked(9);
    // Only handler calls are journalled, and what is written is their first integer argument, not
    // the handler number: handler 9 on a button tagged 42 gives "script 42".
    scripts()->setOnCall([](const scene2d::RecordingScriptEngine::Call& call) {
        if (call.kind == scene2d::RecordingScriptEngine::Call::Handler)
            journal().push_back("script " + std::to_string(call.ints.at(0)));
    });
    m_touch.tap(Point(150, 210));
    // The journal is shared by the recorder and the script callback, so this one comparison checks
    // both the arguments and that the selector runs before the script.
    EXPECT_EQ(journal(), (std::vector<std::string>{"click 42", "script 42"}));
    // Replacing the handler releases the old one.
    b->luaSetSelectorOnClicked(10);
    EXPECT_EQ(scripts()->released(), std::vector<int>{9});
    // A destroyed button releases its handler.
    b->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(scripts()->released(), (std::vector<int>{9, 10}));
}

TEST_F(ButtonTest, Widgets_ButtonSecondPressGetsItsFullExpiry) {
    placeButton();
    m_touch.tap(Point(150, 210));
    EXPECT_EQ(m_clicks.calls, 1);
    run(0.5f);
    // 0.5 s after the first press a second one still has 0.8 s of its own.
    m_touch.began(1, Point(150, 210));
    // The release comes 1.0 s after the first press but 0.5 s after the second. An expiry still
    // counting from the first press would run out at 0.8 s and lose this click.
    run(0.5f);
    m_touch.ended(1, Point(150, 210));
    EXPECT_EQ(m_clicks.calls, 2);
}

TEST_F(ButtonTest, Widgets_ButtonWithoutPicturesCoversTheWindow) {
    WyButton* b = WyButton::button();
    b->setSelectorOnButtonClicked(&m_clicks, S2D_NODEFN(Recorder::onNode));
    ui()->addChild(b);
    frame();
    EXPECT_EQ(b->getContentSize(), scene2d::Director::getInstance()->getWindowSize());
    // This tap and the next land near opposite corners, which shows that the whole window takes
    // touches and not just reports its size.
    m_touch.tap(Point(5, 470));
    m_touch.tap(Point(315, 3));
    EXPECT_EQ(m_clicks.calls, 2);
}

// The touch area grows or shrinks about the button's centre, x 148. At 1.5 the width of 96 becomes
// 144, so it spans 76..220: 77 and 219 press, 75 does not. At 0.5 it spans 124..172: 125 presses,
// 120 and 173 do not. At 1.0 the left edge itself, 100, still counts as inside.
TEST_F(ButtonTest, Widgets_ButtonTouchScale) {
    struct Case {
        float scale;
        float x;  // touch x; the button spans 100..196
        bool press;
    };
    const Case cases[] = {
        {1.5f, 100 - 23, true}, {1.5f, 196 + 23, true}, {1.5f, 100 - 25, false}, {0.5f, 125, true},
        {0.5f, 120, false},     {0.5f, 173, false},     {1.0f, 100, true},       {1.0f, 99, false},
    };
    WyButton* b = placeButton();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " x " << c.x);
        b->setTouchRectScale(c.scale, c.scale);
        m_touch.began(1, Point(c.x, 216));
        EXPECT_EQ(b->isPressed(), c.press);
        m_touch.ended(1, Point(c.x, 216));
    }
    Rect r;
    b->setTouchRectScale(1.5f, 1.5f);
    // The rectangle is in the button's own coordinates, without its position. The extra size is
    // split between both sides: (96 - 144) / 2 = -24 and (32 - 48) / 2 = -8.
    b->getRectWithTouchScale(r);
    EXPECT_EQ(r.origin, Point(-24, -8));
    EXPECT_EQ(r.size, Size(144, 48));
}

TEST_F(ButtonTest, Widgets_ButtonInScrollContainer) {
    WyEngine::WyNode* content = WyEngine::WyNode::node();
    ui()->addChild(content);
    WyButton* b = WyButton::button();
    b->setBackgroundImage(res("img/btn_normal.png").c_str());
    b->setPosition(Point(100, 200));
    b->setSelectorOnButtonClicked(&m_clicks, S2D_NODEFN(Recorder::onNode));
    content->addChild(b);
    frame();
    // The container's viewport: y 150..230 (the button's lower 30 points show).
    content->setClipEnabled(true);
    content->setClipRect(Rect(0, 150, 320, 80));
    content->setClipChanged(true);
    frame();
    frame();
    // The clip was set on the container alone; the button must have taken it over during the
    // frames above, or the viewport checks below would test nothing.
    ASSERT_TRUE(b->isClipEnabled());

    // Outside the viewport the button cannot be pressed.
    m_touch.began(1, Point(150, 231));
    EXPECT_FALSE(b->isPressed());
    m_touch.ended(1, Point(150, 231));

    // Scrolled by 10 points: still a click; by 11: not.
    for (float scroll : {10.0f, 11.0f}) {
        const int before = m_clicks.calls;
        m_touch.began(1, Point(150, 210));
        ASSERT_TRUE(b->isPressed());
        // Container and finger move by the same amount, so the finger stays on the same spot of
        // the button. Only the distance scrolled can then cancel the click, not a release outside.
        content->setPosition(Point(0, scroll));
        m_touch.moved(1, Point(150, 210 + scroll));
        m_touch.ended(1, Point(150, 210 + scroll));
        EXPECT_EQ(m_clicks.calls - before, scroll > 10 ? 0 : 1) << scroll;
        content->setPosition(Point(0, 0));
    }

    // Outside a scroll container movement does not matter.
    b->setClipEnabled(false);
    content->setClipEnabled(false);
    m_touch.began(1, Point(150, 210));
    content->setPosition(Point(0, 5));
    m_touch.moved(1, Point(150, 215));
    EXPECT_TRUE(b->isPressed());
}

// The steps build on each other: the size left by one picture is what the next check starts from.
// A picture that loads sets the size, a removed one leaves it alone, and a title sets it only
// while there is no background.
TEST_F(ButtonTest, Widgets_ButtonPicturesAndTitle) {
    WyButton* b = WyButton::button();
    b->setTitle("OK", "Arial", 14);
    const Size text = scene2d::TextRenderer::instance()->measure("OK", "Arial", 14);
    EXPECT_EQ(b->getContentSize(), text);  // no background: the title gives the size
    b->setBackgroundImage(res("img/btn_normal.png").c_str(), Rect(0, 0, 48, 16));
    EXPECT_EQ(b->getContentSize(), Size(48, 16));
    ASSERT_NE(b->getTitleTile(), nullptr);
    b->setSelectedImage(res("img/btn_pressed.png").c_str());
    EXPECT_EQ(b->getContentSize(), Size(96, 32));
    // A missing or null file removes that picture and keeps the size.
    b->setSelectedImage(nullptr);
    EXPECT_EQ(b->getSelectedTile(), nullptr);
    // Besides checking the failed load, this leaves the button without a background, which the 10
    // x 10 title size further down depends on.
    b->setBackgroundImage(res("img/none.png").c_str());
    EXPECT_EQ(b->getBackgroundTile(), nullptr);
    EXPECT_EQ(b->getContentSize(), Size(96, 32));
    b->setTitle("Go", "Arial", 14, scene2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(b->getTitleColor(), scene2d::Color4B(255, 0, 0, 255));
    b->setTitle(res("img/btn_pressed.png").c_str(), Rect(0, 0, 10, 10));  // an image title is drawn white
    EXPECT_EQ(b->getTitleColor(), scene2d::Color4B(255, 255, 255, 255));
    EXPECT_EQ(b->getContentSize(), Size(10, 10));  // without a background the title gives the size
    b->setTitle(nullptr, "Arial", 14);
    EXPECT_EQ(b->getTitleTile(), nullptr);
}

TEST_F(WidgetsTest, Widgets_LabelRendersAndKeepsItsText) {
    WyLabel* label = WyLabel::labelWithStringFont("Hello", "Arial", 16);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), scene2d::TextRenderer::instance()->measure("Hello", "Arial", 16));
    EXPECT_TRUE(label->getTexture()->isSmoothFiltering());
    // The texture's address is kept because a new rendering of the same text would have equal size
    // and content; only the pointer can tell the two apart.
    scene2d::Texture2D* first = label->getTexture();
    label->setText("Hello");
    EXPECT_EQ(label->getTexture(), first);  // same text: not rendered again
    // Null is ignored and the old text stays, unlike an empty string, which is a valid text.
    label->setText(nullptr);
    EXPECT_STREQ(label->getText(), "Hello");
    label->setText("Hello, world");
    EXPECT_STREQ(label->getText(), "Hello, world");
    EXPECT_EQ(label->getContentSize(), scene2d::TextRenderer::instance()->measure("Hello, world", "Arial", 16));

    // Empty text still gives a label, with zero size and no texture, so callers must expect a null
    // texture. Null text or a null font name gives no label at all.
    WyLabel* empty = WyLabel::labelWithStringFont("", "Arial", 16);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(WyLabel::labelWithStringFont(nullptr, "Arial", 16), nullptr);
    EXPECT_EQ(WyLabel::labelWithStringFont("x", nullptr, 16), nullptr);
    EXPECT_TRUE(label->isKindOfClass(&WyLabel::classWyLabel));
    // The class check also accepts a base class, so a label counts as a node but not as a button,
    // which is a sibling.
    EXPECT_TRUE(label->isKindOfClass(&WyEngine::WyNode::classWyNode));
    EXPECT_FALSE(label->isKindOfClass(&WyButton::classWyButton));
}

TEST_F(WidgetsTest, Widgets_ImageFromFilesAndRectangles) {
    WyImage* whole = WyImage::imageWithFile(res("img/btn_normal.png").c_str());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(96, 32));
    WyImage* part = WyImage::imageWithFile(res("img/btn_normal.png").c_str(), Rect(8, 4, 20, 10));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(20, 10));
    // Here the texture rectangle has the same size as the one asked for; with a content scale of 2
    // the two differ, as the scale test below shows.
    EXPECT_EQ(part->getTile()->getTextureRect().size, Size(20, 10));
    EXPECT_EQ(WyImage::imageWithFile(res("img/missing.png").c_str()), nullptr);
    EXPECT_EQ(WyImage::imageWithFile(nullptr), nullptr);
    // A failed setImage drops the previous picture.
    EXPECT_FALSE(whole->setImage(res("img/missing.png").c_str()));
    EXPECT_EQ(whole->getTile(), nullptr);
    // An image that lost its picture through a failed load can be given a new one and takes its
    // size.
    EXPECT_TRUE(whole->setImage(res("kernal/window.png").c_str()));
    EXPECT_EQ(whole->getContentSize(), Size(48, 48));
    EXPECT_EQ(whole->getRuntimeClass(), &WyImage::classWyImage);
}

// Uses a harness of its own instead of the fixture to set the content scale. The rectangle is
// given in points and doubled for the texture: (4, 2, 20, 10) becomes (8, 4, 40, 20), while the
// widget's size stays 20 x 10.
TEST(WidgetsScale, Widgets_ImageRectanglesScaleWithContent) {
    scene2d::test::Harness::Options o;
    o.frameWidth = 640;
    o.frameHeight = 960;
    o.contentScale = 2;
    scene2d::test::Harness harness(o);
    WyImage* part = WyImage::imageWithFile(res("img/btn_normal.png").c_str(), Rect(4, 2, 20, 10));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(20, 10));
    EXPECT_EQ(part->getTile()->getTextureRect(), Rect(8, 4, 40, 20));
    // Empties the shared texture cache while the harness still exists; it is destroyed at the
    // closing brace.
    scene2d::TextureCache::getInstance()->removeAll();
}

// Each widget class with a record of its own names itself, knows its instance size and its base.
TEST(WidgetsRecords, Widgets_RuntimeClassRecords) {
    using WyEngine::WyRuntimeClass;
    // One expected record per row. The message box is the row whose base is the window class
    // rather than the node class, so a record that skipped a level would show.
    struct Case {
        const WyRuntimeClass* record;
        const char* name;
        size_t size;
        const WyRuntimeClass* base;
    };
    const Case cases[] = {
        {&WyButton::classWyButton, "WyButton", sizeof(WyButton), &WyEngine::WyNode::classWyNode},
        {&WyLabel::classWyLabel, "WyLabel", sizeof(WyLabel), &WyEngine::WyNode::classWyNode},
        {&WyImage::classWyImage, "WyImage", sizeof(WyImage), &WyEngine::WyNode::classWyNode},
        {&WyEngine::WyWindow::classWyWindow, "WyWindow", sizeof(WyEngine::WyWindow), &WyEngine::WyNode::classWyNode},
        {&WyEngine::WyMessageBox::classWyMessageBox, "WyMessageBox", sizeof(WyEngine::WyMessageBox),
         &WyEngine::WyWindow::classWyWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.record->m_lpszClassName, c.name);
        EXPECT_EQ(c.record->m_nObjectSize, c.size);
        EXPECT_EQ(c.record->m_pBaseClass, c.base);
        // Compared by address: a lookup by name must return the very record the class holds, since
        // class checks and base links work with pointers to it.
        EXPECT_EQ(WyRuntimeClass::find(c.name), c.record);
    }
}
