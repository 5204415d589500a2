// WyDataTransStream and the frame splitter: wire encoding, reading past the end, limits, fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WyDataTransStream.h"
#include "WyFrame.h"
#include "WyTesting.h"

namespace {

// Checks the wire format from both sides: WyDataTransStream turns typed writes into a payload and
// a frame, and WyFrameSplitter cuts received bytes back into frames. A frame is a four-byte
// big-endian length, a two-byte message id and the payload, where the length counts the id and
// payload but not itself. Reads consume the payload in write order, and a failure sticks to the
// stream. The stream also remembers its writes as typed fields, which the wytest helpers print,
// match and turn back into streams. The helper here builds expected payloads from plain integers.
std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

}  // namespace

TEST(WyStream_Wire, EachWidthRoundTripsBigEndian) {
    WyDataTransStream out(0x1234);
    out << uint8_t(0xfe) << int8_t(-2) << uint16_t(0xbeef) << int16_t(-3) << uint32_t(0xdeadbeef) << int32_t(-4) << "hi"
        << WyString("");
    std::vector<uint8_t> frame = out.toFrame();
    // The length 22 is 2 bytes of id plus 20 of payload: 14 for the six numbers, 4 for "hi" with
    // its two-byte length, and 2 for the empty string.
    std::vector<uint8_t> want = bytes({0,    0,    0,    22,   0x12, 0x34, 0xfe, 0xfe, 0xbe, 0xef, 0xff, 0xfd, 0xde,
                                       0xad, 0xbe, 0xef, 0xff, 0xff, 0xff, 0xfc, 0,    2,    'h',  'i',  0,    0});
    EXPECT_EQ(frame, want);

    // Skips the four length bytes and two id bytes, because this constructor takes the id
    // separately and expects the bare payload.
    WyDataTransStream in(0x1234, frame.data() + 6, static_cast<uint32_t>(frame.size() - 6));
    uint8_t a;
    int8_t b;
    uint16_t c;
    int16_t d;
    uint32_t e;
    int32_t f;
    WyString g, h;
    in >> a >> b >> c >> d >> e >> f >> g >> h;
    EXPECT_EQ(a, 0xfe);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0xbeef);
    EXPECT_EQ(d, -3);
    EXPECT_EQ(e, 0xdeadbeefu);
    EXPECT_EQ(f, -4);
    EXPECT_EQ(g, "hi");
    EXPECT_EQ(h, "");
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.getMsgId(), 0x1234);
}

TEST(WyStream_Wire, NamedReadsMatchWrites) {
    WyDataTransStream out(7);
    out.writeByte(255);
    out.writeChar(-128);
    out.writeUShort(65535);
    out.writeShort(-32768);
    out.writeUInt(4294967295u);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as one negated int literal.
    out.writeInt(-2147483647 - 1);
    out.writeString("\xe4\xbd\xa0\xe5\xa5\xbd");
    out.writeString(static_cast<const char*>(nullptr));
    WyDataTransStream in(7, out.payload().data(), static_cast<uint32_t>(out.payload().size()));
    EXPECT_EQ(in.readByte(), 255);
    EXPECT_EQ(in.readChar(), -128);
    EXPECT_EQ(in.readUShort(), 65535);
    EXPECT_EQ(in.readShort(), -32768);
    EXPECT_EQ(in.readUInt(), 4294967295u);
    EXPECT_EQ(in.readInt(), -2147483647 - 1);
    EXPECT_EQ(in.readString(), "\xe4\xbd\xa0\xe5\xa5\xbd");
    WyString empty("x");
    // The null string written above reads back as a successful empty string, which differs from a
    // failed read that also leaves the target empty.
    EXPECT_TRUE(in.readString(empty));
    EXPECT_EQ(empty, "");
    EXPECT_FALSE(in.failed());
}

