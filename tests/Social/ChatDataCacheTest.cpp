// The chat data cache: channel limits, recent contacts, the shield list, line look-ups, and the
// channel file in a real temporary writable directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ChatTestSupport.h"

namespace {

// Each test starts and ends with a reset cache, because the cache is a singleton and its lines,
// flags and lists would otherwise leak into the next test. WyPath gets roots under the harness's
// temporary directory, so the channel file is a real file that belongs to this test alone.
class ChatCache : public ::testing::Test {
protected:
    void SetUp() override {
        chattest::resetCache();
        m_writable = harness.tempRoot() + "data/";
        // The directory has to exist before a test writes the file, as opening an output stream
        // creates no directories.
        std::filesystem::create_directories(m_writable);
        WyPath::getInstance()->setRoots((harness.tempRoot() + "res/").c_str(), (harness.tempRoot() + "upd/").c_str(),
                                        m_writable.c_str());
    }
    void TearDown() override { chattest::resetCache(); }

    // Plain joining of strings: it works because m_writable ends with a slash.
    std::string file() const { return m_writable + ChatDataCache::kChannelSetFile; }
    void writeInts(std::initializer_list<int32_t> values) const {
        std::string bytes;
        for (int32_t v : values)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF);
        writeBytes(bytes);
    }
    void writeBytes(const std::string& bytes) const {
        std::ofstream out(file(), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Gives the closed flags as one digit per channel, channel 0 first: "01000" means that only
    // channel 1 is closed.
    static std::string flags(const ChatDataCache* cache) {
        std::string out;
        for (uint8_t f : cache->closedFlags) out += static_cast<char>('0' + f);
        return out;
    }

    scene2d::test::Harness harness;
    std::string m_writable;
};

}  // namespace

TEST_F(ChatCache, TheThirtyFirstLineDropsTheFirst) {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    for (int i = 1; i <= 31; ++i) cache->addMessageWithType(2, ("line " + std::to_string(i)).c_str());
    ASSERT_EQ(cache->channelLines[2].size(), 30u);
    EXPECT_EQ(cache->channelLines[2].front(), "line 2");
    EXPECT_EQ(cache->channelLines[2].back(), "line 31");
    // There are five channels, 0 to 4, so type 5 has no list to go to. Neither this line nor a
    // null text may leave anything in channel 0.
    cache->addMessageWithType(5, "nowhere");
    cache->addMessageWithType(0, nullptr);
    EXPECT_TRUE(cache->channelLines[0].empty());
}

// Seven names go in and the first, "a", drops out at the far end. Names are not merged: adding "g"
// again puts it at positions 0 and 1.
TEST_F(ChatCache, SevenContactsKeepTheNewestSixNewestFirst) {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) cache->addToRecentlyContactsList(name);
    EXPECT_EQ(cache->recentContacts, (std::deque<std::string>{"g", "f", "e", "d", "c", "b"}));
    cache->addToRecentlyContactsList("g");
    EXPECT_EQ(cache->recentContacts.front(), "g");
    EXPECT_EQ(cache->recentContacts[1], "g");
}

// Both look-ups work on currentChannel alone. "z" is filed in channel 1, so it is not found while
// channel 0 is current and has index 0 once channel 1 is. A bad index or a channel without a list
// gives -1 or an empty string.
TEST_F(ChatCache, LinesAreLookedUpInTheCurrentChannel) {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    cache->addMessageWithType(0, "x");
    cache->addMessageWithType(0, "y");
    cache->addMessageWithType(1, "z");
    EXPECT_EQ(cache->getMsgIndexWithMsg("y"), 1);
    EXPECT_EQ(cache->getMsgIndexWithMsg("z"), -1);
    EXPECT_EQ(cache->getMsgWithIndex(0), "x");
    EXPECT_EQ(cache->getMsgWithIndex(-1), "");
    EXPECT_EQ(cache->getMsgWithIndex(30), "");
    cache->currentChannel = 1;
    EXPECT_EQ(cache->getMsgIndexWithMsg("z"), 0);
    cache->currentChannel = 7;
    EXPECT_EQ(cache->getMsgIndexWithMsg("z"), -1);
    EXPECT_EQ(cache->getMsgWithIndex(0), "");
}

TEST_F(ChatCache, TheShieldListHoldsEachNameOnce) {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    cache->setShield("Rook", true);
    cache->setShield("Rook", true);
    EXPECT_EQ(cache->shieldList.size(), 1u);
    EXPECT_TRUE(cache->isByShield("Rook", false));
    // The second argument makes the call take the name off the list after it has answered: this
    // call still returns true, and the next one returns false.
    EXPECT_TRUE(cache->isByShield("Rook", true));
    EXPECT_FALSE(cache->isByShield("Rook", false));
    cache->setShield("Ann", true);
    cache->setShield("Ann", false);
    EXPECT_TRUE(cache->shieldList.empty());
}

// A load either sets all five flags or leaves them as they were. The 8-byte file holds 1,1 and
// would show as "11000" if it were read in part. In the 20-byte file only the value 1 closes a
// channel: the 2 reads as open, which gives "10010".
TEST_F(ChatCache, ChannelFilesLoadWholeOrNotAtAll) {
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
        const char* after;
    } cases[] = {
        {"missing", "", false, "01000"},
        {"empty", std::string(), false, "01000"},
        {"8 bytes", std::string("\0\0\0\1\0\0\0\1", 8), false, "01000"},
        {"1,0,2,1,0", std::string("\0\0\0\1\0\0\0\0\0\0\0\2\0\0\0\1\0\0\0\0", 20), true, "10010"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file());
        if (std::string(c.what) != "missing") writeBytes(c.bytes);
        ChatDataCache* cache = ChatDataCache::getSingleton();
        // The same cache serves each row, so the flags go back to "01000" first. With one flag
        // set, a failed load that cleared them would show.
        cache->closedFlags[0] = 0;
        cache->closedFlags[1] = 1;
        for (int i = 2; i < 5; ++i) cache->closedFlags[i] = 0;
        EXPECT_EQ(cache->getChannelSet(), c.loads) << c.what;
        EXPECT_EQ(flags(cache), c.after) << c.what;
    }
}

// Five flags of four bytes, highest byte first, make 20 bytes. Channels 2 and 4 are closed, so the
// bytes at 11 and 19 are 1 and the rest are 0.
TEST_F(ChatCache, ASaveWritesTwentyBytesThatANewCacheReads) {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    cache->closedFlags[4] = 1;
    cache->closedFlags[2] = 1;
    ASSERT_TRUE(cache->saveChannelSet());
    EXPECT_EQ(std::filesystem::file_size(file()), 20u);
    std::ifstream in(file(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\1", 20));
    // Closed channels stay closed after a restart.
    chattest::resetCache();
    // No call to getChannelSet is made here: the new cache has to pick up the saved flags by
    // itself.
    EXPECT_EQ(flags(ChatDataCache::getSingleton()), "00101");
    EXPECT_TRUE(ChatDataCache::getSingleton()->isClosedChannel(4));
    // Channel 5 is past the last flag and counts as open.
    EXPECT_FALSE(ChatDataCache::getSingleton()->isClosedChannel(5));
}
