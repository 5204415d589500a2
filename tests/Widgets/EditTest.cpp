// The edit field driven as a player drives it: taps through the real touch dispatcher, typing
// through the engine's text input, time by tick; its drawing read back from the frame; and a real
// Lua script typing into one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WyTextInput.h"
#include "WidgetsTestSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/TextInput.h"
#include "scene2d/Texture2D.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::s_can_detach_input;
using WyEngine::WyEdit;

namespace {

const char* const kZhong = "\xE4\xB8\xAD";  // 中, three bytes
const char* const kWen = "\xE6\x96\x87";    // 文

std::string zh(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i % 2 ? kWen : kZhong);
    return s;
}

scene2d::GLView* view() { return scene2d::GLView::shared(); }
scene2d::TextInputDelegate* attached() { return scene2d::TextInput::getInstance()->current(); }

// Records the delegate's notices into the journal; can refuse text.
class EditRecorder : public WyEngine::WyEditDelegate {
public:
    void onEditBeginInput(WyEdit* e) override { journal().push_back("begin " + std::to_string(e->getTag())); }
    void onEditEndInput(WyEdit* e) override { journal().push_back("end " + std::to_string(e->getTag())); }
    bool onEditInsertText(WyEdit* e, const char* text, int length) override {
        journal().push_back("insert " + std::to_string(e->getTag()) + " " + text + " " + std::to_string(length));
        return refuse;
    }
    bool refuse = false;
};

class EditTest : public WidgetsTest {
protected:
    explicit EditTest(bool drawing = false) : WidgetsTest(drawing) {}

    void SetUp() override {
        s_can_detach_input = true;
        WidgetsTest::SetUp();
    }
    void TearDown() override {
        WidgetsTest::TearDown();
        s_can_detach_input = true;
    }

    // A 200 x 30 field at (50, y) on the UI node, ranked by one frame.
    WyEdit* placeEdit(int tag = 7, float y = 200) {
        WyEdit* e = WyEdit::edit();
        EXPECT_NE(e, nullptr);
        e->setTag(tag);
        e->setContentSize(Size(200, 30));
        e->setPosition(Point(50, y));
        ui()->addChild(e);
        frame();
        return e;
    }
    static Point inside(WyEdit* e) { return Point(e->getPosition().x + 100, e->getPosition().y + 15); }
};

}  // namespace

TEST_F(EditTest, Edit_DefaultsAndTexturesUseTheFieldsFont) {
    WyEdit* e = WyEdit::edit();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isKindOfClass(&WyEdit::classWyEdit));
    EXPECT_TRUE(e->isKindOfClass(&WyEngine::WyNode::classWyNode));
    EXPECT_STREQ(e->getRuntimeClass()->m_lpszClassName, "WyEdit");
    EXPECT_STREQ(e->getFontName(), "MarkerFelt-Wide");
    EXPECT_EQ(e->getFontSize(), 18u);  // 18 x design width factor 1 x content scale 1
    EXPECT_EQ(e->getMaxCharCount(), 1000u);
    EXPECT_EQ(e->getMinCharCount(), 0u);
    EXPECT_EQ(e->getBottomColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(e->getFontColor(), Color4B(0, 0, 0, 255));
    EXPECT_TRUE(e->getIsTouchenabled());
    ASSERT_NE(e->getMaskTexture(), nullptr);
    EXPECT_EQ(e->getContentTexture(), nullptr);

    // Every texture is the text rendered in the field's font and truncated size.
    WyEdit* f = WyEdit::editWithFont("MarkerFelt-Wide", 24.9f);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getFontSize(), 24u);
    f->setContentText("abc");
    f->setPlaceHolder("name");
    scene2d::Texture2D expect;
    ASSERT_TRUE(expect.initWithText("abc", "MarkerFelt-Wide", 24));
    ASSERT_NE(f->getContentTexture(), nullptr);
    EXPECT_EQ(f->getContentTexture()->getContentSize().width, expect.getContentSize().width);
    ASSERT_TRUE(expect.initWithText("*", "MarkerFelt-Wide", 24));
    EXPECT_EQ(f->getMaskTexture()->getContentSize().width, expect.getContentSize().width);
    ASSERT_NE(f->getPlaceHolderTexture(), nullptr);
    // Null texts change nothing.
    f->setContentText(nullptr);
    f->setPlaceHolder(nullptr);
    EXPECT_STREQ(f->getContentText(), "abc");
    EXPECT_NE(f->getPlaceHolderTexture(), nullptr);
}

