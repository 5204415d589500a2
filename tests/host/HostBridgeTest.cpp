// The host bridge: defined and missing static methods, the call record, the exit hook, retina
// permission and the application's background hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostBridge.h"
#include "host/Testing.h"
#include "scene2d/Application.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

using host::HostBridge;
using host::MethodInfo;

namespace {

// The bridge is a single shared instance, so methods, listeners and exit handlers set by one test
// would reach the next. Resetting on both sides keeps each test independent of the order in which
// they run.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override { host::test::resetHost(); }
    void TearDown() override { host::test::resetHost(); }

    HostBridge& bridge() { return HostBridge::instance(); }
    scene2d::test::Harness harness_;
};

TEST_F(HostTest, Host_DefaultMethodsAnswer) {
    struct Case {
        const char* classPath;
        const char* name;
        const char* signature;
        bool defined;
    };
    // A method is found when class path, name and signature all match as exact strings. The last
    // three rows each change one of the three; the dotted and slashed forms of the class path
    // count as different.
    const std::vector<Case> cases = {
        {"com.orvane.zerithol/wyUpdateApk", "delApk", "()V", true},
        {"com.orvane.zerithol/wyUpdateApk", "upDateApk", "()V", true},
        {"com.orvane.zerithol/wyCmwap", "isCMWAP", "()Ljava/lang/String;", true},
        {"com.orvane.zerithol/wyCmwap", "isCMWAP", "()V", false},      // other signature
        {"com.orvane.zerithol/wyUpdateApk", "install", "()V", false},  // other name
        {"com/orvane/zerithol/wyUpdateApk", "delApk", "()V", false},   // other class path
    };
    for (const Case& c : cases) {
        MethodInfo info;
        EXPECT_EQ(bridge().getStaticMethodInfo(info, c.classPath, c.name, c.signature), c.defined) << c.name;
        // classID doubles as the sign of a successful lookup: it stays null when nothing was
        // found, so there is no reference to release for those rows.
        EXPECT_EQ(info.classID != nullptr, c.defined);
        if (c.defined) bridge().deleteLocalRef(info);
    }
    MethodInfo wap;
    ASSERT_TRUE(bridge().getStaticMethodInfo(wap, "com.orvane.zerithol/wyCmwap", "isCMWAP", "()Ljava/lang/String;"));
    EXPECT_EQ(bridge().callStaticStringMethod(wap), "0 none 0");
    bridge().deleteLocalRef(wap);

    // Defining the defaults again replaces the earlier answer, and the next lookup and call return
    // the new text. The first reference was released above, so wap can be filled again.
    bridge().defineDefaultMethods("1 10.0.0.172 80");
    ASSERT_TRUE(bridge().getStaticMethodInfo(wap, "com.orvane.zerithol/wyCmwap", "isCMWAP", "()Ljava/lang/String;"));
    EXPECT_EQ(bridge().callStaticStringMethod(wap), "1 10.0.0.172 80");
    bridge().deleteLocalRef(wap);
}

TEST_F(HostTest, Host_CallsAreLookedUpAndRecordedInOrder) {
    int delApkRuns = 0;
    // This replaces the default delApk with a counting one. The lambda refers to a local counter,
    // which shows whether a call really ran the method or was merely recorded.
    bridge().defineStaticMethod("com.orvane.zerithol/wyUpdateApk", "delApk", "()V", [&] {
        ++delApkRuns;
        return std::string();
    });
    // The expected list below is compared from index 0, so the record has to be empty before the
    // first lookup.
    bridge().clearCalls();

    MethodInfo info;
    ASSERT_TRUE(bridge().getStaticMethodInfo(info, "com.orvane.zerithol/wyUpdateApk", "delApk", "()V"));
    bridge().callStaticVoidMethod(info);
    EXPECT_EQ(delApkRuns, 1);

    // Removed after the lookup: the call looks it up again and is refused.
    bridge().removeStaticMethod("com.orvane.zerithol/wyUpdateApk", "delApk", "()V");
    // info still holds the names from its lookup, so the call is recorded under delApk, but as not
    // found. The counter staying at 1 proves that the old function was not run through a stale
    // handle.
    bridge().callStaticVoidMethod(info);
    EXPECT_EQ(delApkRuns, 1);
    // The copy carries the same reference as info. Releasing info must invalidate both, which is
    // why the later release of the copy is expected as not found.
    MethodInfo copy = info;
    bridge().deleteLocalRef(info);
    // A released info is refused, and so is a copy made before the release.
    bridge().deleteLocalRef(info);
    bridge().deleteLocalRef(copy);
    MethodInfo wap;
    ASSERT_TRUE(bridge().getStaticMethodInfo(wap, "com.orvane.zerithol/wyCmwap", "isCMWAP", "()Ljava/lang/String;"));
    bridge().deleteLocalRef(wap);
    // A call through a released info does not reach the method, although isCMWAP is still defined.
    // It is recorded as a CallString that was not found.
    EXPECT_EQ(bridge().callStaticStringMethod(wap), "");
    MethodInfo missing;
    EXPECT_FALSE(bridge().getStaticMethodInfo(missing, "com.orvane.zerithol/wyUpdateApk", "delApk", "()V"));
    // An info that no lookup has filled can still be passed in: the call is refused and takes its
    // place in the record.
    bridge().callStaticVoidMethod(missing);

    using K = HostBridge::Call;
    struct Expected {
        K::Kind kind;
        const char* name;
        bool found;
    };
    // One row for each bridge call since clearCalls, eleven in all, refused ones included. Adding
    // a bridge call above means adding a row at the same position.
    const std::vector<Expected> expected = {
        {K::Lookup, "delApk", true},    {K::CallVoid, "delApk", true},   {K::CallVoid, "delApk", false},
        {K::DeleteRef, "delApk", true}, {K::DeleteRef, "delApk", false}, {K::DeleteRef, "delApk", false},
        {K::Lookup, "isCMWAP", true},   {K::DeleteRef, "isCMWAP", true}, {K::CallString, "isCMWAP", false},
        {K::Lookup, "delApk", false},   {K::CallVoid, "", false},
    };
    const auto& calls = bridge().calls();
    // A fatal check, because the loop below indexes calls by the expected size and would run past
    // the end of a shorter record.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].name, expected[i].name) << i;
        EXPECT_EQ(calls[i].found, expected[i].found) << i;
    }
    EXPECT_EQ(calls[0].classPath, "com.orvane.zerithol/wyUpdateApk");
    EXPECT_EQ(calls[0].signature, "()V");

    bridge().clearCalls();
    EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(HostTest, Host_ListenerSeesEveryRecordedCall) {
    std::vector<std::string> seen;
    // The suffix shows the outcome: "+" for a call that was found, "-" for one that was refused.
    bridge().setCallListener([&](const HostBridge::Call& c) { seen.push_back(c.name + (c.found ? "+" : "-")); });
    MethodInfo info;
    bridge().getStaticMethodInfo(info, "com.orvane.zerithol/wyCmwap", "isCMWAP", "()Ljava/lang/String;");
    bridge().callStaticStringMethod(info);
    bridge().getStaticMethodInfo(info, "x", "y", "()V");
    // The lookup and the call each notify once, and so does the failed lookup of y.
    EXPECT_EQ(seen, (std::vector<std::string>{"isCMWAP+", "isCMWAP+", "y-"}));
    EXPECT_EQ(bridge().calls().back().kind, HostBridge::Call::Lookup);
}

