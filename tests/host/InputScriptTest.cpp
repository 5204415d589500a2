// The host's input reader and player: the file format, waits on window notices and tag paths.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "host/InputScript.h"

namespace {

// Parses from memory under the made-up name road.input, which the reader puts in front of its
// error messages; the tests below compare against that prefix.
bool parse(const std::string& text, std::vector<host::InputCommand>& commands, std::string& error) {
    std::istringstream in(text);
    return host::parseInputScript(in, "road.input", commands, error);
}

// now is the clock of the test. Screenshots are stored with its value at the time they were asked
// for, so no real time passes.
struct Recorder {
    std::vector<std::pair<std::string, double>> shots;
    double now = 0;
};

std::unique_ptr<host::InputPlayer> playerFor(const std::string& text, Recorder& rec) {
    std::vector<host::InputCommand> commands;
    std::string error;
    EXPECT_TRUE(parse(text, commands, error)) << error;
    auto player = std::make_unique<host::InputPlayer>(std::move(commands), "road.input");
    // The handler keeps a reference to rec, so the recorder has to outlive the player; the tests
    // declare it first for that reason.
    player->setScreenshotHandler([&rec](const std::string& name) { rec.shots.emplace_back(name, rec.now); });
    return player;
}

// Steps the player every quarter second, a value that doubles hold exactly. The clock stays in
// rec, so a second call goes on where the first stopped: after running until 1.0 it stands at
// 1.25. The increment also follows a failing step, so the failure happened at now - 0.25.
void runUntil(const std::unique_ptr<host::InputPlayer>& p, Recorder& rec, double until) {
    for (; rec.now <= until + 1e-9 && !p->failed(); rec.now += 0.25) p->step(rec.now);
}

TEST(HostInputScript, Host_ReadsEveryCommandWithItsFields) {
    std::vector<host::InputCommand> c;
    std::string error;
    // The text mixes a comment, a blank line and one CRLF ending, which must all be accepted. Its
    // times are out of order on purpose.
    ASSERT_TRUE(
        parse("# comment\n\n"
              "at 2 tap 10 20\r\n"
              "at 1 down 3 4 5\n"
              "at 2 type \"a \\\"b\\\"\\n\"\n"
              "at 3 wait window 3600\n"
              "at 3 wait window 4026 2.5\n"
              "at 4 tapnode 3600-7-12\n"
              "at 5 screenshot map\n"
              "at 6 quit\n",
              c, error))
        << error;
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[0].verb, "down");  // ordered by time
    // The first number after "down" is the id, and the two after it are the position.
    EXPECT_EQ(c[0].id, 3);
    EXPECT_EQ(c[1].verb, "tap");  // equal times keep their order
    EXPECT_EQ(c[1].line, 3);
    EXPECT_FLOAT_EQ(c[1].y, 20);
    // Inside quotes, an escaped quote and \n are decoded to the characters that they stand for.
    EXPECT_EQ(c[2].text, "a \"b\"\n");
    EXPECT_EQ(c[3].verb, "wait");
    EXPECT_EQ(c[3].id, 3600);
    // A wait without a time of its own gets the default limit.
    EXPECT_DOUBLE_EQ(c[3].seconds, host::kDefaultWaitSeconds);
    EXPECT_DOUBLE_EQ(c[4].seconds, 2.5);
    EXPECT_EQ(c[5].text, "3600-7-12");
    EXPECT_EQ(c[6].text, "map");
    EXPECT_EQ(c[7].verb, "quit");
}

TEST(HostInputScript, Host_RefusesAMalformedLineNamingItsNumber) {
    const char* bad[] = {
        "tap 1 2",                     // no time
        "at -1 tap 1 2",               // negative time
        "at 1 tap 1",                  // missing coordinate
        "at 1 tap 1 2 3",              // extra word
        "at 1 fly",                    // unknown command
        "at 1 type \"open",            // unterminated text
        "at 1 screenshot ../up",       // unsafe name
        "at 1 wait 3600",              // no "window"
        "at 1 wait window",            // no tag
        "at 1 wait window x",          // tag not a number
        "at 1 wait window 3600 0",     // no time to wait
        "at 1 wait window 3600 soon",  // time not a number
        "at 1 tapnode",                // no path
        "at 1 tapnode 3600--7",        // empty tag
        "at 1 tapnode 3600-x",         // tag not a number
        "at 1 tapnode -7",             // leading dash
    };
    for (const char* line : bad) {
        std::vector<host::InputCommand> c;
        std::string error;
        EXPECT_FALSE(parse(std::string("# first\nat 0 tap 1 2\n") + line + "\n", c, error)) << line;
        EXPECT_EQ(error, std::string("road.input:3: bad input line: ") + line);
        EXPECT_TRUE(c.empty());
    }
}

