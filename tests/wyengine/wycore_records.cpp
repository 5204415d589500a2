// WyInputStream / WyOutputStream: record round trips, truncation, readLine, atomic saving.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "WyInputStream.h"
#include "WyNumber.h"
#include "WyOutputStream.h"
#include "scene2d/Log.h"
#include "wycore_support.h"

namespace {

// Writes binary records into a memory buffer, saves them under temporary roots and reads them back
// from a file, a zip entry or raw memory. Reads must follow the order of the writes, because a
// reader simply takes the next bytes. A read that does not fit gives zero or an empty string and
// marks the stream failed, so a caller can read a whole record and check failed() once. Saving
// takes paths inside the writable and update roots, and the tests look on disk as well as at the
// result.
class WyRecordTest : public wycore::TempRoots {};

}  // namespace

TEST_F(WyRecordTest, RoundTripThroughAFile) {
    WyOutputStream out;
    out.writeByte(200);
    out.writeShort(-2);
    out.writeInt(-100000);
    out.writeString("account");
    out.writeString(WyString("\xe4\xbd\xa0"));
    // A null C string is stored as an empty one rather than skipped, so the reader below still
    // finds a string in this place.
    out.writeString(static_cast<const char*>(nullptr));
    const char raw[] = {1, 2};
    out.writeData(raw, 2);
    std::string path = writable + "System_Set_Info";
    ASSERT_TRUE(out.saveToFile(path.c_str()));
    EXPECT_EQ(readFile(path).size(), static_cast<std::size_t>(out.getSize()));

    // The stream comes back with a reference count of 1 that belongs to the caller, hence the
    // release() at the end.
    WyInputStream* in = WyInputStream::streamWithFile(path.c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getRefCount(), 1u);
    EXPECT_EQ(in->getSize(), out.getSize());
    EXPECT_EQ(in->readByte(), 200);
    EXPECT_EQ(in->readShort(), -2);
    EXPECT_EQ(in->readInt(), -100000);
    EXPECT_EQ(in->readString(), "account");
    WyString s;
    EXPECT_TRUE(in->readString(s));
    EXPECT_EQ(s, "\xe4\xbd\xa0");
    EXPECT_TRUE(in->readString(s));
    EXPECT_EQ(s, "");
    EXPECT_EQ(in->readByte(), 1);
    EXPECT_EQ(in->readByte(), 2);
    // Reaching the end exactly is not a failure; failed() turns true when a read asks for more
    // than is left.
    EXPECT_TRUE(in->isEnd());
    EXPECT_FALSE(in->failed());
    EXPECT_EQ(in->getPosition(), in->getSize());
    in->release();
}

TEST_F(WyRecordTest, TruncatedFileReadsZerosAndFails) {
    WyOutputStream out;
    out.writeInt(7);
    out.writeString("abcdef");
    // Cut at every length: no crash, the reads that do not fit give 0 / "" and failed.
    for (int cut = 0; cut < out.getSize(); ++cut) {
        WyInputStream in(out.getData(), cut);
        int32_t v = in.readInt();
        // Starting from "x" shows that a failed read clears the target instead of leaving the old
        // text.
        WyString s("x");
        bool ok = in.readString(s);
        EXPECT_FALSE(ok) << cut;
        EXPECT_EQ(s, "") << cut;
        EXPECT_TRUE(in.failed()) << cut;
        // With cut = 3 the integer itself does not fit and gives 0; with cut = 5 it reads 7 and
        // the string is the first read to fail.
        EXPECT_EQ(v, cut >= 4 ? 7 : 0) << cut;
        EXPECT_EQ(in.readShort(), 0);
        EXPECT_TRUE(in.isEnd());
    }
}

TEST_F(WyRecordTest, MissingFile) {
    std::string path = writable + "nothing";
    EXPECT_EQ(WyInputStream::streamWithFile(path.c_str()), nullptr);
    // The factory reports a missing file as null, while this constructor gives an empty stream
    // that fails at its first read.
    WyInputStream in(path.c_str());
    EXPECT_EQ(in.getSize(), 0);
    EXPECT_TRUE(in.isEnd());
    EXPECT_EQ(in.readInt(), 0);
    EXPECT_TRUE(in.failed());
}

TEST_F(WyRecordTest, ReadLineRules) {
    const std::string text = "one\r\n\ntw\rx\nabcdefghij\nlast\r";
    WyInputStream in(text.data(), static_cast<int>(text.size()));
    // Room for four bytes and the closing NUL, since the limit passed to readLine does not count
    // the NUL.
    char buf[5];
    std::vector<std::string> lines;
    while (in.readLine(buf, 4)) lines.push_back(buf);
    // "\n" and "\r\n" both end a line, a lone "\r" inside one is kept, and a "\r" at the end of
    // the data is dropped. The ten-byte line comes in pieces of 4, 4 and 2.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "tw\rx", "abcd", "efgh", "ij", "last"}));
    EXPECT_FALSE(in.readLine(buf, 4));
    EXPECT_STREQ(buf, "");

    const std::string exact = "abcd\r\nz";  // a line of exactly max bytes before "\r\n"
    WyInputStream in2(exact.data(), static_cast<int>(exact.size()));
    lines.clear();
    while (in2.readLine(buf, 4)) lines.push_back(buf);
    // The line end after a full piece is consumed with it; otherwise an empty line would appear
    // between "abcd" and "z".
    EXPECT_EQ(lines, (std::vector<std::string>{"abcd", "z"}));

    WyInputStream empty(nullptr, 0);
    EXPECT_FALSE(empty.readLine(buf, 4));
    WyInputStream one("\n", 1);
    EXPECT_TRUE(one.readLine(buf, 4));
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(one.readLine(buf, 4));
    EXPECT_FALSE(one.readLine(buf, 0));
}

