/*
 * Checks the services around the scene tree: text input focus, the log, message boxes, the script
 * engine link, reference counting and its hooks, application launch and keyboard constants. They
 * are reached mostly through static functions and shared instances, so what one test leaves set
 * could reach the next. Tests that install a listener or a destroy hook, or silence the log
 * output, undo it before they end. Results are read from records, such as the recent log lines,
 * the shown boxes or the recorded script calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "scene2d/Application.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Keyboard.h"
#include "scene2d/Log.h"
#include "scene2d/MessageBox.h"
#include "scene2d/Node.h"
#include "scene2d/Ref.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "scene2d/TextInput.h"

using namespace scene2d;

namespace {

class EngineServicesTest : public ::testing::Test {
protected:
    test::Harness harness;
};

// The two flags let a test refuse either half of a focus change. Text is taken by its length and
// not up to a terminator, and a backspace removes one byte, which is one character for the ASCII
// typed here.
class Edit : public TextInputDelegate {
public:
    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void insertText(const char* text, int len) override { content.append(text, size_t(len)); }
    void deleteBackward() override {
        if (!content.empty()) content.pop_back();
    }
    bool allowAttach = true, allowDetach = true;
    std::string content;
};

std::vector<Ref*> destroyed;
// The pointers are kept only to be compared; the objects behind them are dying and must not be
// used later.
void onDestroyed(Ref* r) { destroyed.push_back(r); }

}  // namespace

TEST_F(EngineServicesTest, TextInput_AttachRulesAndTyping) {
    Edit a, b;
    EXPECT_TRUE(a.attachWithIME());
    EXPECT_EQ(TextInput::getInstance()->current(), &a);
    test::typeText("hi");
    test::pressReturn();
    test::typeText("x");
    test::pressBackspace();
    // Return arrives as a newline character, and the backspace takes away only the x typed after
    // it.
    EXPECT_EQ(a.content, "hi\n");

    a.allowDetach = false;  // a refuses to let go
    // Attaching b first needs the current holder to let go, so a's refusal fails b's call and the
    // focus does not move.
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_EQ(TextInput::getInstance()->current(), &a);
    EXPECT_FALSE(a.detachWithIME());
    a.allowDetach = true;
    b.allowAttach = false;  // b refuses to take it: a stays
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_EQ(TextInput::getInstance()->current(), &a);
    b.allowAttach = true;
    EXPECT_TRUE(b.attachWithIME());
    // a would agree to detach by now, but the call fails because b holds the focus.
    EXPECT_FALSE(a.detachWithIME());  // not current
    test::typeText("z");
    EXPECT_EQ(b.content, "z");
    {
        Edit c;
        EXPECT_TRUE(c.attachWithIME());
    }  // leaves without asking
    // c took the focus from b, and its destruction clears the focus without handing it back to b.
    // Typing afterwards has no receiver.
    EXPECT_EQ(TextInput::getInstance()->current(), nullptr);
    test::typeText("ignored");
}

TEST_F(EngineServicesTest, Log_IsBoundedAndKeepsTheLastLines) {
    setLogToStderr(false);
    std::string big(5000, 'a');
    log("%s", big.c_str());
    auto lines = recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    // 5000 characters are cut to 1023. The line count of 1 above also relies on the log being
    // empty when the test starts.
    EXPECT_EQ(lines[0].size(), 1023u);
    for (int i = 0; i < 600; ++i) log("line %d", i);
    lines = recentLogLines();
    ASSERT_EQ(lines.size(), 512u);
    EXPECT_EQ(lines.front(), "line 88");
    EXPECT_EQ(lines.back(), "line 599");
    log("%s", "100% %s %n");  // outside text as an argument is printed as it stands
    EXPECT_TRUE(logContains("100% %s %n"));
    setLogToStderr(true);
}

TEST_F(EngineServicesTest, MessageBox_IsRecorded) {
    std::vector<std::string> heard;
    MessageBox::setListener([&](const MessageBox::Shown& s) { heard.push_back(s.title + ":" + s.text); });
    MessageBox::show("Connection lost", "Notice");
    // The listener holds a reference to the local heard, so it has to be removed before the test
    // returns.
    MessageBox::setListener(nullptr);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].text, "Connection lost");
    EXPECT_EQ(MessageBox::shown()[0].title, "Notice");
    EXPECT_EQ(heard, std::vector<std::string>{"Notice:Connection lost"});
}

TEST_F(EngineServicesTest, MessageBox_ListenerMayShowMoreBoxes) {
    MessageBox::clearShown();
    std::vector<std::string> heard;
    // The outer box must still read correctly after 32 nested ones have enlarged the record, so
    // the listener's argument must not be a reference that such growth invalidates. "first" is
    // pushed before the nested calls, so they find heard filled and do not nest again.
    MessageBox::setListener([&](const MessageBox::Shown& s) {
        if (heard.empty()) {
            heard.push_back("first");
            for (int i = 0; i < 32; ++i) MessageBox::show("more " + std::to_string(i), "Inner");  // the record grows
        }
        heard.push_back(s.title + ":" + s.text);
    });
    MessageBox::show("Connection lost", "Notice");
    MessageBox::setListener(nullptr);
    EXPECT_EQ(MessageBox::shown().size(), 33u);
    // "first", 32 inner boxes and the outer one make 34 entries, while the record holds only the
    // 33 boxes.
    ASSERT_EQ(heard.size(), 34u);
    EXPECT_EQ(heard.back(), "Notice:Connection lost");
}

TEST_F(EngineServicesTest, ScriptEngine_RecorderAndManager) {
    EXPECT_EQ(ScriptEngineManager::runHandler(5, 1), 0);  // no engine: nothing runs
    ScriptEngineManager::releaseHandler(5);
    auto* rec = new RecordingScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(rec);
    EXPECT_EQ(ScriptEngineManager::runHandler(5, 1, "abc"), 1);
    // The cast gives the null a string type. It is recorded as text that is present but empty.
    ScriptEngineManager::runHandler(5, 1, 2, static_cast<const char*>(nullptr));
    rec->runHandler(6, 1, 2, 3);
    rec->runString("x = 1");
    ScriptEngineManager::releaseHandler(5);
    // Two runs of handler 5, one of handler 6, the string and, by the count, the release make
    // five. callsOf(5) still returns just the two runs, and the calls made before the engine was
    // set left no trace.
    ASSERT_EQ(rec->calls().size(), 5u);
    auto five = rec->callsOf(5);
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[0].ints, std::vector<int>{1});
    EXPECT_EQ(five[0].text, "abc");
    EXPECT_EQ(five[1].ints, (std::vector<int>{1, 2}));
    EXPECT_TRUE(five[1].hasText);
    EXPECT_EQ(five[1].text, "");
    EXPECT_EQ(rec->callsOf(6)[0].ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rec->released(), std::vector<int>{5});

    // The engine hears about the destroyed objects that were handed to a script, and only those.
    size_t before = rec->destroyedCount();
    (new Ref())->release();
    EXPECT_EQ(rec->destroyedCount(), before);
    auto* handed = new Ref();
    // Marks the object as known to scripts. The unmarked Ref above died without the engine being
    // told.
    ScriptEngineManager::objectReachedScript(handed);
    handed->release();
    EXPECT_EQ(rec->destroyedCount(), before + 1);
}

TEST_F(EngineServicesTest, Ref_DestroyHooksHearDyingObjects) {
    destroyed.clear();
    addRefDestroyHook(&onDestroyed);
    addRefDestroyHook(&onDestroyed);  // once
    auto* n = new Node();
    // Taken as a Ref pointer while the node is alive, because that is the form the hook receives.
    Ref* key = n;
    n->release();
    // One removal is enough although the hook was added twice; the Ref destroyed next is not
    // heard.
    removeRefDestroyHook(&onDestroyed);
    (new Ref())->release();
    EXPECT_EQ(destroyed, std::vector<Ref*>{key});
}

// Every object counts while it lives, whether it dies by release, by the pool or on another thread.
TEST_F(EngineServicesTest, Ref_LiveCountFollowsMadeAndDestroyedObjects) {
    // Other objects may be alive already, so only differences from this value are checked.
    const std::size_t before = Ref::liveCount();
    auto* n = new Node();
    auto* r = new Ref();
    EXPECT_EQ(Ref::liveCount(), before + 2);
    r->autorelease();
    n->release();
    // The release destroyed n at once, while r still counts until the pool lets it go.
    EXPECT_EQ(Ref::liveCount(), before + 1);
    AutoreleasePool::drain();
    EXPECT_EQ(Ref::liveCount(), before);
    std::thread([] { (new Ref())->release(); }).join();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(EngineServicesTest, Application_RunsLaunchOnce) {
    struct App : Application {
        bool onLaunched() override {
            ++launches;
            return true;
        }
        int launches = 0;
    } app;
    // Constructing the local object is enough to make it the shared instance.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_TRUE(app.run());
    // A second run still reports success but does not launch again.
    EXPECT_TRUE(app.run());
    EXPECT_EQ(app.launches, 1);
}

TEST_F(EngineServicesTest, Keyboard_EnumerationValues) {
    // Pins the numeric values, so an enumerator inserted ahead of these makes the test fail.
    EXPECT_EQ(WyKeyboardTypeEmailAddress, 7);
    EXPECT_EQ(WyKeyboardTypeNumberPad, 4);
    EXPECT_EQ(WyReturnKeyDone, 9);
    EXPECT_EQ(WyReturnKeyEmergencyCall, 10);
}

TEST_F(EngineServicesTest, Ref_RetainAndReleaseInsideDestructorIsHarmless) {
    struct SelfHolding : Ref {
        ~SelfHolding() override {
            // The count rises from zero and falls back to it while the object is already being
            // destroyed. That second fall must not start another destruction, which would raise
            // deaths above 1.
            retain();
            release();
            ++*deaths;
        }
        int* deaths = nullptr;
    };
    int deaths = 0;
    auto* r = new SelfHolding();
    r->deaths = &deaths;
    r->autorelease();
    AutoreleasePool::drain();
    EXPECT_EQ(deaths, 1);
}
