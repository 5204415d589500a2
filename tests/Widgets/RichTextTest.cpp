/*
 * Exercises the rich-text controls from the single text control up to the box around it, the
 * scroll tip and their Lua bindings. Small probes take the place of the objects a control calls
 * back (owner, parser, input delegate, end-of-scroll target) and record what they are told, while
 * the fixtures add a placed box, a Lua engine, content scale 2 or real drawing. Layout tests take
 * their expected widths and heights from the pieces the renderer itself reports, so they follow
 * the metrics of the font in use. Typing tests depend on two pieces of global state, the current
 * text input and s_can_detach_input, which the base fixture resets around each test. Tests that
 * tap a link or a box run frames first, because touch areas depend on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyScrollTip.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextInput.h"
#include "Game/src/stringObj.h"
#include "WidgetsTestSupport.h"
#include "WyTexture2D.h"
#include "lua.hpp"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/RefPtr.h"
#include "scene2d/TextInput.h"
#include "scene2d/TextRenderer.h"
#include "tolua++.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::stringObj;
using WyEngine::WyButton;
using WyEngine::WyImage;
using WyEngine::WyScrollTip;
using WyEngine::WyText;
using WyEngine::WyTextAtlas;
using WyEngine::WyTextBox;

namespace {

const char* const kFont = "MarkerFelt-Wide";
constexpr float kSize = 13;
const Color4B kWhite(255, 255, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

// The pieces the renderer makes of a text: the widths every layout test works from.
std::vector<WyGlyphPiece> piecesOf(const char* text, float size = kSize) {
    // The vector is returned by value, so the pieces stay usable after the texture that was
    // rendered to get them is gone.
    std::vector<WyGlyphPiece> pieces;
    auto texture = scene2d::RefPtr<WyTexture2D>::adopt(new WyTexture2D());
    EXPECT_TRUE(texture->initWithTextPieces(text, kFont, size, pieces)) << text;
    return pieces;
}

// Measures the text as one unit instead of cutting it into pieces. Link titles are laid out that
// way, so the expected button widths come from here.
float textWidth(const char* text, float size = kSize) {
    return scene2d::TextRenderer::instance()->measure(text, kFont, size).width;
}

// The tallest piece sets the height of a line, so tests use this as their line height. An empty
// vector gives 0.
float tallest(const std::vector<WyGlyphPiece>& pieces) {
    float h = 0;
    for (const auto& p : pieces) h = std::max(h, p.h);
    return h;
}

// The cast is unchecked and the index must exist, so tests check the number of runs first where it
// is in question.
WyTextAtlas* runAt(WyText* text, int i) { return static_cast<WyTextAtlas*>(text->getRuns()->at(i)); }

// Collects the link buttons in child order, which lets tests index them in the order they were
// added.
std::vector<WyButton*> buttonsOf(WyText* text) {
    std::vector<WyButton*> out;
    for (scene2d::Node* child : *text->getChildren()) {
        // The cast to WyNode comes before the kind check, so every child of the control must be a
        // WyNode.
        auto* node = static_cast<WyEngine::WyNode*>(child);
        if (node->isKindOfClass(&WyButton::classWyButton)) out.push_back(static_cast<WyButton*>(node));
    }
    return out;
}

// Builds a link record whose three numbers vary per test while name, subCode and copyMark stay
// fixed. The copy test reads the fixed name and mark back to show that the end of the record was
// copied and not just its first fields.
stringObj makeRecord(int command, int first, int second) {
    stringObj r;
    r.command = command;
    r.firstParameter = first;
    r.secondParameter = second;
    std::strcpy(r.nameText, "Hero");
    r.subCode = -99;
    r.copyMark = 3;
    return r;
}

// Stands in for the box around a control: records what the control hands it.
class OwnerProbe : public WyEngine::WyTextOwner {
public:
    void onTextControlBeginInput() override { events.push_back("begin"); }
    void onTextControlEndInput() override { events.push_back("end"); }
    bool onTextControlInsertText(const char* text, int length) override {
        // The length is recorded as it was passed in, next to the text, so a mismatch between the
        // two would show in the event.
        events.push_back("insert " + std::string(text) + " " + std::to_string(length));
        // True tells the control to drop the text, false lets it in.
        return refuse;
    }
    void onTextControlLinkClicked(WyButton* button) override { clicked.push_back(button); }
    void appendTypedText(const char* text) override {
        // The plain text and the drawn runs are two separate stores, so typed text has to go to
        // both to keep them in step.
        plain += text;
        control->addNormalText(text, kWhite);
    }
    void replaceTypedText(const char* text) override {
        // A replacement starts from an empty control. Without the clear the new text would be laid
        // out behind the old runs.
        control->clear();
        control->addNormalText(text, kWhite);
        plain = text;
    }
    const WyString& getPlainText() const override { return plain; }
    void clearPlainText() override { plain = ""; }

    // Must be set before typed text arrives, since appendTypedText and replaceTypedText use it
    // unchecked.
    WyText* control = nullptr;
    WyString plain;
    bool refuse = false;
    std::vector<std::string> events;
    std::vector<WyButton*> clicked;
};

// A parser that only records what the box hands it, and adds the text as plain runs.
class ParserProbe : public WyEngine::WyTextParserDelegate {
public:
    void setText(WyTextBox* box, const char* text) override {
        calls.push_back("set " + std::string(text));
        // Setting replaces the content, so the control is emptied here; addText and addLine below
        // append at the pen instead.
        box->getTextControl()->clear();
        box->getTextControl()->addNormalText(text, kWhite);
    }
    void addText(WyTextBox* box, const char* text) override {
        calls.push_back("add " + std::string(text));
        box->getTextControl()->addNormalText(text, kWhite);
    }
    void addLine(WyTextBox* box, const char* text) override {
        calls.push_back("line " + std::string(text));
        // The break goes in first, so the new line starts below whatever the control already
        // holds.
        box->getTextControl()->addNormalText("\n", kWhite);
        box->getTextControl()->addNormalText(text, kWhite);
    }
    void onScriptButtonClicked(WyButton* button) override { clicked.push_back(button); }
    std::vector<std::string> calls;
    std::vector<WyButton*> clicked;
};

// Records the box's typing events; notes how many script runs came before each insert.
class InputProbe : public WyEngine::WyTextBoxDelegate {
public:
    // Only borrows the recording engine, which must outlive the probe.
    explicit InputProbe(scene2d::RecordingScriptEngine* scripts) : m_scripts(scripts) {}
    void onTextBoxBeginInput(WyTextBox* box) override { events.push_back("begin " + std::to_string(box->getTag())); }
    void onTextBoxEndInput(WyTextBox* box) override { events.push_back("end " + std::to_string(box->getTag())); }
    bool onTextBoxInsertText(WyTextBox*, const char* text, int length) override {
        // Writes down how many script runs exist at the moment the delegate is asked. If the
        // script handler ran first, its own run is already in the number, which makes the order of
        // the two visible in the event text.
        events.push_back("insert " + std::string(text) + " " + std::to_string(length) + " after " +
                         std::to_string(m_scripts->calls().size()) + " runs");
        return refuse;
    }
    std::vector<std::string> events;
    bool refuse = false;

private:
    scene2d::RecordingScriptEngine* m_scripts;
};

// Base fixture for the text tests. The first constructor sets only the content scale and leaves
// drawing off; the second chooses both.
class RichTextTest : public WidgetsTest {
protected:
    explicit RichTextTest(float contentScale = 1) : WidgetsTest(false, contentScale) {}
    RichTextTest(bool drawing, float contentScale) : WidgetsTest(drawing, contentScale) {}
    void SetUp() override {
        WidgetsTest::SetUp();
        // The flag is a global that a field short of its minimum length clears. Left false by one
        // test, it would stop text controls in the next from attaching to the keyboard.
        WyEngine::s_can_detach_input = true;
        scene2d::TextInput::getInstance()->resetForTest();
    }
    void TearDown() override {
        // The input state is reset before the base class tears down, the reverse of the order in
        // SetUp. Doing it here as well as in SetUp keeps a test that stopped half way from
        // affecting the next one.
        scene2d::TextInput::getInstance()->resetForTest();
        WyEngine::s_can_detach_input = true;
        WidgetsTest::TearDown();
    }
    // A control on the UI node with its origin (the top-left of its text) at `origin`.
    WyText* placeText(unsigned width, Point origin = Point(20, 400)) {
        WyText* t = WyText::textWithWidthFont(width, kFont, kSize);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns a pointer.
        EXPECT_NE(t, nullptr);
        t->setPosition(origin);
        ui()->addChild(t);
        return t;
    }
};

// The same with the game's Lua engine and its bindings installed.
class RichTextLuaTest : public RichTextTest {
protected:
    void SetUp() override {
        RichTextTest::SetUp();
        // Comes after the base SetUp, so the real Lua engine takes the place of whatever engine is
        // installed by then.
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    void TearDown() override {
        // The manager owns the engine, so m_lua must not be used after this. Removing it first
        // also means the base teardown runs without the Lua engine.
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        RichTextTest::TearDown();
    }
    ::testing::AssertionResult run(const std::string& chunk) {
        // Emptying the log first makes the last line, used below as the failure message, belong to
        // this chunk. This method also hides the inherited run(seconds), so tests on this fixture
        // advance time with frame().
        scene2d::clearLog();
        // runString reports success as 1; any other result becomes a failure that carries the last
        // log line.
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }
    lua_State* L() const { return m_lua->getLuaState(); }
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the manager
};

// A 200 x 100 text box at (20, 100), its text from (20, 200) down; the clip has reached its links.
class RichTextBoxTest : public RichTextTest {
protected:
    WyTextBox* placeBox(int tag = 41) {
        // The box is 100 high with its bottom at y = 100, so its top edge, where the text starts,
        // lies at 200. The tag is what the typing callbacks report, so tests can tell which box
        // spoke.
        WyTextBox* box = WyTextBox::boxWithWidthHeightFont(200, 100, kFont, kSize);
        EXPECT_NE(box, nullptr);
        box->setTag(tag);
        box->setPosition(Point(20, 100));
        ui()->addChild(box);
        return box;
    }
    // The clip rectangle goes one level down per frame: box, content node, control, links.
    static void settle() {
        // Four levels need four frames; the fifth leaves one to spare. A tap sent earlier could
        // miss a link whose clip rectangle has not arrived yet.
        for (int i = 0; i < 5; ++i) frame();
    }
    // Inside the viewport, which spans x from 20 to 220 and y from 100 to 200.
    const Point kInside{60, 150};
};

// Draws every frame into a 640 x 960 view at content scale 2.
class RichTextDrawingTest : public RichTextTest {
protected:
    RichTextDrawingTest() : RichTextTest(true, 2) {}
    // Pixels of the last frame inside [x0, x1) x [y0, y1), counted from the bottom-left, that pass.
    template <class Pred>
    static int count(const scene2d::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
        int n = 0;
        // Both loops are clamped to the image, so a rectangle that sticks out of the frame counts
        // only its visible part and never reads out of bounds.
        for (int y = std::max(0, y0); y < std::min(img.getHeight(), y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(img.getWidth(), x1); ++x) {
                if (pred(glPixel(img, x, y))) ++n;
            }
        }
        return n;
    }
    static scene2d::Image shot() {
        scene2d::Image img;
        EXPECT_TRUE(scene2d::GLView::shared()->readPixels(img));
        return img;
    }
};

class RichTextRetinaTest : public RichTextTest {
protected:
    // Scale 2 without drawing: enough to tell values kept in pixels from values kept in points,
    // because the two differ by a factor of 2.
    RichTextRetinaTest() : RichTextTest(2) {}
};

}  // namespace

TEST_F(RichTextTest, RichText_PiecesWrapWholeAtTheWidth) {
    const auto pieces = piecesOf("aaa bbbb ccccc");
    ASSERT_EQ(pieces.size(), 3u);
    const float lh = tallest(pieces);
    // Room for the first two pieces and half of the third.
    const unsigned width = unsigned(std::ceil(pieces[0].w + pieces[1].w + pieces[2].w / 2));
    WyText* t = placeText(width);
    // The third piece finds only half its width left and moves to the second line as a whole; no
    // piece is split.
    t->addNormalText("aaa bbbb ccccc", kYellow);

    ASSERT_EQ(t->getRuns()->count(), 1);
    WyTextAtlas* run = runAt(t, 0);
    ASSERT_EQ(run->quadCount(), 3);
    const scene2d::Quad* q0 = run->getQuad(0);
    const scene2d::Quad* q1 = run->getQuad(1);
    const scene2d::Quad* q2 = run->getQuad(2);
    // Quads are placed relative to the control's origin at the top left of the text, with y
    // growing upwards, so lower lines have negative y.
    EXPECT_EQ(Point(q0->tl.x, q0->tl.y), Point(0, 0));
    EXPECT_FLOAT_EQ(q0->br.x, pieces[0].w);
    EXPECT_FLOAT_EQ(q0->br.y, -pieces[0].h);
    EXPECT_EQ(Point(q1->tl.x, q1->tl.y), Point(pieces[0].w, 0));
    EXPECT_EQ(Point(q2->tl.x, q2->tl.y), Point(0, -lh));
    EXPECT_EQ(q2->tl.color, kYellow);
    // Texture coordinates cut each piece out of the one rendered row.
    const Size tex = run->atlasSize();
    EXPECT_FLOAT_EQ(q1->tl.u, pieces[1].x / tex.width);
    EXPECT_FLOAT_EQ(q1->br.u, (pieces[1].x + pieces[1].w) / tex.width);
    EXPECT_FLOAT_EQ(q1->br.v, (pieces[1].y + pieces[1].h) / tex.height);
    // The pen rests behind the last piece, on the line that piece was moved to. The next text or
    // link would continue from there.
    EXPECT_EQ(t->getPen(), Point(pieces[2].w, -lh));
    // Two lines are in use. The height is a whole number, so the expected value drops the fraction
    // in the same way.
    EXPECT_EQ(t->getTextHeight(), unsigned(2 * lh));
}

TEST_F(RichTextTest, RichText_LineBreaksAndHeights) {
    WyText* t = placeText(300);
    EXPECT_EQ(t->getTextHeight(), 0u);
    const float lh = tallest(piecesOf("one"));
    t->addNormalText("one", kWhite);
    EXPECT_EQ(t->getTextHeight(), unsigned(lh));
    // The leading break ends the line that "one" stands on, so "two" lands at -lh and "three" at
    // -2 * lh. With the first line that makes three line heights in total.
    t->addNormalText("\ntwo\nthree", kWhite);
    WyTextAtlas* second = runAt(t, 1);
    ASSERT_EQ(second->quadCount(), 2);  // the breaks draw nothing
    EXPECT_EQ(Point(second->getQuad(0)->tl.x, second->getQuad(0)->tl.y), Point(0, -lh));
    EXPECT_EQ(Point(second->getQuad(1)->tl.x, second->getQuad(1)->tl.y), Point(0, -2 * lh));
    EXPECT_EQ(t->getTextHeight(), unsigned(3 * lh));

    // A text that renders nothing adds no run.
    t->addNormalText("", kWhite);
    t->addNormalText(nullptr, kWhite);
    EXPECT_EQ(t->getRuns()->count(), 2);

    t->clear();
    // Clearing resets the pen and the height together with the runs; otherwise new text would
    // start where the old text stopped.
    EXPECT_EQ(t->getRuns()->count(), 0);
    EXPECT_EQ(t->getPen(), Point(0, 0));
    EXPECT_EQ(t->getTextHeight(), 0u);
}

TEST_F(RichTextTest, RichText_QuadRoomStartsAt29AndDoubles) {
    struct Case {
        int words, capacity;
    };
    // Room for 29 quads holds 29 words. The 30th doubles it to 58, and the 59th no longer fits in
    // 58 and doubles it again to 116.
    for (const Case c : {Case{1, 29}, Case{29, 29}, Case{30, 58}, Case{59, 116}}) {
        std::string text;
        for (int i = 0; i < c.words; ++i) text += "w ";
        SCOPED_TRACE(c.words);
        // The case counts words but the capacity counts quads, so this makes sure that each "w "
        // really becomes one piece.
        ASSERT_EQ(piecesOf(text.c_str()).size(), std::size_t(c.words));
        // So wide that no case wraps, which leaves the number of pieces as the only thing that
        // varies.
        WyText* t = placeText(100000);
        t->addNormalText(text.c_str(), kWhite);
        EXPECT_EQ(runAt(t, 0)->quadCount(), c.words);
        EXPECT_EQ(runAt(t, 0)->quadCapacity(), c.capacity);
    }
}

TEST_F(RichTextTest, RichText_ButtonThatDoesNotFitMovesWholeWithItsHitArea) {
    OwnerProbe owner;
    const auto lead = piecesOf("lead ");
    ASSERT_EQ(lead.size(), 1u);
    const float runWidth = lead[0].w;
    const float buttonWidth = textWidth("link");
    const float lh = tallest(lead);
    const Point origin(20, 400);
    // Leaves room for the run and half of the link, so the link cannot stay on the first line.
    WyText* t = placeText(unsigned(std::ceil(runWidth + buttonWidth / 2)), origin);
    owner.control = t;
    t->setOwnerBox(&owner);
    const stringObj record = makeRecord(1145000, 3, 12);
    t->addNormalText("lead ", kWhite);
    t->addTextButton("link", kYellow, &record, sizeof record);

    auto buttons = buttonsOf(t);
    ASSERT_EQ(buttons.size(), 1u);
    WyButton* b = buttons[0];
    // With the anchor at the top left, the position is the corner of the title itself and can be
    // compared directly with the pen coordinates of the lines.
    EXPECT_EQ(b->getAnchorPoint(), Point(0, 1));
    EXPECT_EQ(b->getPosition(), Point(0, -lh));
    EXPECT_FLOAT_EQ(b->getContentSize().width, buttonWidth);
    EXPECT_EQ(t->getPen(), Point(buttonWidth, -lh));
    const float buttonHeight = b->getContentSize().height;
    // A frame has to pass after the button is placed, before the taps are sent.
    frame();

    // Where it would have been, right of the run on the first line: nothing.
    m_touch.tap(Point(origin.x + runWidth + buttonWidth / 4, origin.y - buttonHeight / 2));
    EXPECT_TRUE(owner.clicked.empty());
    // On the second line: the click, with the record.
    const float middleY = origin.y - lh - buttonHeight / 2;
    m_touch.tap(Point(origin.x + buttonWidth / 2, middleY));
    ASSERT_EQ(owner.clicked.size(), 1u);
    EXPECT_EQ(owner.clicked[0], b);
    // The hit area is 1.2 times as wide, centred: 10 % more on either side.
    m_touch.tap(Point(origin.x + buttonWidth * 1.08f, middleY));
    EXPECT_EQ(owner.clicked.size(), 2u);
    m_touch.tap(Point(origin.x + buttonWidth * 1.15f, middleY));
    EXPECT_EQ(owner.clicked.size(), 2u);
}

TEST_F(RichTextTest, RichText_LinkButtonsHoldTheirOwnCopyOfTheRecord) {
    WyText* t = placeText(300);
    stringObj record = makeRecord(1032001, 42, -1);
    t->addTextButton("item", kYellow, &record, sizeof record);
    t->addImageButton("img/btn_normal.png", &record, sizeof record);
    t->addImageButton("img/btn_normal.png", Rect(0, 0, 20, 10), &record, sizeof record);
    // Half a record, no title, a missing picture: no link.
    t->addTextButton("short", kYellow, &record, 4);
    t->addTextButton("", kYellow, &record, sizeof record);
    t->addTextButton(nullptr, kYellow, &record, sizeof record);
    t->addImageButton("img/missing.png", &record, sizeof record);
    record.command = 7;  // the buttons copied it

    auto buttons = buttonsOf(t);
    // Three links with a record, plus the title "short", whose 4 bytes are too few for a record:
    // its button exists but holds none. The empty title, the null title and the missing picture
    // add no button at all.
    ASSERT_EQ(buttons.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const stringObj* held = WyText::getLinkRecord(buttons[i]);
        ASSERT_NE(held, nullptr);
        // A different address together with the old command value proves that the button holds its
        // own copy and does not point at the caller's record, which was changed above.
        EXPECT_NE(held, &record);
        EXPECT_EQ(held->command, 1032001);
        EXPECT_EQ(held->firstParameter, 42);
        EXPECT_STREQ(held->nameText, "Hero");
        EXPECT_EQ(held->copyMark, 3);
    }
    EXPECT_EQ(buttons[2]->getContentSize(), Size(20, 10));
    // Code that handles a click has to expect null, both for a button without a complete record
    // and for no button at all.
    EXPECT_EQ(WyText::getLinkRecord(buttons[3]), nullptr);
    EXPECT_EQ(WyText::getLinkRecord(nullptr), nullptr);
    // A control outside any box ignores link clicks.
    t->onButtonClicked(buttons[0]);
}

TEST_F(RichTextRetinaTest, RichText_ImageHeightCountsInPixels) {
    const float cs = 2;
    WyText* t = placeText(300);
    t->addNormalImage("img/btn_normal.png", Rect(0, 0, 10, 20));
    t->addNormalImage("img/missing.png", Rect(0, 0, 10, 40));
    // The missing picture adds no child and does not count towards the line either. Its rectangle
    // is 40 high, so counting it would have raised the line height to 80 pixels instead of 40.
    ASSERT_EQ(t->getChildren()->count(), 1);
    auto* image = static_cast<WyImage*>(t->getChildren()->at(0));
    EXPECT_EQ(image->getContentSize(), Size(10, 20));
    EXPECT_EQ(image->getPosition(), Point(0, 0));
    // The image keeps its size in points, while line height and pen are in pixels: 20 points high
    // gives 40, and 10 points wide moves the pen by 20.
    EXPECT_EQ(t->getLineHeight(), unsigned(20 * cs));
    EXPECT_EQ(t->getPen(), Point(10 * cs, 0));

    // The next line starts under the image, and keeps the image's height though its text is lower.
    t->addNormalText("\nab\ncd", kWhite);
    WyTextAtlas* run = runAt(t, 0);
    ASSERT_EQ(run->quadCount(), 2);
    EXPECT_FLOAT_EQ(run->getQuad(0)->tl.y, -20 * cs);
    EXPECT_FLOAT_EQ(run->getQuad(1)->tl.y, -40 * cs);
    // Three lines of 40 pixels make 120, and at scale 2 that is 60 points. The text height is the
    // one value here that comes out in points.
    EXPECT_EQ(t->getTextHeight(), 60u);  // points

    // The whole picture when no rectangle is given: the 96 x 32 file is 48 x 16 points here.
    t->clear();
    t->addNormalImage("img/btn_normal.png");
    EXPECT_EQ(t->getChildren()->count(), 1);
    EXPECT_EQ(t->getLineHeight(), 32u);
    EXPECT_EQ(t->getTextHeight(), 16u);
}

TEST_F(RichTextTest, RichText_TypingWithoutBoxCountsCharactersAndTakesOnlyTheBytesThere) {
    WyText* t = placeText(300);
    // The limit counts characters while insertText takes a length in bytes. With no owner box set,
    // the control does the counting on its own.
    t->setMaxCharCount(5);
    struct Case {
        const char* text;
        int length;
        unsigned count;  // after the insert
    };
    const Case cases[] = {
        {"ab", 10, 2},           // past the text: the two bytes
        {"\xe4\xb8\xad", 3, 3},  // one 3-byte character
        {"z", -1, 3},            // below 0: none
        {"xyz", 2, 5},           // the first two
        {"q", 1, 5},             // full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t->insertText(c.text, c.length);
        EXPECT_EQ(t->getCharCount(), c.count);
    }
    // Only "ab", the 3-byte character and "xy" got in, one run each; the negative length and the
    // insert into a full control added nothing.
    EXPECT_EQ(t->getRuns()->count(), 3);
}

TEST_F(RichTextTest, RichText_DestroyedWhileInputtingSwitchesTheKeyboardOff) {
    scene2d::GLView* view = scene2d::Director::getInstance()->getGLView();
    ASSERT_NE(view, nullptr);
    WyText* t = placeText(300);
    t->setKeyboardType(WyKeyboardTypeNumberPad);
    t->setReturnKeyType(WyReturnKeySend);
    ASSERT_TRUE(t->attachWithIME());
    EXPECT_TRUE(t->isInputting());
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_EQ(view->getKeyboardType(), 4);
    EXPECT_EQ(scene2d::TextInput::getInstance()->current(), t);

    t->removeFromParentAndCleanup(true);
    // Removal from the parent may leave a last reference in the autorelease pool. Draining it
    // destroys the control now, so t must not be used from here on.
    scene2d::AutoreleasePool::drain();
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(scene2d::TextInput::getInstance()->current(), nullptr);
    // Typing after it went reaches nothing.
    scene2d::test::typeText("a");
}

TEST_F(RichTextLuaTest, RichText_ScriptsBuildTextAndLinksCopyAtMostOneRecord) {
    // Three records side by side in one block of user data, one record typed as such, and an
    // empty block: the script hands each to a link button with a size larger than a record.
    const stringObj first = makeRecord(1145000, 3, 12);
    auto* block = static_cast<stringObj*>(lua_newuserdata(L(), 3 * sizeof(stringObj)));
    block[0] = first;
    block[1] = makeRecord(1, 2, 3);
    block[2] = makeRecord(4, 5, 6);
    lua_setglobal(L(), "records");
    stringObj typed = makeRecord(1130099, 7, 0);
    // Pushes only a pointer, so Lua does not own the record and the local variable has to stay
    // alive while the script runs.
    tolua_pushusertype(L(), &typed, "stringObj");
    lua_setglobal(L(), "typed");
    WyText* t = placeText(300);
    // The script finds the control again through this tag.
    t->setTag(31);
    // The script passes 1000 as the size for every link, so what ends up in a button depends on
    // the user data and not on the number given. newproxy() makes user data of zero bytes. Of the
    // two inserts only "ab" counts, since a negative length adds nothing, which leaves 2 of the 3
    // characters allowed.
    ASSERT_TRUE(run(R"(
        local t = WyBaseScene:getRunningScene():getUINode():getChildByTag(31)
        t = tolua.cast(t, "WyText")
        t:addNormalText("see ", colorWhite())
        t:addTextButton("this", colorYellow(), records, 1000)
        t:addImageButton("img/btn_normal.png", typed, 1000)
        t:addImageButton("img/btn_normal.png", Rect(0, 0, 12, 12), newproxy(), 1000)
        assert(t:getTextHeight() > 0)
        t:setMaxCharCount(3)
        assert(t:getMaxCharCount() == 3)
        t:insertText("abcd", 2)
        t:insertText("xy", -1)
        assert(t:getCharCount() == 2)
        t:setKeyboardType(WyKeyboardTypeNumberPad)
        t:setReturnKeyType(WyReturnKeyDone)
        assert(t:getKeyboardType() == 4 and t:getReturnKeyType() == 9)
        assert(t:attachWithIME() and t:detachWithIME())
        local fresh = WyText:textWithWidth(100)
        assert(fresh:getTextHeight() == 0)
    )"));
    auto buttons = buttonsOf(t);
    ASSERT_EQ(buttons.size(), 3u);
    void* data = nullptr;
    unsigned size = 0;
    buttons[0]->getScriptContent(&data, size);
    // Exactly one record was stored, although the script claimed 1000 bytes and the block holds
    // three records.
    EXPECT_EQ(size, sizeof(stringObj));
    const stringObj* held = WyText::getLinkRecord(buttons[0]);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->command, 1145000);
    EXPECT_EQ(held->secondParameter, 12);
    held = WyText::getLinkRecord(buttons[1]);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->command, 1130099);
    // Nothing of an empty block: the button is there but carries no link.
    buttons[2]->getScriptContent(&data, size);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(WyText::getLinkRecord(buttons[2]), nullptr);
}

TEST_F(RichTextBoxTest, RichText_BoxKeepsPlainTextAndAnExtentThatNeverShrinks) {
    WyTextBox* box = placeBox();
    WyText* t = box->getTextControl();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getOwnerBox(), box);
    // The control's origin is the top left of its text, so it sits at the top edge of the 100-high
    // box.
    EXPECT_EQ(t->getPosition(), Point(0, 100));
    EXPECT_FALSE(box->getScrollHorizontal());
    EXPECT_FALSE(box->getIncreaseRender());
    EXPECT_EQ(box->getContentSize(), Size(200, 100));
    box->setScriptHandler(17);

    const std::string tall = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
    box->setText(tall.c_str(), kWhite);
    const unsigned tallHeight = t->getTextHeight();
    // The text must be taller than the viewport, otherwise the extent below would equal the box's
    // own height and show nothing.
    ASSERT_GT(tallHeight, 100u);
    EXPECT_EQ(box->getContentSize(), Size(200, float(tallHeight)));
    // The content is much shorter from here on, yet the extent checked below stays at the height
    // the ten lines reached.
    box->setText("short", kWhite);
    box->addText(" more", kWhite);
    box->addLine("next", kWhite);
    // A null text is ignored, so what was there before stays; clear() is the call that empties the
    // box.
    box->setText(nullptr, kWhite);
    EXPECT_STREQ(box->getText(), "short more\nnext");
    EXPECT_EQ(box->getContentSize(), Size(200, float(tallHeight)));
    box->clear();
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getContentSize(), Size(200, float(tallHeight)));

    // The node's script handler hears set (1) and add (0), never a line.
    std::vector<std::string> runs;
    for (const auto& call : scripts()->callsOf(17)) runs.push_back(std::to_string(call.ints.at(0)) + " " + call.text);
    // Six calls were made but three are heard: the null text, the added line and the clear leave
    // no entry.
    EXPECT_EQ(runs, (std::vector<std::string>{"1 " + tall, "1 short", "0  more"}));

    // With a parser the text goes through it; a box that takes typing drops it.
    ParserProbe parser;
    box->setParserDelegate(&parser);
    box->setText("a", kWhite);
    box->addText("b", kWhite);
    box->addLine("c", kWhite);
    EXPECT_EQ(parser.calls, (std::vector<std::string>{"set a", "add b", "line c"}));
    // The box keeps its plain text itself even when a parser builds the runs, and addLine puts the
    // break in front of its text.
    EXPECT_STREQ(box->getText(), "ab\nc");
    box->setInputEnabled(true);
    EXPECT_EQ(box->getParserDelegate(), nullptr);
    EXPECT_TRUE(t->getIsTouchEnabled());
}

TEST_F(RichTextBoxTest, RichText_LinkInABoxReachesTheParser) {
    WyTextBox* box = placeBox();
    ParserProbe parser;
    box->setParserDelegate(&parser);
    const stringObj record = makeRecord(1145000, 3, 12);
    box->getTextControl()->addTextButton("go there", kYellow, &record, sizeof record);
    // The link was added just now, so the clip rectangle must travel down to it before a tap can
    // reach it.
    settle();
    auto buttons = buttonsOf(box->getTextControl());
    ASSERT_EQ(buttons.size(), 1u);
    const Size s = buttons[0]->getContentSize();
    // The box starts at x = 20 and its text hangs down from y = 200, so this is the middle of the
    // link on the first line.
    m_touch.tap(Point(20 + s.width / 2, 200 - s.height / 2));
    ASSERT_EQ(parser.clicked.size(), 1u);
    EXPECT_EQ(WyText::getLinkRecord(parser.clicked[0])->secondParameter, 12);
}

TEST_F(RichTextBoxTest, RichText_TypingLimitsDeletingAndTheHandlersOrder) {
    scene2d::GLView* view = scene2d::Director::getInstance()->getGLView();
    WyTextBox* box = placeBox(41);
    InputProbe input(scripts());
    box->setInputDelegate(&input);
    box->luaSetSelectorOnBeginInput(21);
    box->luaSetSelectorOnEndInput(22);
    box->luaSetSelectorOnInsertText(23);
    box->setMaxCharCount(5);
    box->setKeyboardType(WyKeyboardTypeEmailAddress);
    box->setReturnKeyType(WyReturnKeyGo);
    box->setInputEnabled(true);
    settle();

    // A tap outside the viewport does nothing; inside it attaches the keyboard.
    m_touch.tap(Point(300, 300));
    // The point (300, 300) lies to the right of the viewport and above it.
    EXPECT_FALSE(box->getIsInputing());
    m_touch.tap(kInside);
    ASSERT_TRUE(box->getIsInputing());
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_EQ(view->getKeyboardType(), 7);
    EXPECT_EQ(view->getReturnKeyType(), 1);
    ASSERT_EQ(scripts()->callsOf(21).size(), 1u);
    EXPECT_EQ(scripts()->callsOf(21)[0].ints, std::vector<int>{41});

    scene2d::test::typeText("ab");
    scene2d::test::typeText("\xe4\xb8\xad");  // one character of three bytes
    EXPECT_STREQ(box->getText(), "ab\xe4\xb8\xad");
    // Five bytes but three characters: the limit and the count go by characters.
    EXPECT_EQ(box->getCharCount(), 3u);
    // The insert handler runs with (tag, length, text) before the delegate is asked.
    auto inserts = scripts()->callsOf(23);
    ASSERT_EQ(inserts.size(), 2u);
    // The handler gets the length in bytes, so the single character arrives as 3.
    EXPECT_EQ(inserts[1].ints, (std::vector<int>{41, 3}));
    EXPECT_EQ(inserts[1].text, "\xe4\xb8\xad");
    const size_t runsBefore = scripts()->calls().size();
    input.refuse = true;
    scene2d::test::typeText("x");
    // One run more than before the key press: the script handler had already run when the delegate
    // was asked. Refusing therefore keeps the text out of the box but does not take back the
    // handler's run.
    EXPECT_EQ(input.events.back(), "insert x 1 after " + std::to_string(runsBefore + 1) + " runs");
    EXPECT_STREQ(box->getText(), "ab\xe4\xb8\xad");
    input.refuse = false;

    // With 4 of 5 typed a 2-character insert goes as a whole.
    scene2d::test::typeText("c");
    // With 4 characters present, 2 more would make 6, so neither "d" nor "e" gets in and the count
    // stays at 4.
    scene2d::test::typeText("de");
    EXPECT_STREQ(box->getText(),
                 "ab\xe4\xb8\xad"
                 "c");
    EXPECT_EQ(box->getCharCount(), 4u);

    // Deleting takes whole characters, and the count follows, so the limit still holds.
    scene2d::test::pressBackspace();
    scene2d::test::pressBackspace();
    EXPECT_STREQ(box->getText(), "ab");
    EXPECT_EQ(box->getCharCount(), 2u);
    // The count is back at 2, so three characters fill the box exactly to 5 and the "w" after them
    // is dropped.
    scene2d::test::typeText("xyz");
    scene2d::test::typeText("w");
    EXPECT_STREQ(box->getText(), "abxyz");
    EXPECT_EQ(box->getCharCount(), 5u);
    // Six presses for five characters: the last one meets an empty box and must change nothing, in
    // particular not push the unsigned count below 0.
    for (int i = 0; i < 6; ++i) scene2d::test::pressBackspace();
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getCharCount(), 0u);
    EXPECT_EQ(box->getTextControl()->getRuns()->count(), 0);

    // The return key is a line break like any text.
    scene2d::test::typeText("a");
    scene2d::test::pressReturn();
    scene2d::test::typeText("b");
    EXPECT_STREQ(box->getText(), "a\nb");

    box->stopInput();
    EXPECT_FALSE(box->getIsInputing());
    EXPECT_FALSE(view->isKeyboardShown());
    ASSERT_EQ(scripts()->callsOf(22).size(), 1u);
    EXPECT_EQ(scripts()->callsOf(22)[0].ints, std::vector<int>{41});
    // The delegate hears the begin before any insert and the end after the last one, each with the
    // tag of the box.
    EXPECT_EQ(input.events.front(), "begin 41");
    EXPECT_EQ(input.events.back(), "end 41");
}

TEST_F(RichTextBoxTest, RichText_TheSharedFlagHoldsTheKeyboardForEveryTextControl) {
    WyTextBox* first = placeBox(41);
    first->setInputEnabled(true);
    settle();
    // The control listens with the engine's default registration, priority 0.
    struct Probe : scene2d::StandardTouchDelegate {};
    Probe before, after;
    auto* dispatcher = scene2d::TouchDispatcher::getInstance();
    // Delegates are ordered by priority, lower numbers first. A control that sits between -1 and 1
    // was therefore registered with 0.
    dispatcher->addStandardDelegate(&before, -1);
    dispatcher->addStandardDelegate(&after, 1);
    const int at = dispatcher->standardIndexOf(first->getTextControl());
    EXPECT_GT(at, dispatcher->standardIndexOf(&before));
    EXPECT_LT(at, dispatcher->standardIndexOf(&after));
    m_touch.tap(kInside);
    ASSERT_TRUE(first->getIsInputing());

    // An edit field below its minimum clears the flag: nothing detaches or attaches.
    WyEngine::s_can_detach_input = false;
    // With the flag false the request to stop is ignored and the first box stays attached. The
    // same flag then makes attachWithIME fail for the other control.
    first->stopInput();
    EXPECT_TRUE(first->getIsInputing());
    WyText* other = placeText(100, Point(0, 50));
    EXPECT_FALSE(other->attachWithIME());
    EXPECT_FALSE(other->isInputting());
    EXPECT_EQ(scene2d::TextInput::getInstance()->current(), first->getTextControl());

    // Typing into the control sets it again, so the keyboard may go.
    scene2d::test::typeText("a");
    EXPECT_TRUE(WyEngine::s_can_detach_input);
    // Only one control can be the current input, so attaching this one ends the input of the first
    // box.
    EXPECT_TRUE(other->attachWithIME());
    EXPECT_FALSE(first->getIsInputing());
    EXPECT_TRUE(other->isInputting());
    other->detachWithIME();

    // A real edit field below its minimum keeps the keyboard from the box, until it has enough.
    WyEngine::WyEdit* edit = WyEngine::WyEdit::edit();
    ASSERT_NE(edit, nullptr);
    // One character is below the minimum of 2 and clears the shared flag, so the tap on the box
    // has no effect; the second character reaches the minimum and sets the flag again.
    edit->setMinCharCount(2);
    edit->setPosition(Point(0, 420));  // away from the box, so a tap on the box is not the edit's
    ui()->addChild(edit);
    frame();
    ASSERT_TRUE(edit->attachWithIME());
    scene2d::test::typeText("a");
    EXPECT_FALSE(WyEngine::s_can_detach_input);
    m_touch.tap(kInside);
    EXPECT_FALSE(first->getIsInputing());
    EXPECT_EQ(scene2d::TextInput::getInstance()->current(), edit);
    scene2d::test::typeText("b");
    EXPECT_TRUE(WyEngine::s_can_detach_input);
    m_touch.tap(kInside);
    EXPECT_TRUE(first->getIsInputing());
    scene2d::test::typeText("c");
    // The "a" and "b" typed in between went to the edit field and not to the box.
    EXPECT_STREQ(first->getText(), "ac");  // after the "a" typed before
}

namespace {

// Where each tip was when it ended, and optionally the next tip it puts on the same parent.
class TipEnds : public scene2d::Ref {
public:
    void onEnd(scene2d::Node* node) {
        auto* tip = static_cast<WyScrollTip*>(node);
        ends.push_back(tip->getPosition().x);
        // The tip is still attached when the callback runs, which is what lets the callback put
        // another tip on the same parent.
        parentAtEnd = tip->getParent();
        if (!chainNext) return;
        // Cleared before the next tip is made, as that tip reports to the same callback; otherwise
        // each end would start yet another tip.
        chainNext = false;
        // Narrower than the first tip, so the two end at different places: a tip stops at minus
        // its own width, here -80.
        WyScrollTip* next = WyScrollTip::boxWithWidthHeightFont(80, 20, kFont, kSize);
        next->setCost(1);
        next->setPosition(Point(320, tip->getPosition().y));
        next->setSelectorOnScrollEnd(this, S2D_NODEFN(TipEnds::onEnd));
        static_cast<WyEngine::WyNode*>(tip->getParent())->addChild(next);
        this->next = next;
    }
    std::vector<float> ends;
    scene2d::Node* parentAtEnd = nullptr;
    bool chainNext = false;
    WyScrollTip* next = nullptr;
};

}  // namespace

TEST_F(RichTextTest, RichText_ScrollTipPassesThenEndsAndLeaves) {
    struct Case {
        int repeat;
        float cost;
        float movedBy;    // seconds until it reaches -width
        float removedAt;  // seconds after entering
    };
    // One pass of 2 seconds ends together with its move. Three passes of 1 second reach the left
    // end after the first second, then wait there until the third is over.
    for (const Case c : {Case{1, 2, 2, 2}, Case{3, 1, 1, 3}}) {
        SCOPED_TRACE(c.repeat);
        TipEnds ends;
        WyScrollTip* tip = WyScrollTip::boxWithWidthHeightFont(100, 20, kFont, kSize);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->isKindOfClass(&WyEngine::WyLabel::classWyLabel));
        tip->setRepeatTimes(static_cast<unsigned char>(c.repeat));
        tip->setCost(c.cost);
        tip->setText("*3 News", kWhite);
        tip->setSelectorOnScrollEnd(&ends, S2D_NODEFN(TipEnds::onEnd));
        tip->setPosition(Point(320, 460));
        ui()->addChild(tip);
        // The parent gives up its reference when the tip leaves, so this one keeps the tip
        // readable for the checks that follow.
        scene2d::RefPtr<WyScrollTip> watch(tip);
        EXPECT_EQ(tip->getAnchorPoint(), Point(0, 1));

        // Half way through the move: half the way from 320 to -100. A move starts in the frame
        // after it was made, so the tip may be a frame's travel behind.
        const float frameTravel = 420 / c.cost / 60;
        run(c.movedBy / 2);
        // The whole way is 420, so the middle lies at 110. At a cost of 2 seconds a frame covers
        // 3.5, so the tip is between 110 and 113.5; the check is centred on that range and allows
        // half of it on either side.
        EXPECT_NEAR(tip->getPosition().x, 320 - 210 + frameTravel / 2, frameTravel / 2 + 0.01f);
        // The extra sixtieth of a second makes up for the frame lost at the start, so the move is
        // certainly complete.
        run(c.movedBy / 2 + 1.0f / 60);
        EXPECT_NEAR(tip->getPosition().x, -100, 0.01f);
        EXPECT_FLOAT_EQ(tip->getPosition().y, 460);
        if (c.removedAt > c.movedBy) {
            // Stops just short of the end: with 3 passes of 1 second this waits another 1.9, and
            // the tip must still be there without having reported.
            run(c.removedAt - c.movedBy - 0.1f);
            EXPECT_EQ(tip->getParent(), ui());
            EXPECT_NEAR(tip->getPosition().x, -100, 0.01f);  // it moved only in the first pass
            EXPECT_TRUE(ends.ends.empty());
        }
        run(0.2f);
        EXPECT_EQ(tip->getParent(), nullptr);
        ASSERT_EQ(ends.ends.size(), 1u);
        EXPECT_FLOAT_EQ(ends.ends[0], -100);
        // The parent seen inside the callback is still the UI node, though the tip has none by
        // now: the callback comes first, the removal after it.
        EXPECT_EQ(ends.parentAtEnd, ui());
    }
}

TEST_F(RichTextTest, RichText_ScrollTipEndCallbackPutsTheNextOnTheSameParent) {
    TipEnds ends;
    ends.chainNext = true;
    WyScrollTip* first = WyScrollTip::boxWithWidthHeightFont(100, 20, kFont, kSize);
    first->setCost(1);
    first->setPosition(Point(320, 440));
    first->setSelectorOnScrollEnd(&ends, S2D_NODEFN(TipEnds::onEnd));
    ui()->addChild(first);
    scene2d::RefPtr<WyScrollTip> watchFirst(first);
    // A little more than the 1 second the pass takes, to leave room for the frame in which the
    // move starts.
    run(1.05f);
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_NE(ends.next, nullptr);
    scene2d::RefPtr<WyScrollTip> watchNext(ends.next);
    EXPECT_EQ(ends.next->getParent(), ui());
    run(1.05f);
    EXPECT_EQ(ends.next->getParent(), nullptr);
    // Each tip reported once, first the 100-wide one and then the 80-wide one, which did not start
    // a third.
    EXPECT_EQ(ends.ends, (std::vector<float>{-100, -80}));

    // No passes at all: it goes as soon as it enters; without a parent nothing happens.
    WyScrollTip* none = WyScrollTip::boxWithWidthHeightFont(100, 20, kFont, kSize);
    none->setRepeatTimes(0);
    none->setSelectorOnScrollEnd(&ends, S2D_NODEFN(TipEnds::onEnd));
    ui()->addChild(none);
    // The end is reported while addChild is still running, without any frame in between. Code that
    // adds such a tip must expect it to be gone when the call returns.
    EXPECT_EQ(ends.ends.size(), 3u);
    EXPECT_EQ(ui()->getChildren()->indexOf(none), -1);
    WyScrollTip* loose = WyScrollTip::boxWithWidthHeightFont(100, 20, kFont, kSize);
    loose->setRepeatTimes(0);
    loose->runScrollAction();
    EXPECT_EQ(ends.ends.size(), 3u);
}

TEST_F(RichTextLuaTest, RichText_ScriptsDriveATextBoxAndMakeScrollTips) {
    WyTextBox* placed = WyTextBox::boxWithWidthHeightFont(200, 60, kFont, kSize);
    placed->setTag(52);
    placed->setPosition(Point(20, 100));
    ui()->addChild(placed);
    // The handlers store what they hear in Lua globals, which a second chunk reads after the
    // typing. The final setText("") empties the box so that typing starts at 0 of the 4 characters
    // allowed. The tip made with new() belongs to the script and is deleted by it, while the one
    // made by calling the class is left to the garbage collector.
    ASSERT_TRUE(run(R"(
        local made = WyTextBox:boxWithWidthHeight(100, 40)
        assert(made:getTextControl():getTextHeight() == 0)
        local box = tolua.cast(WyBaseScene:getRunningScene():getUINode():getChildByTag(52), "WyTextBox")
        assert(box:getParserDelegate() == nil)
        box:setText("hello")
        box:addText(" there")
        box:addLine("next")
        assert(box:getText() == "hello there\nnext")
        assert(box:getTextControl():getTextHeight() > 0)
        box:setMaxCharCount(4)
        assert(box:getMaxCharCount() == 4)
        box:setKeyboardType(WyKeyboardTypeURL)
        box:setReturnKeyType(WyReturnKeySearch)
        assert(box:getKeyboardType() == 3 and box:getReturnKeyType() == 6)
        inserted = {}
        box:luaSetSelectorOnBeginInput(function(tag) began = tag end)
        box:luaSetSelectorOnEndInput(function(tag) ended = tag end)
        box:luaSetSelectorOnInsertText(function(tag, length, text) inserted[#inserted + 1] = tag .. " " .. length .. " " .. text end)
        box:setInputEnabled(true)
        box:setText("")

        local tip = WyEngine.WyScrollTip:new()
        tip:setCost(1.5)
        tip:setRepeatTimes(2)
        assert(tip.setText == nil and tip.addChild == nil)  -- only its own operations
        tip:delete()
        local collected = WyEngine.WyScrollTip()
        collected:setCost(1)
    )"));
    WyTextBox* box = static_cast<WyTextBox*>(ui()->getChildByTag(52));
    ASSERT_NE(box, nullptr);
    // Lets the clip rectangle reach the text control before the tap, as settle() does for the box
    // fixture.
    for (int i = 0; i < 5; ++i) frame();
    m_touch.tap(Point(60, 130));
    ASSERT_TRUE(box->getIsInputing());
    scene2d::test::typeText("ab");
    // Two characters are in and three more would make 5, so the whole insert is dropped.
    scene2d::test::typeText("cde");  // past the maximum of 4
    box->stopInput();
    EXPECT_STREQ(box->getText(), "ab");
    // A single recorded insert shows that the limit is checked before the handler runs: "cde"
    // never reached the script. The collection at the end finalizes the tip the first chunk left
    // to the collector while the engine still exists.
    ASSERT_TRUE(run(R"(
        assert(began == 52 and ended == 52)
        assert(#inserted == 1 and inserted[1] == "52 2 ab", inserted[1])
        collectgarbage()
    )"));
}

TEST_F(RichTextDrawingTest, RichText_RunsDrawInPointsAndTheCaretBlinksEveryHalfSecond) {
    const float size = 26;  // pixels
    const auto pieces = piecesOf("HH", size);
    ASSERT_EQ(pieces.size(), 1u);
    const int w = int(pieces[0].w), h = int(pieces[0].h);
    WyText* t = WyText::textWithWidthFont(300, kFont, size);
    t->setPosition(Point(20, 400));  // its text starts at pixel (40, 800) and goes down
    ui()->addChild(t);
    t->addNormalText("HH", kYellow);
    frame();
    auto yellow = [](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b < 80; };
    scene2d::Image img = shot();
    EXPECT_GT(count(img, 40, 800 - h, 40 + w, 800, yellow), 0);
    // Equal counts for the whole frame and for the text's rectangle mean that nothing yellow was
    // drawn outside it, as would happen if pixels were taken for points.
    EXPECT_EQ(count(img, 0, 0, img.getWidth(), img.getHeight(), yellow), count(img, 40, 800 - h, 40 + w, 800, yellow));

    // The caret: a blue line at the pen, one line high, shown every other half second.
    auto blue = [](const Color4B& c) { return c.b > 200 && c.r < 60 && c.g < 60; };
    t->setIsTouchEnabled(true);
    ASSERT_TRUE(t->attachWithIME());
    const int lh = int(t->getLineHeight());
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        run(0.5f);
        img = shot();
        // Looks 3 pixels to either side of the pen and leaves out 2 rows at the top and bottom of
        // the line, so the result does not depend on the exact width or ends of the caret.
        shown.push_back(count(img, 40 + w - 3, 800 - lh + 2, 40 + w + 3, 800 - 2, blue) > 0);
        EXPECT_EQ(shown.back(), t->getCaretPhase());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
    // Not while the control is not typing.
    t->detachWithIME();
    run(0.5f);
    // The phase was false after the fourth half second and has turned again, so the blinking goes
    // on while the control is not typing. Only the drawing is held back, hence no blue pixel in
    // the whole 640 x 960 frame.
    EXPECT_TRUE(t->getCaretPhase());
    EXPECT_EQ(count(shot(), 0, 0, 640, 960, blue), 0);
}
