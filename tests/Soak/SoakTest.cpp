#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "soak/SoakDriver.h"

namespace {

soak::Checkpoint at(double time, const soak::Counts& counts) {
    soak::Checkpoint c;
    c.gameTime = time;
    c.counts = counts;
    return c;
}

soak::Counts base() {
    soak::Counts c;
    c.heapBytes = 10u << 20;
    c.engineObjects = 5000;
    c.luaBytes = 300000;
    c.registryRefs = 40;
    c.routes = 120;
    c.timers = 30;
    c.touchDelegates = 12;
    c.textures = 80;
    return c;
}

}  // namespace

// The first checkpoint is the warm-up and never compared; from the second on each count must stay,
// the heap within 256 KB and the Lua memory within 16 KB; a failure names the counter and both values.
TEST(Soak_Checkpoints, CompareFromTheSecondOn) {
    struct Case {
        const char* name;
        void (*change)(soak::Counts&);
        const char* failure;  // empty: holds
    };
    const Case cases[] = {
        {"unchanged", [](soak::Counts&) {}, ""},
        {"heap 256 KB up", [](soak::Counts& c) { c.heapBytes += 256 * 1024; }, ""},
        {"heap 256 KB down", [](soak::Counts& c) { c.heapBytes -= 256 * 1024; }, ""},
        {"heap beyond", [](soak::Counts& c) { c.heapBytes += 256 * 1024 + 1; },
         "heap in use: 10485760 at checkpoint 2 (300 s, loop 0), 10747905 at checkpoint 4"},
        {"one object", [](soak::Counts& c) { ++c.engineObjects; },
         "engine objects: 5000 at checkpoint 2 (300 s, loop 0), 5001 at checkpoint 4"},
        {"Lua a little", [](soak::Counts& c) { c.luaBytes -= 16 * 1024; }, ""},
        {"Lua", [](soak::Counts& c) { c.luaBytes += 16 * 1024 + 1; }, "Lua memory: 300000 at checkpoint 2"},
        {"registry", [](soak::Counts& c) { ++c.registryRefs; }, "registry references: 40 at checkpoint 2"},
        {"routes", [](soak::Counts& c) { ++c.routes; }, "message routes: 120 at checkpoint 2"},
        {"timers", [](soak::Counts& c) { ++c.timers; }, "timers: 30 at checkpoint 2"},
        {"touches", [](soak::Counts& c) { ++c.touchDelegates; }, "touch delegates: 12 at checkpoint 2"},
        {"textures", [](soak::Counts& c) { ++c.textures; }, "cached textures: 80 at checkpoint 2"},
    };
    for (const Case& k : cases) {
        soak::Counts warmUp = base(), later = base();
        warmUp.engineObjects = 1;  // anything goes before the second checkpoint
        warmUp.heapBytes = 1;
        k.change(later);
        const std::vector<soak::Checkpoint> checkpoints = {at(150, warmUp), at(300, base()), at(600, base()),
                                                           at(900, later)};
        const std::string failure = soak::compareCheckpoints(checkpoints);
        if (!*k.failure) {
            EXPECT_EQ(failure, "") << k.name;
        } else {
            EXPECT_EQ(failure.rfind(k.failure, 0), 0u) << k.name << ": " << failure;
        }
    }
    EXPECT_EQ(soak::compareCheckpoints({at(150, base())}), "");
    EXPECT_EQ(soak::compareCheckpoints({}), "");
}

// Ten minutes of game time: the road once, then its in-game part in loops, the third one after a
// network loss and a new login; from the second checkpoint on nothing the game holds has grown.
TEST(Soak_Play, TenMinutesKeepEveryCountFlat) {
    const std::string work =
        (std::filesystem::temp_directory_path() / ("soak_test_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(work);
    soak::Options o;
    o.scenario = ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/demo.json";
    o.input = ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/demo-input.txt";
    o.resources = ZERITHOL_BINARY_DIR "/res/";
    o.serverTable = ZERITHOL_SOURCE_DIR "/resources/srv.txt";
    o.files = ZERITHOL_BINARY_DIR "/soak-files";
    o.work = work;
    o.seconds = 600;
    o.lossEvery = 3;
    std::vector<std::string> lines;
    o.log = [&lines](const std::string& line) { lines.push_back(line); };
    const soak::Result r = soak::run(o);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::filesystem::remove_all(work);
    EXPECT_TRUE(r.ok) << r.failure;
    EXPECT_GE(r.gameTime, 600);
    EXPECT_GE(r.loops, 3);
    EXPECT_GE(r.losses, 1);
    EXPECT_GE(r.checkpoints.size(), 3u);
}
