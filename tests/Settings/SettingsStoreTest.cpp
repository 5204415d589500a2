/*
 * Checks how the global array systemSet is loaded from its file and saved back. The fixture puts
 * the defaults into the array before and after each test; a test then writes raw bytes or calls
 * saveSystemSet, runs getSystemSet and compares the whole array. The file holds seven big-endian
 * 32-bit entries, 28 bytes, while the array has eight, so the last entry does not survive a
 * reload. Loading also sets autoRefuse on the TeamSystem singleton, which the fixture leaves
 * alone, so tests that need a known start clear it themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../World/WorldTestSupport.h"
#include "Social/SystemSet.h"
#include "Social/SystemSetFile.h"
#include "Social/TeamSystem.h"

namespace {

const std::vector<int> kDefaults = {0, 0, 1, 1, 1, 1, 1, 2};

std::vector<int> current() { return std::vector<int>(systemSet, systemSet + kSystemSetCount); }

std::string bigEndian(const std::vector<int32_t>& values) {
    std::string bytes;
    // High byte first: 2 becomes 00 00 00 02 and -1 becomes four FF bytes. The shift works on the
    // unsigned value, so negative entries keep their bit pattern.
    for (int32_t v : values)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(uint32_t(v) >> shift));
    return bytes;
}

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override { std::copy(kDefaults.begin(), kDefaults.end(), systemSet); }
    void TearDown() override { std::copy(kDefaults.begin(), kDefaults.end(), systemSet); }
    std::string file() const { return world.writable() + kSystemSetFile; }
    void write(const std::string& bytes) const { WorldFixture::writeFile(file(), bytes); }

    WorldFixture world;
};

}  // namespace

TEST_F(SettingsStore, Settings_ShortOrMissingFilesChangeNothing) {
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
    };
    // Entries 0 and 5 differ from the defaults, so a cut file applied even in part would show in
    // the array or in autoRefuse.
    const std::string whole = bigEndian({2, 1, 0, 0, 0, 0, 0});
    const std::vector<Case> cases = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"27 bytes", true, whole.substr(0, 27)},
        {"one entry", true, whole.substr(0, 4)},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file());
        if (c.present) write(c.bytes);
        TeamSystem::getSingleton()->autoRefuse = false;
        getSystemSet();
        EXPECT_EQ(current(), kDefaults) << c.what;
        EXPECT_FALSE(TeamSystem::getSingleton()->autoRefuse) << c.what;
    }
}

TEST_F(SettingsStore, Settings_AWholeFileLoadsAndEntryFiveZeroRefusesTeams) {
    write(bigEndian({2, 1, 0, 0, 0, 0, 0}));
    TeamSystem::getSingleton()->autoRefuse = false;
    getSystemSet();
    EXPECT_EQ(current(), (std::vector<int>{2, 1, 0, 0, 0, 0, 0, 2}));
    EXPECT_TRUE(TeamSystem::getSingleton()->autoRefuse);

    write(bigEndian({0, 0, 1, 1, 1, 1, 1}));
    getSystemSet();
    EXPECT_FALSE(TeamSystem::getSingleton()->autoRefuse);
}

// A bad entry is skipped alone and its neighbours still load. Entries 0 and 1 take 2 but the later
// ones reject it: {2, 2, 2, ...} gives 2, 2 and then the default 1.
TEST_F(SettingsStore, Settings_AnEntryOutOfItsRangeKeepsItsValue) {
    struct Case {
        std::vector<int32_t> stored;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {{3, 1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 0, 2}},
        {{1, -1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 2}},
        {{2, 2, 2, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1, 1, 2}},
        {{0, 0, 1, 7, -5, 2, 1}, {0, 0, 1, 1, 1, 1, 1, 2}},
        {{0, 0, 0, 0, 0, INT32_MIN, INT32_MAX}, {0, 0, 0, 0, 0, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        std::copy(kDefaults.begin(), kDefaults.end(), systemSet);
        write(bigEndian(c.stored));
        getSystemSet();
        EXPECT_EQ(current(), c.expected);
    }
}

TEST_F(SettingsStore, Settings_SavedEntriesComeBackAfterARestartButChatLinesDoNot) {
    const std::vector<int> chosen = {1, 2, 0, 0, 1, 0, 1, 4};
    std::copy(chosen.begin(), chosen.end(), systemSet);
    ASSERT_TRUE(saveSystemSet());
    EXPECT_EQ(std::filesystem::file_size(file()), 28u);

    // Nothing but the file is left in the directory: the temporary file was renamed over it.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(world.writable())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    std::copy(kDefaults.begin(), kDefaults.end(), systemSet);  // a new run starts from the defaults
    getSystemSet();
    // Seven entries return as chosen; the eighth was 4 and is back at its default 2, because it is
    // not in the 28 bytes.
    EXPECT_EQ(current(), (std::vector<int>{1, 2, 0, 0, 1, 0, 1, 2}));
    EXPECT_TRUE(TeamSystem::getSingleton()->autoRefuse);

    systemSet[kSystemSetPKDisplay] = 0;
    ASSERT_TRUE(saveSystemSet());  // replaces the old file
    std::copy(kDefaults.begin(), kDefaults.end(), systemSet);
    getSystemSet();
    EXPECT_EQ(systemSet[kSystemSetPKDisplay], 0);
}