TEST_F(EditTest, Edit_CountsUtf8CharactersNotBytes) {
    struct Case {
        const char* text;
        unsigned count;
    } cases[] = {{"", 0},
                 {"abc", 3},
                 {"\xE4\xB8\xAD\xE6\x96\x87", 2},
                 {"a\xE4\xB8\xAD"
                  "b",
                  3},
                 {"\xF0\x9F\x98\x80", 1},
                 {"\xC3\xA9t\xC3\xA9", 3}};
    for (const Case& c : cases) EXPECT_EQ(WyEngine::_calcCharCount(c.text), c.count) << c.text;
    EXPECT_EQ(WyEngine::_calcCharCount(nullptr), 0u);

    WyEdit* e = WyEdit::edit();
    // The maximum does not apply to text set by the program.
    e->setMaxCharCount(2);
    e->setContentText(zh(5).c_str());
    EXPECT_EQ(e->getCharCount(), 5u);
    EXPECT_EQ(std::string(e->getContentText()), zh(5));
}

TEST_F(EditTest, Edit_TypedTextStaysWithinTheMaximumInCharacters) {
    struct Case {
        const char* name;
        unsigned max;
        int typedBefore;      // Chinese characters already typed
        std::string insert;   // then typed
        int countAfter;       // characters in the field after it
        bool stillInputting;  // the keyboard is still attached
    } cases[] = {
        {"fits", 5, 3, zh(2), 5, true},
        {"two over four", 5, 4, zh(2), 4, true},
        {"return at four closes", 5, 4, "\n", 4, false},
        {"return at five closes too", 5, 5, "\n", 5, false},
        {"one over five", 5, 5, "a", 5, true},
        {"mixed text", 4, 1, std::string("a") + kWen + "b", 4, true},
    };
    int tag = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WyEdit* e = placeEdit(tag++);
        e->setMaxCharCount(c.max);
        m_touch.tap(inside(e));
        ASSERT_EQ(attached(), e);
        for (int i = 0; i < c.typedBefore; ++i) scene2d::test::typeText(zh(1));
        ASSERT_EQ(e->getCharCount(), unsigned(c.typedBefore));
        scene2d::test::typeText(c.insert);
        EXPECT_EQ(e->getCharCount(), unsigned(c.countAfter));
        EXPECT_EQ(e->getIsInputing(), c.stillInputting);
        EXPECT_EQ(attached() == e, c.stillInputting);
        EXPECT_EQ(view()->isKeyboardShown(), c.stillInputting);
        if (e->getIsInputing()) {
            EXPECT_TRUE(e->detachWithIME());
        }
        e->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(EditTest, Edit_MinimumKeepsTheKeyboardAndBlocksEveryOtherField) {
    WyEdit* a = placeEdit(1, 200);
    WyEdit* b = placeEdit(2, 300);
    a->setMinCharCount(3);
    m_touch.tap(inside(a));
    ASSERT_EQ(attached(), a);
    scene2d::test::typeText(kZhong);
    // One character and the return key make two: too few, the return key is dropped.
    scene2d::test::pressReturn();
    EXPECT_EQ(a->getCharCount(), 1u);
    EXPECT_TRUE(a->getIsInputing());
    EXPECT_TRUE(view()->isKeyboardShown());
    EXPECT_FALSE(s_can_detach_input);
    // While the flag is down no field attaches or detaches.
    m_touch.tap(inside(b));
    EXPECT_EQ(attached(), a);
    EXPECT_FALSE(b->getIsInputing());
    EXPECT_FALSE(a->detachWithIME());
    EXPECT_FALSE(b->canAttachWithIME());
    EXPECT_EQ(attached(), a);
    // A backspace below the minimum keeps it down, typing up to it raises it.
    scene2d::test::typeText(kWen);
    EXPECT_FALSE(s_can_detach_input);  // 2 < 3
    scene2d::test::pressBackspace();
    EXPECT_FALSE(s_can_detach_input);
    scene2d::test::typeText(zh(2));
    EXPECT_EQ(a->getCharCount(), 3u);
    EXPECT_TRUE(s_can_detach_input);
    scene2d::test::pressBackspace();
    EXPECT_FALSE(s_can_detach_input);
    // With two characters the return key counts as the third and closes the keyboard.
    scene2d::test::pressReturn();
    EXPECT_EQ(a->getCharCount(), 2u);
    EXPECT_TRUE(s_can_detach_input);
    EXPECT_FALSE(a->getIsInputing());
    EXPECT_EQ(attached(), nullptr);
    EXPECT_FALSE(view()->isKeyboardShown());
    // Now the other field takes the keyboard.
    m_touch.tap(inside(b));
    EXPECT_EQ(attached(), b);
}

TEST_F(EditTest, Edit_NumberModeAcceptsOnlyTextStartingWithADigit) {
    WyEdit* e = placeEdit();
    e->setIsNumberText(true);
    e->setKeyboardType(WyKeyboardTypeNumberPad);
    e->setReturnKeyType(WyReturnKeyDone);
    m_touch.tap(inside(e));
    ASSERT_EQ(attached(), e);
    struct Step {
        const char* typed;
        const char* content;
    } steps[] = {{"1ab", "1ab"}, {"x9", "1ab"}, {"", "1ab"}, {"07", "1ab07"}, {" 5", "1ab07"}, {"\n", "1ab07"}};
    for (const Step& s : steps) {
        e->insertText(s.typed, int(std::string(s.typed).size()));
        EXPECT_STREQ(e->getContentText(), s.content) << "after '" << s.typed << "'";
    }
    // The return key is no digit: the keyboard stays, and only a detach closes it.
    EXPECT_TRUE(e->getIsInputing());
    EXPECT_EQ(view()->getReturnKeyType(), int(WyReturnKeyDone));
    EXPECT_TRUE(e->detachWithIME());
    EXPECT_FALSE(e->getIsInputing());
    EXPECT_FALSE(view()->isKeyboardShown());
}

TEST_F(EditTest, Edit_InsertTakesOnlyTheBytesThatAreThere) {
    WyEdit* e = placeEdit();
    EditRecorder rec;
    e->setDelegate(&rec);
    struct Case {
        const char* text;
        int length;
        const char* content;
    } cases[] = {{"ab", 10, "ab"},
                 {"cd", 1, "abc"},
                 {"zz", -1, "abc"},
                 {"zz", 0, "abc"},
                 {nullptr, 4, "abc"},
                 {"\xE4\xB8\xAD"
                  "x",
                  3, "abc\xE4\xB8\xAD"}};
    for (const Case& c : cases) {
        e->insertText(c.text, c.length);
        EXPECT_STREQ(e->getContentText(), c.content) << (c.text ? c.text : "(null)") << " " << c.length;
    }
    EXPECT_EQ(e->getCharCount(), 4u);
    // The delegate saw each text as taken, with the bytes taken.
    ASSERT_GE(journal().size(), 3u);
    EXPECT_EQ(journal()[0], "insert 7 ab 2");
    EXPECT_EQ(journal()[1], "insert 7 c 1");
    // A refusing delegate keeps the text out.
    rec.refuse = true;
    e->insertText("q", 1);
    EXPECT_STREQ(e->getContentText(), "abc\xE4\xB8\xAD");
}

TEST_F(EditTest, Edit_BackspaceRemovesWholeCharacters) {
    WyEdit* e = placeEdit();
    e->setContentText((std::string("a") + kZhong + "\xF0\x9F\x98\x80" + "b").c_str());
    ASSERT_EQ(e->getCharCount(), 4u);
    const char* expected[] = {"a\xE4\xB8\xAD\xF0\x9F\x98\x80", "a\xE4\xB8\xAD", "a", "", ""};
    const unsigned counts[] = {3, 2, 1, 0, 0};
    for (int i = 0; i < 5; ++i) {
        e->deleteBackward();
        EXPECT_STREQ(e->getContentText(), expected[i]) << i;
        EXPECT_EQ(e->getCharCount(), counts[i]) << i;
    }
    EXPECT_EQ(e->getContentTexture(), nullptr);
    // A field emptied below its minimum lowers the flag.
    e->setContentText("xy");
    e->setMinCharCount(2);
    e->deleteBackward();
    EXPECT_FALSE(s_can_detach_input);
}

TEST_F(EditTest, Edit_TapAttachesWithTheKeyboardKindsAndNotifiesInOrder) {
    WyEdit* e = placeEdit(42);
    EditRecorder rec;
    e->setDelegate(&rec);
    e->setKeyboardType(WyKeyboardTypeEmailAddress);
    e->setReturnKeyType(WyReturnKeySend);
    e->luaSetSelectorOnBeginInput(11);
    e->luaSetSelectorOnEndInput(12);
    e->luaSetSelectorOnInsertText(13);
    scripts()->setOnCall([](const scene2d::RecordingScriptEngine::Call& call) {
        if (call.kind != scene2d::RecordingScriptEngine::Call::Handler) return;
        std::string line = "script " + std::to_string(call.handler);
        for (int v : call.ints) line += " " + std::to_string(v);
        if (call.hasText) line += " " + call.text;
        journal().push_back(line);
    });
    TouchProbe probe;
    frame();
    // A tap outside does nothing and goes on to the handlers behind.
    m_touch.tap(Point(10, 10));
    EXPECT_EQ(attached(), nullptr);
    EXPECT_EQ(probe.ended, 1);
    // A tap inside attaches and swallows the touch.
    m_touch.tap(inside(e));
    EXPECT_EQ(attached(), e);
    EXPECT_EQ(probe.ended, 1);
    EXPECT_TRUE(e->getIsInputing());
    EXPECT_TRUE(view()->isKeyboardShown());
    EXPECT_EQ(view()->getKeyboardType(), int(WyKeyboardTypeEmailAddress));
    EXPECT_EQ(view()->getReturnKeyType(), int(WyReturnKeySend));
    scene2d::test::typeText("hi");
    scene2d::test::pressReturn();
    EXPECT_FALSE(e->getIsInputing());
    EXPECT_FALSE(view()->isKeyboardShown());
    EXPECT_EQ(journal(), (std::vector<std::string>{"begin 42", "script 11 42", "script 13 42 2 hi", "insert 42 hi 2",
                                                   "script 13 42 1 \n", "insert 42 \n 1", "end 42", "script 12 42"}));
    EXPECT_STREQ(e->getContentText(), "hi");
    // A press that moves off the field before it ends does not attach.
    m_touch.began(1, inside(e));
    m_touch.ended(1, Point(10, 10));
    EXPECT_EQ(attached(), nullptr);
    // Replacing a handler releases the old one; the field's end releases the rest.
    e->luaSetSelectorOnBeginInput(21);
    EXPECT_EQ(scripts()->released(), std::vector<int>{11});
    e->removeFromParentAndCleanup(true);
    frame();
    std::vector<int> released = scripts()->released();
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{11, 12, 13, 21}));
}