TEST(WyStream_Read, PastTheEndIsStickyAndZero) {
    std::vector<uint8_t> payload = bytes({0x01, 0x02, 0x03});
    WyDataTransStream in(1, payload.data(), 3);
    EXPECT_EQ(in.readUShort(), 0x0102);
    EXPECT_EQ(in.readUInt(), 0u);  // one byte left: not enough
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.readByte(), 0);  // the rest was dropped with the failure
    EXPECT_EQ(in.readInt(), 0);
    EXPECT_EQ(in.readShort(), 0);
    EXPECT_EQ(in.readChar(), 0);
    EXPECT_EQ(in.readString(), "");
    // The 9 must be overwritten: on a failed stream readData returns null and sets the size to 0,
    // so a caller that looks at the size alone reads nothing.
    uint32_t size = 9;
    EXPECT_EQ(in.readData(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(in.failed());
}

TEST(WyStream_Read, TruncatedStringFails) {
    // Three ways to be short: no length at all, one of its two bytes, and a full length of 5 with
    // just two bytes of text behind it.
    struct Case {
        std::vector<uint8_t> payload;
    } cases[] = {{{}}, {bytes({0})}, {bytes({0, 5, 'a', 'b'})}};
    for (const Case& c : cases) {
        WyDataTransStream in(1, c.payload.data(), static_cast<uint32_t>(c.payload.size()));
        WyString s("old");
        EXPECT_FALSE(in.readString(s));
        EXPECT_EQ(s, "");
        EXPECT_TRUE(in.failed());
    }
}

TEST(WyStream_Read, ReadDataGivesTheRest) {
    std::vector<uint8_t> payload = bytes({9, 1, 2, 3});
    WyDataTransStream in(1, payload.data(), 4);
    EXPECT_EQ(in.readByte(), 9);
    uint32_t size = 0;
    // Hands over what is left after the first byte and moves the position to the end, so
    // remaining() drops from 3 to 0 without a failure.
    const uint8_t* rest = in.readData(size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(rest[0], 1);
    EXPECT_EQ(rest[2], 3);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.failed());
}

// A stream over taken or shared bytes reads as one over copied bytes; writing to one over a shared
// buffer leaves the buffer as it was.
TEST(WyStream_Read, TakenAndSharedPayloadsReadAlike) {
    WyDataTransStream out(3);
    out << uint16_t(0x0102) << "first" << int32_t(-9) << "second";
    const std::vector<uint8_t> payload = out.payload();
    auto shared = std::make_shared<const std::vector<uint8_t>>(payload);
    // A separate copy, because the move below gives its contents away while payload must stay
    // intact for the comparisons.
    std::vector<uint8_t> taken = payload;
    WyDataTransStream copied(3, payload.data(), static_cast<uint32_t>(payload.size()));
    WyDataTransStream moved(3, std::move(taken));
    WyDataTransStream viewed(3, shared);
    for (WyDataTransStream* in : {&copied, &moved, &viewed}) {
        EXPECT_EQ(in->payload(), payload);
        EXPECT_EQ(in->readUShort(), 0x0102);
        EXPECT_EQ(in->readString(), "first");
        EXPECT_EQ(in->readInt(), -9);
        WyString s;
        EXPECT_TRUE(in->readString(s));
        EXPECT_EQ(s, "second");
        EXPECT_EQ(in->remaining(), 0u);
        EXPECT_FALSE(in->failed());
        // One read past the end separates finishing a payload from failing: remaining() was
        // already 0 while failed() was still false.
        EXPECT_EQ(in->readString(), "");
        EXPECT_TRUE(in->failed());
    }
    // Writing needs the stream's own bytes. The shared vector may have other readers, so it must
    // keep its old size and contents after the append.
    WyDataTransStream written(3, shared);
    written.writeByte(7);
    EXPECT_EQ(*shared, payload);
    EXPECT_EQ(written.payload().size(), payload.size() + 1);
    EXPECT_EQ(written.payload().back(), 7);
    // Appending leaves the read position alone, so the first read still gives the first two bytes
    // of the payload.
    EXPECT_EQ(written.readUShort(), 0x0102);
}

TEST(WyStream_Write, LongStringCutAtWholeCharacter) {
    // 21845 three-byte characters = 65535 bytes exactly, then one more: the cut keeps 65535.
    std::string three = "\xe4\xbd\xa0";
    std::string text;
    for (int i = 0; i < 21846; ++i) text += three;
    WyDataTransStream a(1);
    a.writeString(text.c_str());
    WyDataTransStream ina(1, a.payload().data(), static_cast<uint32_t>(a.payload().size()));
    EXPECT_EQ(ina.readString().length(), 65535);

    // A leading byte shifts the boundary: 65535 would split a character, so 65533 are kept.
    std::string shifted = "a" + text;
    WyDataTransStream b(1);
    b.writeString(shifted.c_str());
    WyDataTransStream inb(1, b.payload().data(), static_cast<uint32_t>(b.payload().size()));
    WyString got = inb.readString();
    EXPECT_EQ(got.length(), 65533);
    // The third byte from the end is the lead byte of the three-byte character, so the last one
    // was kept whole.
    EXPECT_EQ(static_cast<uint8_t>(got[got.length() - 3]), 0xe4);
    // The recorded field holds the shortened text, not the text passed in, and so agrees with the
    // payload.
    EXPECT_EQ(b.writtenFields().back().text.size(), 65533u);
    EXPECT_FALSE(b.failed());
}

TEST(WyStream_Write, PayloadBeyondFrameLimitFails) {
    WyDataTransStream s(1);
    // One byte below the limit, so the next write lands exactly on it and must succeed, and the
    // one after must fail.
    std::vector<uint8_t> block(kWyMaxPayload - 1, 0xaa);
    s.writeData(block.data(), static_cast<uint32_t>(block.size()));
    s.writeByte(1);
    EXPECT_FALSE(s.failed());
    // The extra 4 is the length prefix, which the frame limit does not count.
    EXPECT_EQ(s.toFrame().size(), kWyFrameMaxLength + 4);
    s.writeByte(2);
    EXPECT_TRUE(s.failed());
    // A failed stream gives no frame at all, which keeps a half-written message from being sent.
    EXPECT_TRUE(s.toFrame().empty());
    s.writeByte(3);  // still failed, nothing appended
    EXPECT_EQ(s.payload().size(), kWyMaxPayload);
}

TEST(WyStream_Fields, WrittenFieldsAndFromFields) {
    WyDataTransStream out(1052);
    out << uint32_t(1001) << int16_t(-3) << "Hero";
    const uint8_t raw[] = {0x0a, 0x0b};
    out.writeData(raw, 2);
    EXPECT_EQ(wytest::formatFields(out.writtenFields()),
              (std::vector<std::string>{"u32:1001", "i16:-3", "str:Hero", "raw:0a0b"}));
    std::string why;
    // A "*" stands for whatever value the field has, but the type before the colon must still
    // match, which is why "i32:*" fails against a u32 below.
    EXPECT_TRUE(wytest::matchFields(out.writtenFields(), {"u32:*", "i16:-3", "str:*", "raw:0a0b"}, &why)) << why;
    EXPECT_FALSE(wytest::matchFields(out.writtenFields(), {"u32:1002", "i16:-3", "str:*", "raw:0a0b"}, &why));
    EXPECT_NE(why.find("field 0"), std::string::npos);
    EXPECT_FALSE(wytest::matchFields(out.writtenFields(), {"i32:*", "i16:-3", "str:*", "raw:0a0b"}));
    // The number of patterns must equal the number of fields; a matching first field is not
    // enough.
    EXPECT_FALSE(wytest::matchFields(out.writtenFields(), {"u32:*"}));

    // A made-up address used as a marker: it is stored and compared here and must not be
    // dereferenced.
    WyHttpClient* client = reinterpret_cast<WyHttpClient*>(0x10);
    WyDataTransStream* in = WyDataTransStream::fromFields(1052, out.writtenFields(), WyMessageSource::http(client));
    EXPECT_EQ(in->getRefCount(), 1u);
    EXPECT_EQ(in->getSource().kind, WyMessageSource::Http);
    EXPECT_EQ(in->getSource().client, client);
    // Rebuilding from fields must give the same bytes as the first writes, so a test can describe
    // a message by fields alone.
    EXPECT_EQ(in->payload(), out.payload());
    EXPECT_EQ(in->readUInt(), 1001u);
    EXPECT_EQ(in->readShort(), -3);
    EXPECT_EQ(in->readString(), "Hero");
    uint32_t size = 0;
    EXPECT_NE(in->readData(size), nullptr);
    EXPECT_EQ(size, 2u);
    in->release();
}

TEST(WyStream_Fields, NotationTable) {
    struct Case {
        const char* text;
        bool ok;
        const char* formatted;
    } cases[] = {
        {"u8:5", true, "u8:5"},
        {"u8:255", true, "u8:255"},
        {"u8:256", false, ""},
        {"u8:-1", false, ""},
        {"i8:-128", true, "i8:-128"},
        {"i16:-3", true, "i16:-3"},
        {"u16:0x10", true, "u16:16"},
        {"u32:4294967295", true, "u32:4294967295"},
        {"i32:-2147483649", false, ""},
        {"str:a:b", true, "str:a:b"},
        {"str:", true, "str:"},
        {"raw:0A0b", true, "raw:0a0b"},
        {"raw:0a0", false, ""},
        {"raw:zz", false, ""},
        {"u32:*", false, ""},
        {"f32:1", false, ""},
        {"u8", false, ""},
        {"u8:", false, ""},
        {"u8:5x", false, ""},
    };
    for (const Case& c : cases) {
        WyField f;
        EXPECT_EQ(wytest::parseField(c.text, f), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(wytest::formatField(f), c.formatted) << c.text;
        }
    }
    WyDataTransStream* s = wytest::streamFromNotation(3, {"u8:1", "str:x"});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->payload(), bytes({1, 0, 1, 'x'}));
    s->release();
    // One bad entry rejects the whole list, rather than giving a stream with the good fields
    // before it.
    EXPECT_EQ(wytest::streamFromNotation(3, {"u8:1", "bad"}), nullptr);
}

