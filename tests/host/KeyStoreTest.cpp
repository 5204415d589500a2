// The key store with real files in a temporary directory: modes, reuse, repair and refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/KeyStore.h"
#include "host/Testing.h"
#include "scene2d/Log.h"
#include "scene2d/Testing.h"

using host::KeyStore;

namespace {

// Drops the file type and keeps the permission and special bits. A path that cannot be read gives
// 0, which matches none of the expected modes.
mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class KeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::test::resetHost();
        KeyStore::setInMemory(false);
        KeyStore::setWritableDirectory(harness_.tempRoot());
        // The directory name is the writable directory with .keys appended as it stands, without a
        // separator.
        dir_ = harness_.tempRoot() + ".keys";
        // The tests check refusals through the recorded log. Printing is turned back on in
        // TearDown because the setting outlives the fixture.
        scene2d::setLogToStderr(false);
    }
    void TearDown() override {
        host::test::resetHost();
        KeyStore::setWritableDirectory("");
        scene2d::setLogToStderr(true);
    }

    scene2d::test::Harness harness_;
    std::string dir_;
};

TEST_F(KeyStoreTest, Host_KeyStoreCreatesPrivateFileAndReusesIt) {
    uint8_t first[KeyStore::kKeySize] = {};
    uint8_t again[KeyStore::kKeySize] = {};
    uint8_t other[KeyStore::kKeySize] = {};
    ASSERT_TRUE(KeyStore::getOrCreateKey("password", first));
    const std::string file = dir_ + "/password.key";
    EXPECT_EQ(modeOf(dir_), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 32);
    // The buffer starts as zeros, so this fails if the call reports success without filling it.
    EXPECT_FALSE(std::all_of(first, first + 32, [](uint8_t b) { return b == 0; }));

    ASSERT_TRUE(KeyStore::getOrCreateKey("password", again));
    EXPECT_EQ(std::memcmp(first, again, 32), 0);
    ASSERT_TRUE(KeyStore::getOrCreateKey("other", other));
    // Each name has its own key, so two names must not share one.
    EXPECT_NE(std::memcmp(first, other, 32), 0);
}

TEST_F(KeyStoreTest, Host_KeyStoreRepairsPermissions) {
    uint8_t key[KeyStore::kKeySize];
    uint8_t again[KeyStore::kKeySize];
    ASSERT_TRUE(KeyStore::getOrCreateKey("password", key));
    const std::string file = dir_ + "/password.key";
    // Opens up both the file and the directory. The next call has to tighten them to 0600 and 0700
    // and still return the same key, because a new key would make data protected with the old one
    // unreadable.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    scene2d::clearLog();
    ASSERT_TRUE(KeyStore::getOrCreateKey("password", again));
    EXPECT_EQ(std::memcmp(key, again, 32), 0);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(dir_), 0700u);
    EXPECT_TRUE(scene2d::logContains("set to 0600"));
}

TEST_F(KeyStoreTest, Host_KeyStoreWrongSizeFails) {
    ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
    // The sizes are empty, one byte short, one byte long and double the 32 that a key has. None
    // may be padded, cut or replaced.
    for (size_t size : {size_t(0), size_t(31), size_t(33), size_t(64)}) {
        const std::string file = dir_ + "/bad.key";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << std::string(size, 'k');
        }
        // With the right mode, the size is the one thing left for the store to object to.
        chmod(file.c_str(), 0600);
        uint8_t key[KeyStore::kKeySize];
        scene2d::clearLog();
        EXPECT_FALSE(KeyStore::getOrCreateKey("bad", key)) << size;
        EXPECT_TRUE(scene2d::logContains("wrong size")) << size;
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(size_t(st.st_size), size) << "a broken key file is left for the user";
    }
}

TEST_F(KeyStoreTest, Host_KeyStoreRefusesUnsafeNamesAndMissingDirectory) {
    uint8_t key[KeyStore::kKeySize];
    // Covers both kinds of slash, an absolute path, and ".." even in the middle of a name, since
    // the name becomes part of a file path.
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "x..y", "/abs"}) {
        EXPECT_FALSE(KeyStore::getOrCreateKey(name, key)) << name;
    }
    // A symlink in place of the key file is not followed.
    ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
    ASSERT_EQ(symlink("/etc/passwd", (dir_ + "/link.key").c_str()), 0);
    EXPECT_FALSE(KeyStore::getOrCreateKey("link", key));

    KeyStore::setWritableDirectory("");
    EXPECT_FALSE(KeyStore::getOrCreateKey("password", key));
}

TEST_F(KeyStoreTest, Host_KeyStoreInMemoryWritesNothing) {
    KeyStore::setInMemory(true);
    uint8_t a[KeyStore::kKeySize];
    uint8_t b[KeyStore::kKeySize];
    ASSERT_TRUE(KeyStore::getOrCreateKey("password", a));
    ASSERT_TRUE(KeyStore::getOrCreateKey("password", b));
    EXPECT_EQ(std::memcmp(a, b, 32), 0);
    struct stat st;
    // A failing stat is the expected result: in memory mode must not even create the directory.
    EXPECT_NE(stat(dir_.c_str(), &st), 0);
    // The mode is already on, yet setting it again discards the keys, so the same name gets a new
    // one below.
    KeyStore::setInMemory(true);  // switching clears the keys
    ASSERT_TRUE(KeyStore::getOrCreateKey("password", b));
    EXPECT_NE(std::memcmp(a, b, 32), 0);
}

}  // namespace