TEST_F(EditTest, Edit_DestroyedWhileInputtingLeavesTheKeyboard) {
    WyEdit* e = placeEdit();
    e->setMinCharCount(4);
    m_touch.tap(inside(e));
    scene2d::test::typeText(kZhong);
    ASSERT_FALSE(s_can_detach_input);
    ASSERT_TRUE(view()->isKeyboardShown());
    e->removeFromParentAndCleanup(true);
    frame();
    EXPECT_TRUE(s_can_detach_input);
    EXPECT_FALSE(view()->isKeyboardShown());
    EXPECT_EQ(attached(), nullptr);
    // Typing after it reaches nothing, and another field takes the keyboard.
    scene2d::test::typeText("abc");
    scene2d::test::pressBackspace();
    WyEdit* next = placeEdit(8);
    m_touch.tap(inside(next));
    EXPECT_EQ(attached(), next);
    scene2d::test::typeText("ok");
    EXPECT_STREQ(next->getContentText(), "ok");
}

TEST_F(EditTest, Edit_PressEndsWhenTheClipRectangleMovesBeyondTenPoints) {
    struct Case {
        float move;
        bool attaches;
    } cases[] = {{10, true}, {10.5f, false}};
    for (const Case& c : cases) {
        WyEdit* e = placeEdit();
        e->setClipEnabled(true);
        e->setClipRect(Rect(0, 0, 320, 480));
        m_touch.began(1, inside(e));
        ASSERT_TRUE(e->isPressed());
        e->setClipRect(Rect(0, c.move, 320, 480));
        m_touch.moved(1, inside(e));
        m_touch.ended(1, inside(e));
        EXPECT_EQ(attached() == e, c.attaches) << c.move;
        if (attached() == e) e->detachWithIME();
        e->removeFromParentAndCleanup(true);
        frame();
    }
    // A touch that begins outside the clip rectangle is not the field's.
    WyEdit* e = placeEdit();
    e->setClipEnabled(true);
    e->setClipRect(Rect(0, 0, 100, 100));
    m_touch.tap(inside(e));
    EXPECT_EQ(attached(), nullptr);
}