TEST(HostInputScript, Host_ReadsTheDemoInput) {
    std::vector<host::InputCommand> c;
    std::string error;
    ASSERT_TRUE(host::readInputScript(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/demo-input.txt", c, error))
        << error;
    EXPECT_GT(c.size(), 20u);
    EXPECT_FALSE(host::readInputScript(ZERITHOL_SOURCE_DIR "/scripts/no-such.input", c, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(HostInputPlayer, Host_AWaitThatTimesOutStopsNamingItsStep) {
    Recorder rec;
    auto player = playerFor("at 1 screenshot a\nat 2 wait window 3600 1.5\nat 3 screenshot b\n", rec);
    // A wait counts notices from the step before it onwards. Screenshot a has not run yet here, so
    // this notice is lost.
    player->noticeWindow(3600);  // before the step ahead of the wait: not counted
    runUntil(player, rec, 1.0);
    player->noticeWindow(4026);  // another window
    runUntil(player, rec, 10);
    ASSERT_TRUE(player->failed());
    EXPECT_EQ(player->failure(), "road.input:2: at 2 wait window 3600 1.5: no window 3600 within 1.5 s");
    // The wait starts at 2 and allows 1.5 s, so it fails at 3.5. Screenshot b was due at 3 but
    // stays behind the wait, which leaves one shot.
    EXPECT_DOUBLE_EQ(rec.now - 0.25, 3.5);  // stopped at the deadline
    ASSERT_EQ(rec.shots.size(), 1u);
    EXPECT_EQ(rec.shots[0].first, "a");
}

TEST(HostInputPlayer, Host_AWaitMetShiftsTheLaterSteps) {
    Recorder rec;
    auto player = playerFor("at 1 wait window 3600\nat 2 screenshot a\nat 3 screenshot b\n", rec);
    // Leaves the clock at 3.25, so that is the step at which the notice takes effect. Screenshot a
    // was due at 2 and is still held back.
    runUntil(player, rec, 3.0);
    EXPECT_TRUE(rec.shots.empty());
    player->noticeWindow(3600);
    runUntil(player, rec, 10);
    EXPECT_FALSE(player->failed()) << player->failure();
    EXPECT_TRUE(player->finished());
    ASSERT_EQ(rec.shots.size(), 2u);
    // Held from 1 s until 3.25 s: every later step moves by 2.25 s.
    EXPECT_DOUBLE_EQ(rec.shots[0].second, 4.25);
    EXPECT_DOUBLE_EQ(rec.shots[1].second, 5.25);
}

TEST(HostInputPlayer, Host_ANoticeAfterTheStepBeforeTheWaitCounts) {
    Recorder rec;
    auto player = playerFor("at 1 screenshot a\nat 5 wait window 3600 1\nat 5 screenshot b\n", rec);
    // Screenshot a has run at 1 by now, so the notice that follows is kept for the coming wait.
    runUntil(player, rec, 2);
    player->noticeWindow(3600);  // the window opened before the wait's time
    runUntil(player, rec, 10);
    EXPECT_FALSE(player->failed()) << player->failure();
    ASSERT_EQ(rec.shots.size(), 2u);
    // The wait is met as soon as it is reached at 5. It costs no time, so the later step is not
    // moved.
    EXPECT_DOUBLE_EQ(rec.shots[1].second, 5);
}

TEST(HostInputPlayer, Host_TapsANodeByItsPathOrStopsWhenNoneIsThere) {
    std::vector<std::string> asked;
    // The return value decides whether a node was found. The centre is filled in both cases, so
    // the failure for 3600-8 must come from the false alone.
    host::setNodePathResolver([&asked](const std::string& path, scene2d::Point& centre) {
        asked.push_back(path);
        centre = scene2d::Point(5, 6);
        return path == "3600-7";
    });
    Recorder rec;
    auto player = playerFor("at 1 tapnode 3600-7\nat 2 tapnode 3600-8\nat 3 screenshot after\n", rec);
    runUntil(player, rec, 10);
    // The resolver is installed globally and refers to the local asked, so it must be removed
    // before the test ends. The last part also relies on none being installed.
    host::setNodePathResolver(nullptr);
    ASSERT_TRUE(player->failed());
    EXPECT_EQ(player->failure(), "road.input:2: at 2 tapnode 3600-8: no node at 3600-8");
    EXPECT_EQ(asked, (std::vector<std::string>{"3600-7", "3600-8"}));
    // The failed tap at 2 ends the script, so the screenshot at 3 is never taken.
    EXPECT_TRUE(rec.shots.empty());

    // Without a resolver installed no path names a node.
    Recorder rec2;
    auto none = playerFor("at 0 tapnode 1\n", rec2);
    runUntil(none, rec2, 1);
    EXPECT_TRUE(none->failed());
}

}  // namespace
