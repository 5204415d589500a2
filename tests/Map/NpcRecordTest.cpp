// The NPC record of message 2030 read from whole and cut payloads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "World/NpcInfo.h"
#include "WyDataTransStream.h"

namespace {

// Writes NPC record payloads by hand, byte by byte, and parses them back through a
// WyDataTransStream. Chained calls append big-endian numbers and length-prefixed strings, one
// helper builds a whole record from them, and another turns bytes into a parsed record. The tests
// compare the parsed fields, then cut the same record at every length, then give a map more
// entries than its bytes hold.
class Bytes {
public:
    Bytes& u8(unsigned v) { return put(v, 1); }
    Bytes& u16(unsigned v) { return put(v, 2); }
    Bytes& u32(uint32_t v) { return put(v, 4); }
    Bytes& i32(int32_t v) { return put(static_cast<uint32_t>(v), 4); }
    Bytes& str(const std::string& s) {
        u16(unsigned(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<uint8_t> b;

private:
    Bytes& put(uint32_t v, int n) {
        // Highest byte first: u16(200) appends 0x00 and then 0xC8. Bits of v above the n bytes are
        // dropped.
        for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

std::vector<uint8_t> npcRecord() {
    Bytes r;
    r.u32(20001).u16(14).u16(10).u32(790200).u16(11).u16(200).str("Slime").i32(3).u32(41).u32(42).u8(3);
    r.u32(43).u32(44).u16(45).str("x").u16(30).i32(-7);
    r.u8(3).u8(2).i32(5).u8(1).i32(6).u8(2).i32(9);  // key 2 twice: the later value stays
    r.u32(46).u32(47).u8(80).str("Hello").u32(790400);
    r.u8(2).u8(19).u32(1001).u8(1).u32(2002);
    return r.b;
}

__SRV_NPC_INFO__ read(const std::vector<uint8_t>& bytes) {
    auto* stream = new WyDataTransStream(2030, bytes.data(), uint32_t(bytes.size()));
    // The constructor does the reading, so the stream can be released before the record is
    // returned by value.
    __SRV_NPC_INFO__ record(stream);
    stream->release();
    return record;
}

}  // namespace

TEST(Map_NpcRecord, ReadsEveryFieldInOrder) {
    const __SRV_NPC_INFO__ r = read(npcRecord());
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.idNpc, 20001u);
    EXPECT_EQ(r.usCellX, 14);
    EXPECT_EQ(r.usCellY, 10);
    EXPECT_EQ(r.idLookface, 790200u);
    EXPECT_EQ(r.usAnimation, 11);
    EXPECT_EQ(r.usType, 200);
    EXPECT_STREQ(r.strName.getData(), "Slime");
    EXPECT_EQ(r.nWanderRadius, 3);
    EXPECT_EQ(r.ucTaskStatus, 3);
    EXPECT_EQ(r.usReserve5, 45);
    EXPECT_STREQ(r.strReserve6.getData(), "x");
    EXPECT_EQ(r.usLevel, 30);
    EXPECT_EQ(r.nReserve7, -7);
    EXPECT_EQ(r.mapReserve8, (std::map<uint8_t, int32_t>{{1, 6}, {2, 9}}));
    EXPECT_EQ(r.uReserve10, 47u);
    EXPECT_EQ(r.ucHpPixel, 80);
    EXPECT_STREQ(r.strTalk.getData(), "Hello");
    EXPECT_EQ(r.idMonsterLook, 790400u);
    EXPECT_EQ(r.mapAppearance, (std::map<uint8_t, uint32_t>{{1, 2002}, {19, 1001}}));
}

TEST(Map_NpcRecord, EveryCutShortPayloadFails) {
    const std::vector<uint8_t> whole = npcRecord();
    // n starts at the empty payload and stops one byte short of the whole record, which must parse
    // and so stays out of the loop.
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(read(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n))).failed);
    }
}

TEST(Map_NpcRecord, ACountTheBytesCannotHoldStopsAtTheEnd) {
    Bytes r;
    r.u32(1).u16(0).u16(0).u32(0).u16(0).u16(0).str("").i32(0).u32(0).u32(0).u8(0).u32(0).u32(0).u16(0).str("");
    // The count says 255 entries, but five bytes follow: key 4 and value 1. That pair is kept and
    // the second map is never reached.
    r.u16(0).i32(0).u8(255).u8(4).i32(1);
    const __SRV_NPC_INFO__ record = read(r.b);
    EXPECT_TRUE(record.failed);
    EXPECT_EQ(record.mapReserve8, (std::map<uint8_t, int32_t>{{4, 1}}));
    EXPECT_TRUE(record.mapAppearance.empty());
}