TEST_F(EditTest, Edit_CaretTogglesEveryHalfSecond) {
    WyEdit* e = placeEdit();
    EXPECT_FALSE(e->isCaretShown());
    run(0.49f);
    EXPECT_FALSE(e->isCaretShown());
    scene2d::test::tick(0.02f);
    EXPECT_TRUE(e->isCaretShown());
    scene2d::test::tick(0.5f);
    EXPECT_FALSE(e->isCaretShown());
    scene2d::test::tick(1.0f);  // twice in one long frame
    EXPECT_FALSE(e->isCaretShown());
}

TEST_F(EditTest, Edit_ScissorIsItsOwnOrWithinTheOneAroundIt) {
    placeEdit();
    const Rect own(49, 199, 202, 32);
    // Alone it clips to itself and switches the scissor off afterwards.
    const size_t before = view()->getScissorRecords().size();
    frame();
    ASSERT_GT(view()->getScissorRecords().size(), before);
    EXPECT_EQ(view()->getScissorRecords().back(), own);
    EXPECT_FALSE(view()->isScissorEnabled());

    // Inside a clipping container it clips within the container's scissor and gives it back.
    const Rect outer(0, 210, 320, 100);
    view()->setScissorRect(outer.origin.x, outer.origin.y, outer.size.width, outer.size.height);
    view()->setScissorEnabled(true);
    const size_t mark = view()->getScissorRecords().size();
    frame();
    const std::vector<Rect>& records = view()->getScissorRecords();
    ASSERT_GE(records.size(), mark + 2);
    EXPECT_EQ(records[mark], Rect(49, 210, 202, 21));
    EXPECT_EQ(records[mark + 1], outer);
    EXPECT_TRUE(view()->isScissorEnabled());
    EXPECT_EQ(view()->getScissorRect(), outer);
    view()->setScissorEnabled(false);
}