TEST_F(WyRecordTest, SaveReplacesAtomicallyAndLeavesNoTemporary) {
    std::string path = writable + "Chat_ChannelSet_Info";
    // The old text is longer than the four new bytes, so writing over it without replacing the
    // file would leave a tail.
    writeFile(path, "old contents");
    WyOutputStream out;
    out.writeInt(1);
    ASSERT_TRUE(out.saveToFile(path.c_str()));
    EXPECT_EQ(readFile(path), std::string("\0\0\0\1", 4));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(writable)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    std::string upd = update + "saved.dat";
    EXPECT_TRUE(out.saveToFile(upd.c_str()));
}

TEST_F(WyRecordTest, SaveRefusesPathsOutsideTheRoots) {
    WyOutputStream out;
    out.writeByte(1);
    const std::string refused[] = {
        base + "/elsewhere",
        resources + "x",
        writable + "../escape",
        writable + "a/../../escape",
        writable + "a\\b",
        writable,
        "relative/file",
        "",
        writable.substr(0, writable.size() - 1) + "other/x",  // a sibling sharing the prefix
        writable.substr(0, writable.size() - 1),              // the root itself: its temporary would go beside it
        update.substr(0, update.size() - 1),
    };
    for (const std::string& p : refused) {
        EXPECT_FALSE(out.saveToFile(p.c_str())) << p;
        EXPECT_TRUE(scene2d::logContains("saveToFile: refused path " + p)) << p;
    }
    EXPECT_FALSE(std::filesystem::exists(base + "/escape"));
    EXPECT_FALSE(std::filesystem::exists(base + "/elsewhere"));
    std::string noDir = writable + "missing/dir/file";
    EXPECT_FALSE(out.saveToFile(noDir.c_str()));  // makes no directories
    EXPECT_FALSE(std::filesystem::exists(writable + "missing"));
    EXPECT_FALSE(out.saveToFile(nullptr));
}

TEST_F(WyRecordTest, PackageEntryReadsInPlace) {
    WyOutputStream out;
    out.writeInt(42);
    // The size is passed because 42 is stored as 0, 0, 0, 42, and a C string would stop at the
    // first byte.
    std::string bytes(reinterpret_cast<const char*>(out.getData()), out.getSize());
    writeZip(writable + "ui/2100.zip", {{"version.dat", "3"}, {"2100.ui", bytes}});
    // The part after "#" names the entry inside the archive before it.
    std::string entry = writable + "ui/2100.zip#2100.ui";
    WyInputStream* in = WyInputStream::streamWithFile(entry.c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->readInt(), 42);
    in->release();
    std::string missing = writable + "ui/2100.zip#nope.ui";
    EXPECT_EQ(WyInputStream::streamWithFile(missing.c_str()), nullptr);
}

TEST_F(WyRecordTest, LongLinesComeInPieces) {
    std::string line(5000, 'q');
    std::string text = line + "\r\nend";
    WyInputStream in(text.data(), static_cast<int>(text.size()));
    std::vector<char> buf(1024);
    std::vector<std::size_t> sizes;
    while (in.readLine(buf.data(), 1023)) sizes.push_back(std::strlen(buf.data()));
    // 5000 = 4 * 1023 + 908, and the last 3 is "end".
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1023, 1023, 1023, 1023, 908, 3}));
}

TEST_F(WyRecordTest, LongStringIsCutAtAWholeCharacter) {
    std::string text = "a";
    for (int i = 0; i < 21846; ++i) text += "\xe4\xbd\xa0";
    WyOutputStream out;
    out.writeString(text.c_str());
    out.writeByte(9);
    WyInputStream in(out.getData(), out.getSize());
    // The text has 1 + 3 * 21846 = 65539 bytes. After 21844 characters it stands at 65533, and one
    // more would reach 65536, too much for a 16-bit length.
    EXPECT_EQ(in.readString().length(), 65533);
    // Reading 9 here proves that the stored length matches the bytes kept; a mismatch would shift
    // the reads that follow.
    EXPECT_EQ(in.readByte(), 9);
    EXPECT_FALSE(in.failed());
}

TEST(WyNumber_Value, HoldsAndChanges) {
    WyNumber<bool> flag(true);
    EXPECT_TRUE(flag.getValue());
    flag.setValue(false);
    EXPECT_FALSE(flag.getValue());
    WyNumber<int> n(-3);
    EXPECT_EQ(n.getValue(), -3);
}
