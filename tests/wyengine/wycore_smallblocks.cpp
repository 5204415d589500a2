// The per-thread block caches behind strings and streams: text of every size class, objects made on
// one thread and freed on another, or freed while a thread ends, and kept blocks a leak check reaches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "WyDataTransStream.h"
#include "WySmallBlocks.h"
#include "WyString.h"

#ifdef WY_BLOCKS_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::string pattern(std::size_t n, char first) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
    return s;
}

// More objects than a cache keeps, so both the cache and the heap take some back.
constexpr int kMany = static_cast<int>(wyblocks::kKeptPerClass) * 3;

}  // namespace

TEST(WySmallBlocks_Text, EverySizeAroundTheClassEdgesKeepsItsBytes) {
    for (std::size_t n :
         {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 34, 63, 64, 65, 127, 128, 255, 256, 257, 1000}) {
        const std::string want = pattern(n, 'a');
        WyString s(want.data(), static_cast<int>(n));
        EXPECT_EQ(s.str(), want) << n;
        WyString copy(s);
        s.assign("x", 1);  // shrinks in place; the copy keeps its own bytes
        EXPECT_EQ(copy.str(), want) << n;
        EXPECT_EQ(s, "x") << n;
        copy += "tail";  // grows across a class
        EXPECT_EQ(copy.str(), want + "tail") << n;
        s.assign(want.data(), static_cast<int>(n));
        s.assign(copy.getData(), copy.length());  // a longer text after a shorter one
        EXPECT_EQ(s, copy) << n;
        EXPECT_EQ(s.substr(1).str(), (want + "tail").substr(1)) << n;
        // Its own bytes as the source: appended (growing) and assigned from inside.
        WyString self(want.data(), static_cast<int>(n));
        self += self;
        EXPECT_EQ(self.str(), want + want) << n;
        self.assign(self.getData() + n, static_cast<int>(n));
        EXPECT_EQ(self.str(), want) << n;
        self.replace(0, 0, self);
        EXPECT_EQ(self.str(), want + want) << n;
        if (n > 0) {
            self.assign(self.getData() + 1, static_cast<int>(n - 1));  // overlapping, one byte on
            EXPECT_EQ(self.str(), (want + want).substr(1, n - 1)) << n;
        }
    }
}

TEST(WySmallBlocks_Text, BytesWithNulsKeepTheirLength) {
    const std::string want = std::string("a\0b\0", 4) + pattern(40, 'k');
    WyString s(want.data(), static_cast<int>(want.size()));
    EXPECT_EQ(s.length(), 44);
    EXPECT_EQ(s.str(), want);
    EXPECT_NE(s, "a");  // a C string stops at its NUL
    std::map<int, WyString> parts = s.split("b");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].str(), std::string("a\0", 2));
    EXPECT_EQ(parts[1].str(), want.substr(3));
}

TEST(WySmallBlocks_Threads, ObjectsMadeOnOneThreadAreFreedOnAnother) {
    std::vector<WyString*> strings;
    std::vector<WyDataTransStream*> streams;
    for (int i = 0; i < kMany; ++i) {
        strings.push_back(new WyString(pattern(20 + i % 200, 'A').c_str()));
        auto* s = new WyDataTransStream(7);
        s->writeString(pattern(40, 'a').c_str());
        streams.push_back(s);
    }
    std::vector<WyString*> fromWorker;
    std::thread worker([&] {
        for (WyString* s : strings) s->release();
        for (WyDataTransStream* s : streams) s->release();
        for (int i = 0; i < kMany; ++i) fromWorker.push_back(new WyString(pattern(24 + i % 100, 'b').c_str()));
    });
    worker.join();  // the worker's cache went back to the heap as it ended
    for (int i = 0; i < kMany; ++i) {
        EXPECT_EQ(fromWorker[i]->str(), pattern(24 + i % 100, 'b')) << i;
        fromWorker[i]->release();
    }
    // The engine thread's cache serves again after all that.
    WyString again(pattern(50, 'c').c_str());
    EXPECT_EQ(again.str(), pattern(50, 'c'));
}

TEST(WySmallBlocks_Threads, TextFreedAfterTheThreadsCacheEndedGoesToTheHeap) {
    std::string seen;
    std::thread worker([&] {
        // Made before the first block on this thread, so destroyed after the cache is returned.
        static thread_local WyString early;
        WyString first(pattern(30, 'd').c_str());
        early = first;
        seen = early.str();
    });
    worker.join();
    EXPECT_EQ(seen, pattern(30, 'd'));
}

TEST(WySmallBlocks_LeakCheck, BlocksKeptForReuseAreNotLeaks) {
#ifndef WY_BLOCKS_ASAN
    GTEST_SKIP() << "the leak check runs in the address-sanitizer build";
#else
    // Every class's cache filled to the brim (and more going back to the heap), by text and streams.
    {
        std::vector<WyString> texts;
        std::vector<WyDataTransStream*> streams;
        for (int i = 0; i < kMany; ++i) {
            for (std::size_t n : {40, 100, 200}) texts.emplace_back(pattern(n, 'k').c_str());
            streams.push_back(new WyDataTransStream(7));
        }
        for (WyDataTransStream* s : streams) s->release();
    }
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    // The kept blocks serve again afterwards.
    WyString again(pattern(100, 'm').c_str());
    EXPECT_EQ(again.str(), pattern(100, 'm'));
#endif
}