TEST_F(EditTest, Edit_InsideAScrollBoxClipsWithinTheBoxAndGivesItsScissorBack) {
    // Box viewport 200 x 100 at (50, 100); the field reaches below it.
    WyEngine::WyScrollBox* box = WyEngine::WyScrollBox::boxWithWidthHeight(200, 100);
    ASSERT_NE(box, nullptr);
    box->setPosition(Point(50, 100));
    WyEdit* e = WyEdit::edit();
    e->setContentSize(Size(150, 30));
    e->setPosition(Point(10, -10));  // world 60..210 x 90..120
    box->addChild(e);
    WyEdit* after = WyEdit::edit();  // drawn after the box, beside it
    after->setContentSize(Size(40, 20));
    after->setPosition(Point(270, 100));
    ui()->addChild(box);
    ui()->addChild(after);
    frame();
    view()->resetForTest();
    frame();
    const std::vector<Rect>& records = view()->getScissorRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], Rect(49, 99, 202, 102));  // the box
    EXPECT_EQ(records[1], Rect(59, 99, 152, 22));   // the field within it
    EXPECT_EQ(records[2], Rect(49, 99, 202, 102));  // the box's again for what it draws next
    EXPECT_EQ(records[3], Rect(269, 99, 42, 22));   // the next field on its own
    EXPECT_FALSE(view()->isScissorEnabled());
}

