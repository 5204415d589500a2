/*
 * Feeds hand-written bytes to OFileReader and checks the fields it hands back. The data starts
 * with a record count; a record is a byte length followed by that many bytes of fields, and
 * counts, lengths and integers share one variable-width encoding. A caller moves to a record with
 * hasMoreLine, then pulls its fields in order with readInt and readString. Missing or damaged data
 * has to show up as -1, an empty string or no further record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Game/src/OFileReader.h"
#include "WyInputStream.h"
#include "WyTesting.h"
#include "scene2d/Testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The caller owns the returned reader. release gives up the reference made by new, so from then on
// the stream lives on the reader's account.
OFileReader* readerOf(const Bytes& bytes) {
    WyInputStream* in = new WyInputStream(bytes.data(), static_cast<int>(bytes.size()));
    OFileReader* reader = new OFileReader(in);
    in->release();
    return reader;
}

// Reads one record holding one integer.
int singleInt(const Bytes& encoded) {
    Bytes file{0x01, static_cast<uint8_t>(encoded.size())};
    file.insert(file.end(), encoded.begin(), encoded.end());
    std::unique_ptr<OFileReader> reader(readerOf(file));
    EXPECT_TRUE(reader->hasMoreLine());
    return reader->readInt();
}

}  // namespace

TEST(Game, CompactRecordIntegerEncodings) {
    struct Case {
        Bytes bytes;
        int value;
    };
    // The top two bits of the first byte choose the width: 00 leaves 6 value bits, 01 has 14 in
    // two bytes, 10 has 30 in four, and 11 is followed by a full 32. Values are big-endian two's
    // complement, so 0x40 0x80 gives 128 and 0x60 0x00, with its highest value bit set, gives
    // -8192.
    const Case cases[] = {
        {{0x05}, 5},
        {{0x3F}, -1},
        {{0x20}, -32},
        {{0x1F}, 31},
        {{0x7F, 0xFF}, -1},
        {{0x40, 0x80}, 128},
        {{0x60, 0x00}, -8192},
        {{0x80, 0x00, 0x20, 0x00}, 8192},
        {{0xBF, 0xFF, 0xFF, 0xFF}, -1},
        {{0xA0, 0x00, 0x00, 0x00}, -(1 << 29)},
        {{0xC0, 0x20, 0x00, 0x00, 0x00}, 1 << 29},
        {{0xFF, 0x80, 0x00, 0x00, 0x00}, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(singleInt(c.bytes), c.value);
}

TEST(Game, CompactRecordEncodedSizes) {
    struct Case {
        int value;
        int size;
    };
    // Both edges of the widths: 6 bits span -32 to 31 and 14 bits -8192 to 8191. There is no
    // three-byte form, so 8192 jumps from two bytes to four.
    const Case cases[] = {
        {0, 1},         {31, 1},       {-32, 1},           {32, 2},      {-33, 2},        {8191, 2},
        {8192, 4},      {-8193, 4},    {(1 << 29) - 1, 4}, {1 << 29, 5}, {-(1 << 29), 4}, {-(1 << 29) - 1, 5},
        {INT32_MAX, 5}, {INT32_MIN, 5}};
    for (const Case& c : cases) EXPECT_EQ(OFileReader::size(c.value), c.size) << c.value;
}

TEST(Game, CompactRecordRecordsAndBytesLeft) {
    // Two records: {7} and {"abc", 300, 5 as text}.
    const Bytes file{0x02, 0x01, 0x07, 0x08, 0xC0, 0x03, 'a', 'b', 'c', 0x41, 0x2C, 0x05};
    std::unique_ptr<OFileReader> reader(readerOf(file));
    EXPECT_EQ(reader->getLineCount(), 2);
    ASSERT_TRUE(reader->hasMoreLine());
    EXPECT_EQ(reader->readInt(), 7);
    EXPECT_EQ(reader->readInt(), -1);  // no bytes left in the record
    EXPECT_EQ(reader->readString(), WyString());
    // Reading past the end of the first record must not eat into the second, whose length byte,
    // 0x08, comes next.
    ASSERT_TRUE(reader->hasMoreLine());
    EXPECT_EQ(reader->readString(), WyString("abc"));
    EXPECT_EQ(reader->readInt(), 300);
    EXPECT_EQ(reader->readString(), WyString("5"));
    EXPECT_FALSE(reader->hasMoreLine());
    EXPECT_FALSE(reader->hasMoreLine());

    // reset does not rewind: all twelve bytes are used up, so the count becomes 0 instead of 2
    // again.
    reader->reset();
    EXPECT_EQ(reader->getLineCount(), 0);  // the stream is at its end now
}

TEST(Game, CompactRecordStringStopsAtAZeroByte) {
    const Bytes file{0x01, 0x07, 0xC0, 0x04, 'a', 0x00, 'b', 'c', 0x09};
    std::unique_ptr<OFileReader> reader(readerOf(file));
    ASSERT_TRUE(reader->hasMoreLine());
    // The length, 4, decides how far the reader moves and the zero byte where the text ends, so b
    // and c are dropped and the next field is 9.
    EXPECT_EQ(reader->readString(), WyString("a"));
    EXPECT_EQ(reader->readInt(), 9);
}

TEST(Game, CompactRecordEmptyAndMissingFiles) {
    std::unique_ptr<OFileReader> zero(readerOf({0x00}));
    EXPECT_EQ(zero->getLineCount(), 0);
    EXPECT_FALSE(zero->hasMoreLine());

    OFileReader missing("/nonexistent/dir/fenbaoid.o");
    EXPECT_EQ(missing.getLineCount(), 0);
    EXPECT_FALSE(missing.hasMoreLine());
    EXPECT_EQ(missing.readInt(), -1);
    EXPECT_EQ(missing.readString(), WyString());
}

TEST(Game, CompactRecordCutShortAndAbsurdLengthsEndCleanly) {
    const Bytes cases[] = {
        {},                                    // nothing at all
        {0x40},                                // count cut inside its encoding
        {0x05},                                // five records promised, none there
        {0x01, 0x3F, 0x05},                    // negative record length
        {0x01, 0x80, 0xFF, 0xFF, 0xFF, 0x05},  // huge record length, one byte of it
        {0x01, 0x05, 0xC0, 0x10, 'a', 'b'},    // string longer than the file
        {0x01, 0x05, 0xFF, 0x01},              // 32-bit integer cut short
        {0xBF, 0xFF, 0xFF, 0xF0, 0x03, 0x01},  // huge record count
        {0x01, 0x7F, 0xFF},                    // record of length -1
    };
    for (const Bytes& bytes : cases) {
        std::unique_ptr<OFileReader> reader(readerOf(bytes));
        int records = 0;
        int fields = 0;
        // The cap of 100 turns a reader that never runs out into a failed check instead of an
        // endless loop.
        while (reader->hasMoreLine() && records < 100) {
            ++records;
            for (int i = 0; i < 4; ++i) {
                reader->readInt();
                reader->readString();
                ++fields;
            }
        }
        EXPECT_LT(records, 100);
    }
    // A cut-short integer ends the reading: -1 and no more records.
    std::unique_ptr<OFileReader> cut(readerOf({0x02, 0x05, 0xFF, 0x01}));
    ASSERT_TRUE(cut->hasMoreLine());
    EXPECT_EQ(cut->readInt(), -1);
    EXPECT_FALSE(cut->hasMoreLine());
}

TEST(Game, CompactRecordReadsAFile) {
    scene2d::test::Harness harness;
    std::string path = harness.tempRoot() + "fenbaoid.o";
    {
        // The inner scope closes the file, which flushes the bytes, before the reader opens it.
        std::ofstream out(path, std::ios::binary);
        const char bytes[] = {0x01, 0x02, 0x43, 0x21};
        out.write(bytes, sizeof bytes);
    }
    OFileReader reader(path.c_str());
    EXPECT_EQ(reader.getLineCount(), 1);
    ASSERT_TRUE(reader.hasMoreLine());
    EXPECT_EQ(reader.readInt(), 0x321);
}