TEST_F(HostTest, Host_ExitGoesThroughTheReplaceableHook) {
    {
        // While the recorder is alive, exitProcess returns to the caller and its code is
        // collected. This is what lets two exits follow each other in one test.
        host::test::ExitRecorder recorder;
        EXPECT_FALSE(recorder.exited());
        bridge().exitProcess(3);
        bridge().exitProcess(0);
        EXPECT_EQ(recorder.codes(), (std::vector<int>{3, 0}));
    }
    std::vector<int> codes;
    // Set after the recorder's scope has ended, so the 7 goes to this handler.
    bridge().setExitHandler([&](int code) { codes.push_back(code); });
    bridge().exitProcess(7);
    EXPECT_EQ(codes, std::vector<int>{7});
}

TEST(HostDeathTest, Host_DefaultExitEndsTheProcess) {
    // In this style the death test runs the test binary again for the child process, rather than
    // continuing from a plain fork, which is the sounder choice when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(HostBridge::instance().exitProcess(5), ::testing::ExitedWithCode(5), "");
}

TEST_F(HostTest, Host_RetinaFollowsThePermission) {
    scene2d::Director* director = scene2d::Director::getInstance();
    // Without the permission a request for retina returns false and the scale factor stays at 1;
    // with it the same request succeeds and the factor becomes 2.
    bridge().setAllowRetina(false);
    EXPECT_FALSE(director->enableRetinaDisplay(true));
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    bridge().setAllowRetina(true);
    EXPECT_TRUE(director->isRetinaAllowed());
    EXPECT_TRUE(director->enableRetinaDisplay(true));
    EXPECT_EQ(director->getContentScaleFactor(), 2.0f);
    // The director is shared, so the scale is switched back while the test still has it at hand,
    // and then the permission is withdrawn.
    director->enableRetinaDisplay(false);
    bridge().setAllowRetina(false);
}

class RecordingApplication : public scene2d::Application {
public:
    void onEnterBackground() override { events.push_back("background"); }
    void onEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;
};

TEST_F(HostTest, Host_BackgroundAndForegroundReachTheApplication) {
    // The test never hands app to the bridge: constructing it is enough for the bridge's notices
    // to arrive.
    RecordingApplication app;
    bridge().enterBackground();
    bridge().enterForeground();
    bridge().enterBackground();
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground", "background"}));
}

}  // namespace

// The listener runs inside the call that it is told about, so it can re-enter the bridge. This
// covers two hazards of that: the record growing while an entry is being reported, and the
// listener being destroyed while it still runs.
TEST_F(HostTest, Host_ListenerMayRecordCallsAndReplaceItself) {
    std::vector<std::string> seen;
    bool nested = false;
    bridge().setCallListener([&](const HostBridge::Call& c) {
        seen.push_back(c.name);
        // The inner lookups notify this same listener. Without the early return each would start
        // 64 more and the recursion would not end.
        if (nested) return;
        nested = true;
        // Enough lookups to move the record's storage, then the listener goes.
        for (int i = 0; i < 64; ++i) {
            MethodInfo other;
            bridge().getStaticMethodInfo(other, "x", "inner" + std::to_string(i), "()V");
        }
        bridge().setCallListener(nullptr);
        // Runs after the listener has been replaced and the record has grown, so both the captured
        // variables and c must still be valid here.
        seen.push_back("after " + c.name);
    });
    MethodInfo info;
    bridge().getStaticMethodInfo(info, "com.orvane.zerithol/wyUpdateApk", "delApk", "()V");
    // One outer call, 64 inner ones and the closing "after" entry make 66. The record holds just
    // the 1 + 64 = 65 lookups.
    ASSERT_EQ(seen.size(), 66u);
    EXPECT_EQ(seen.front(), "delApk");
    EXPECT_EQ(seen[1], "inner0");
    EXPECT_EQ(seen.back(), "after delApk");
    EXPECT_EQ(bridge().calls().size(), 65u);
    bridge().callStaticVoidMethod(info);
    EXPECT_EQ(seen.size(), 66u);  // no listener any more
}