namespace {

class EditDrawingTest : public EditTest {
protected:
    EditDrawingTest() : EditTest(true) {}
    // The brightest red value in columns [x0, x1) and rows [y0, y1).
    static int brightest(const scene2d::Image& img, int x0, int x1, int y0, int y1) {
        int best = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) best = std::max(best, int(glPixel(img, x, y).r));
        return best;
    }
    static scene2d::Image shot() {
        scene2d::Image img;
        EXPECT_TRUE(view()->readPixels(img));
        return img;
    }
    WyEdit* field(float x, float y, float w, const Color4B& bottom) {
        WyEdit* e = WyEdit::edit();
        e->setContentSize(Size(w, 30));
        e->setPosition(Point(x, y));
        e->setBottomColor(bottom);
        e->setFontColor(Color4B(255, 255, 255, 255));
        ui()->addChild(e);
        return e;
    }
};

}  // namespace

TEST_F(EditDrawingTest, Edit_DrawsFrameFillPlaceholderAndOverflow) {
    field(20, 400, 100, Color4B(200, 100, 50, 128));
    WyEdit* clear = field(20, 300, 100, Color4B(200, 100, 50, 0));
    WyEdit* holder = field(150, 300, 150, Color4B(0, 0, 0, 0));
    holder->setPlaceHolder("WWWW");
    WyEdit* typed = field(150, 400, 150, Color4B(0, 0, 0, 0));
    typed->setContentText("WWWW");
    WyEdit* longText = field(20, 200, 60, Color4B(0, 0, 0, 0));
    longText->setContentText(("M" + std::string(60, ' ') + "MM").c_str());
    ASSERT_GT(longText->getContentTexture()->getContentSize().width, 120);
    frame();
    scene2d::Image img = shot();
    const Color4B background = glPixel(img, 5, 5);

    // The fill over the 2-point frame in the halved opaque colour, the fill alone inside, nothing beyond.
    const Color4B fill(200, 100, 50, 128);
    const Color4B onFrame = over(fill, Color4B(100, 50, 25, 255));
    EXPECT_TRUE(nearColour(glPixel(img, 20, 415), onFrame)) << int(glPixel(img, 20, 415).r);
    EXPECT_TRUE(nearColour(glPixel(img, 21, 415), onFrame));
    EXPECT_TRUE(nearColour(glPixel(img, 119, 415), onFrame));
    EXPECT_TRUE(nearColour(glPixel(img, 70, 401), onFrame));
    EXPECT_TRUE(nearColour(glPixel(img, 70, 415), over(fill, background))) << int(glPixel(img, 70, 415).r);
    EXPECT_TRUE(nearColour(glPixel(img, 19, 415), background));
    // Alpha 0 draws no frame and no fill.
    EXPECT_TRUE(nearColour(glPixel(img, 70, 315), background));
    EXPECT_TRUE(nearColour(glPixel(img, 19, 315), background));
    // The placeholder is faded to 0.3 of the font colour; the typed text is not.
    const int faded = brightest(img, 150, 300, 300, 330);
    EXPECT_GT(faded, 30);
    EXPECT_LE(faded, 255 * 3 / 10 + 8);
    EXPECT_GT(brightest(img, 150, 300, 400, 430), 200);
    // Text wider than the field shows its end at the right edge and is cut at the field's scissor.
    EXPECT_GT(brightest(img, 70, 80, 200, 230), 200);
    EXPECT_LT(brightest(img, 20, 40, 200, 230), 30);
    EXPECT_LT(brightest(img, 82, 140, 200, 230), 30);
    (void)clear;
}

TEST_F(EditDrawingTest, Edit_PasswordDrawsOneMaskPerCharacterAndTheCaretAfterThem) {
    WyEdit* e = field(20, 200, 250, Color4B(0, 0, 0, 0));
    e->setIsPasswordText(true);
    e->setTag(3);
    frame();
    m_touch.tap(Point(100, 215));
    ASSERT_TRUE(e->getIsInputing());
    scene2d::test::typeText(std::string("ab") + kZhong + "d");
    EXPECT_EQ(e->getCharCount(), 4u);
    // Until the caret phase turns on.
    run(0.5f);
    ASSERT_TRUE(e->isCaretShown());
    frame();
    scene2d::Image img = shot();
    const float mw = e->getMaskTexture()->getContentSize().width;
    ASSERT_GT(mw, 3);
    for (int i = 0; i < 4; ++i) {
        const int x0 = 20 + int(i * mw) + 1, x1 = 20 + int((i + 1) * mw) - 1;
        EXPECT_GT(brightest(img, x0, x1, 200, 230), 150) << "mask " << i;
    }
    // Nothing after the fourth mask but the blue caret at 1 + 4 x mask width.
    const int caretX = 20 + int(1 + 4 * mw);
    const Color4B caret = glPixel(img, caretX, 215);
    EXPECT_GT(caret.b, 200);
    EXPECT_LT(caret.r, 60);
    EXPECT_LT(brightest(img, caretX + 3, 20 + int(6 * mw), 200, 230), 30);
}

