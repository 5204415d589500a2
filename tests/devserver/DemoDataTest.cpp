// The demo as data: the scenario that --demo plays expects every message the road sends, and the
// host's input for it parses, waits only for windows the game raises and takes every shot the
// README lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Update/UpdateScene.h"
#include "World/ControllerFactory.h"
#include "World/WorldMapWindow.h"
#include "devserver/DevServer.h"
#include "host/InputScript.h"

using devserver::DevServer;
using json = nlohmann::json;

namespace {

// The path is joined at compile time from the source directory macro and a literal, so the test
// finds the file whatever directory it is run from.
const std::string kInput = ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/demo-input.txt";

// Parsing runs with exceptions off: a missing or malformed file yields a discarded value instead
// of a throw, so check is_discarded() before indexing the result.
json demo() {
    std::ifstream in(DevServer::demoScenarioPath());
    return json::parse(in, nullptr, false);
}

// A failed read is reported with EXPECT because the ASSERT macros need a void function. The
// commands come back even then, so a caller must be ready for an empty list.
std::vector<host::InputCommand> demoInput() {
    std::vector<host::InputCommand> commands;
    std::string error;
    EXPECT_TRUE(host::readInputScript(kInput, commands, error)) << error;
    return commands;
}

// Whether the step's fields start with `prefix`.
bool startsWith(const json& step, const std::vector<std::string>& prefix) {
    // A step without "fields" counts as an empty array, which matches only an empty prefix. The
    // size check below must come before the loop, since indexing a const json array past its end
    // is undefined.
    const json& fields = step.value("fields", json::array());
    if (fields.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (fields[i] != prefix[i]) return false;
    return true;
}

// Windows the game raises without the factory: put straight on a UI node, or built from the window
// package the dev server sends.
const std::set<int> kWindowsOutsideTheFactory = {UpdateScene::kUpdateWndTag, WorldMapWindow::kTag, 211};

}  // namespace

TEST(DevServer_Demo, ScenarioExpectsEveryMessageTheRoadSendsInOrder) {
    const json scenario = demo();
    ASSERT_FALSE(scenario.is_discarded()) << DevServer::demoScenarioPath();
    struct Expected {
        int id;
        std::vector<std::string> prefix;
        const char* what;
    };
    const std::vector<Expected> road = {
        {1052, {}, "the authorisation"},
        {1001, {}, "the new role"},
        {1081, {"i32:5001"}, "the role's entry"},
        {1005, {"i32:1001"}, "the hero's walk"},
        {2405, {"u8:1", "i32:20010"}, "the tap on the guide"},
        {2032, {}, "the dialogue's link"},
        {1041, {"u16:99"}, "the battle command"},
        {1040, {"u16:2"}, "the show report"},
        {1004, {"i32:0", "i16:2021"}, "the typed chat line"},
        {1130, {"i16:98"}, "the pet list's position query"},
        {1151, {"u16:1", "u16:4000", "u8:1", "u8:12"}, "the ranking window's first page"},
    };
    const json& steps = scenario["game"];
    // The index moves forward only, so the road is matched as a subsequence: steps in between,
    // such as sends, are skipped, while an expectation in the wrong place is not found again.
    size_t at = 0;
    for (const Expected& e : road) {
        SCOPED_TRACE(e.what);
        while (at < steps.size() && !(steps[at].value("expect", 0) == e.id && startsWith(steps[at], e.prefix))) ++at;
        ASSERT_LT(at, steps.size()) << "no expectation of " << e.id << " after the one before";
        // Stepping past the match keeps one scenario step from satisfying two entries, and leaves
        // the index on the step after the last match for the ranking check below.
        ++at;
    }
    // The ranking request is answered with a page of twelve rows for the open window.
    ASSERT_LT(at, steps.size());
    EXPECT_EQ(steps[at].value("send", 0), 1151);
    EXPECT_TRUE(startsWith(steps[at], {"u16:3", "u8:14", "u8:0", "u8:12"})) << steps[at].dump();

    std::set<int> answered;
    for (const json& rule : scenario["http"]) answered.insert(rule.value("on", 0));
    for (int id : {1504, 1073, 1067, 1090}) EXPECT_TRUE(answered.count(id)) << id;
}

TEST(DevServer_Demo, InputWaitsOnlyForWindowsTheGameRaisesAndEndsTheRun) {
    const std::vector<host::InputCommand> commands = demoInput();
    ASSERT_FALSE(commands.empty());
    std::vector<int> waited;
    for (const host::InputCommand& c : commands) {
        if (c.verb != "wait") continue;
        waited.push_back(c.id);
        // A window counts as known when the factory has a class for its id or when it is in the
        // hand-kept set above; a new window raised outside the factory has to be added there.
        EXPECT_TRUE(ControllerFactory::hasClassFor(c.id) || kWindowsOutsideTheFactory.count(c.id))
            << c.source << ": the game raises no window " << c.id;
    }
    for (int tag : {888, 3500, 3800, 3700, 3000, 9000, 3910, 4026})
        EXPECT_NE(std::find(waited.begin(), waited.end(), tag), waited.end()) << "no wait for window " << tag;
    EXPECT_EQ(commands.back().verb, "quit") << "the input ends the run";
}

TEST(DevServer_Demo, InputTakesEveryShotTheReadmeLists) {
    std::set<std::string> shots;
    for (const host::InputCommand& c : demoInput())
        if (c.verb == "screenshot") shots.insert(c.text);
    std::ifstream in(ZERITHOL_SOURCE_DIR "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const size_t from = text.find("## What a run shows today");
    ASSERT_NE(from, std::string::npos);
    // The section ends at the next level-two heading or at the end of the text. A "### " heading
    // does not end it, because the search wants a space right after two hashes.
    const size_t to = text.find("\n## ", from + 1);
    const std::string section = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    // The capture leaves out the backticks and the extension, so `battle_1.png` in the text gives
    // battle_1, the form the screenshot commands are compared in.
    const std::regex named("`([a-z][a-z0-9_]*)\\.png`");
    int listed = 0;
    for (auto m = std::sregex_iterator(section.begin(), section.end(), named); m != std::sregex_iterator(); ++m) {
        const std::string name = (*m)[1];
        if (name.rfind("frame_", 0) == 0) continue;  // the every-24th-frame shots
        ++listed;
        EXPECT_TRUE(shots.count(name)) << name << ".png is listed but no screenshot step takes it";
    }
    // Without this floor a changed README notation would match nothing and the loop would pass
    // unnoticed. Mentions are counted, so a name listed twice counts twice.
    EXPECT_GT(listed, 30);
}