TEST(WyFrame_Splitter, CutsFramesAcrossChunks) {
    WyDataTransStream a(1), b(2);
    a << uint8_t(7);
    b << "xyz";
    std::vector<uint8_t> all = a.toFrame();
    std::vector<uint8_t> fb = b.toFrame();
    all.insert(all.end(), fb.begin(), fb.end());
    WyFrameSplitter splitter;
    std::vector<WyFrame> frames;
    for (uint8_t byte : all) {
        // Feeding single bytes splits the length, id and payload at each possible place. The
        // frames take 7 and 11 bytes, so next() succeeds after bytes 7 and 18.
        splitter.feed(&byte, 1);
        WyFrame f;
        while (splitter.next(f)) frames.push_back(f);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].id, 1);
    EXPECT_EQ(frames[0].payload, bytes({7}));
    EXPECT_EQ(frames[1].id, 2);
    EXPECT_EQ(frames[1].payload, bytes({0, 3, 'x', 'y', 'z'}));
    EXPECT_EQ(splitter.buffered(), 0u);
    EXPECT_FALSE(splitter.failed());
}

TEST(WyFrame_Splitter, LengthOutOfBoundsIsFramingError) {
    struct Case {
        std::vector<uint8_t> data;
        bool failed;
        int frames;
    } cases[] = {
        {bytes({0, 0, 0, 2, 0, 9}), false, 1},  // id only: smallest frame
        {bytes({0, 0, 0, 1, 0}), true, 0},      // shorter than the id
        {bytes({0, 0, 0, 0}), true, 0},
        {bytes({0, 0x10, 0, 1, 0, 0}), true, 0},   // 1 MiB + 1
        {bytes({0, 0x10, 0, 0, 0, 0}), false, 0},  // exactly 1 MiB: waits for the rest
        {bytes({0, 0, 0, 2, 0, 9, 0xff, 0xff, 0xff, 0xff}), true, 1},
        {bytes({0, 0, 0, 3, 0}), false, 0},  // incomplete
    };
    for (const Case& c : cases) {
        WyFrameSplitter s;
        s.feed(c.data.data(), c.data.size());
        WyFrame f;
        int n = 0;
        while (s.next(f)) ++n;
        EXPECT_EQ(n, c.frames);
        EXPECT_EQ(s.failed(), c.failed);
    }
}