namespace {

// A real Lua engine with the game's registration on a running scene.
class EditScriptTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    void TearDown() override {
        ui()->removeAllChildrenWithCleanup(true);
        frame();
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        EditTest::TearDown();
    }
    ::testing::AssertionResult script(const std::string& chunk) {
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }
    scene2d::LuaEngine* m_lua = nullptr;
};

}  // namespace

TEST_F(EditScriptTest, Edit_ScriptBuildsAFieldAndTypesIntoIt) {
    ASSERT_TRUE(script(R"(
        assert(WyKeyboardTypeDefault == 0 and WyKeyboardTypeNumberPad == 4 and WyKeyboardTypeEmailAddress == 7)
        assert(WyReturnKeyDefault == 0 and WyReturnKeySend == 7 and WyReturnKeyEmergencyCall == 10)
        edit = WyEdit:editWithFont("MarkerFelt-Wide", 20)
        edit:setTag(77)
        local size = edit:getContentSize()
        size.width, size.height = 200, 30
        edit:setContentSize(size)
        edit:setPosition(50, 200)
        edit:setMaxCharCount(4)
        edit:setKeyboardType(WyKeyboardTypeNamePhonePad)
        edit:setReturnKeyType(WyReturnKeyNext)
        assert(edit:getKeyboardType() == 6 and edit:getReturnKeyType() == 4)
        local colour = colorWhite()
        colour.r, colour.g, colour.b, colour.a = 10, 20, 30, 40
        edit:setBottomColor(colour)
        local c = edit:getBottomColor()
        assert(c.r == 10 and c.a == 40)
        edit:setPlaceHolder("name")
        events = {}
        edit:luaSetSelectorOnBeginInput(function(tag) events[#events + 1] = "begin " .. tag end)
        edit:luaSetSelectorOnEndInput(function(tag) events[#events + 1] = "end " .. tag end)
        edit:luaSetSelectorOnInsertText(function(tag, len, text) events[#events + 1] = "insert " .. tag .. " " .. len .. " " .. text end)
        WyBaseScene:getRunningScene():getUINode():addChild(edit)
    )"));
    frame();
    m_touch.tap(Point(100, 215));
    EXPECT_EQ(view()->getKeyboardType(), 6);
    EXPECT_EQ(view()->getReturnKeyType(), 4);
    scene2d::test::typeText(zh(3));
    scene2d::test::typeText(zh(2));  // over the maximum of 4
    ASSERT_TRUE(script(R"(
        assert(edit:getIsInputing())
        assert(edit:getCharCount() == 3, edit:getCharCount())
        edit:insertText("x", 1)
        edit:deleteBackward()
        edit:deleteBackward()
        assert(edit:getContentText() == "\228\184\173\230\150\135", edit:getContentText())
        edit:setMinCharCount(1)
        assert(edit:getMinCharCount() == 1)
        edit:setIsPasswordText(true)
        assert(edit:getIsPasswordText() and not edit:getIsNumberText())
    )"));
    scene2d::test::pressReturn();
    ASSERT_TRUE(script(R"(
        assert(not edit:getIsInputing())
        local want = {"begin 77", "insert 77 9 \228\184\173\230\150\135\228\184\173", "insert 77 1 x", "insert 77 1 \n", "end 77"}
        assert(#events == #want, table.concat(events, "|"))
        for i = 1, #want do assert(events[i] == want[i], events[i]) end
        -- A replaced handler is released and the new one runs.
        edit:luaSetSelectorOnBeginInput(function(tag) events[#events + 1] = "again " .. tag end)
        assert(edit:attachWithIME())
        assert(events[#events] == "again 77")
        assert(edit:detachWithIME())
        edit:setContentText("42")
        assert(edit:getContentText() == "42" and edit:getCharCount() == 2)
    )"));
    EXPECT_FALSE(view()->isKeyboardShown());
}
