/*
 * Exercises the shell's free helper functions by feeding them tables of inputs or small files and
 * comparing the results. A WorldFixture sets the screen size and content scale and supplies the
 * resource and writable folders; the plain text and table checks need none. Some helpers share
 * state, such as the global uiScale and a remembered device type, so each screen size gets its own
 * fixture before the helper is first called. Others go back to a file or to the last update reply,
 * so those tests change the source and ask again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Update/UpdateProcessor.h"
#include "World/ShellHelpers.h"
#include "WorldTestSupport.h"
#include "WyDataTransStream.h"
#include "WyDetectLog.h"
#include "WyInputStream.h"
#include "WyMessageCenter.h"
#include "WyOutputStream.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Node.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

TEST(World, DeviceTypeTable) {
    struct Case {
        float s, l;
        int type;
    };
    // Neighbouring pairs pin the thresholds: 640x1135 gives 0 and 640x1136 gives 5. Both sides
    // must fit a band: 720x1136 and 700x1300 each fall through to 6, although 719x1279 is 5 and
    // 720x1280 is 3.
    const Case cases[] = {
        {320, 480, 6},  {479, 799, 6},   {480, 800, 1},  {768, 1024, 0}, {480, 854, 1},  {640, 960, 0},
        {640, 1135, 0}, {640, 1136, 5},  {719, 1279, 5}, {720, 1136, 6}, {720, 1280, 3}, {799, 2000, 3},
        {800, 1280, 4}, {1200, 1920, 4}, {540, 960, 2},  {639, 1300, 2}, {600, 1200, 2}, {539, 960, 6},
        {480, 959, 1},  {1000, 900, 1},  {200, 300, 6},  {0, 0, 6},      {640, 1279, 5}, {700, 1300, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(deviceTypeForSides(c.s, c.l), c.type) << c.s << "x" << c.l;
}

TEST(World, DeviceTypeOfTheWindowAndTheAppName) {
    struct Case {
        float w, h;
        scene2d::Orientation orientation;
        float scale;
        int type;
        const char* name;
        int appType;
    };
    // The orientation, not a comparison, decides which side is the short one. 1280x720 in
    // landscape is read as 720x1280 and gives 3, but in portrait its long side is taken as 720 and
    // it gives 6. The last row shows that content scale 2 changes the name but not the type.
    const Case cases[] = {
        {720, 1280, scene2d::Orientation::Portrait, 1, 3, "ANDROID1280x720", 3},
        {1280, 720, scene2d::Orientation::LandscapeLeft, 1, 3, "ANDROID1280x720", 3},
        {1280, 720, scene2d::Orientation::Portrait, 1, 6, "ANDROID480x320", 2},
        {768, 1024, scene2d::Orientation::PortraitUpsideDown, 1, 0, "ANDROID960x640", 3},
        {854, 480, scene2d::Orientation::LandscapeRight, 1, 1, "ANDROID800x480", 3},
        {640, 1136, scene2d::Orientation::Portrait, 1, 5, "IPHONE5.x", 3},
        {800, 1280, scene2d::Orientation::Portrait, 1, 4, "ANDROID1280x800", 3},
        {540, 960, scene2d::Orientation::Portrait, 1, 2, "ANDROID960x540", 3},
        {320, 480, scene2d::Orientation::Portrait, 1, 6, "ANDROID480x320", 2},
        {720, 1280, scene2d::Orientation::Portrait, 2, 3, "IPHONE4.x", 3},
    };
    for (const Case& c : cases) {
        WorldFixture world(frame(c.w, c.h, c.scale));
        // The orientation has to be set before currentDeviceType is first asked, because that
        // answer is then kept.
        scene2d::Director::getInstance()->setOrientation(c.orientation);
        EXPECT_EQ(currentDeviceType(), c.type) << c.w << "x" << c.h;
        EXPECT_STREQ(getAppName(), c.name) << c.w << "x" << c.h;
        EXPECT_EQ(getAppType(), c.appType);
        EXPECT_TRUE(isAndroid());
    }
}

TEST(World, DeviceTypeIsComputedOnce) {
    WorldFixture world(frame(640, 960));
    EXPECT_EQ(currentDeviceType(), 0);
    scene2d::GLView::shared()->setFrameSize(320, 480);
    EXPECT_EQ(currentDeviceType(), 0);
    // The smaller frame is noticed only after the cache is dropped; until then the type worked out
    // for 640x960 stands.
    resetShellHelperCaches();
    EXPECT_EQ(currentDeviceType(), 6);
}

TEST(World, DesignScaleFontsAndMapCells) {
    {
        WorldFixture world(frame(640, 960));
        EXPECT_EQ(uiScale, Point(1, 1));  // not computed yet
        // The design screen is 320x480, so 640x960 gives 2 on both axes. The call also stores the
        // result in uiScale.
        EXPECT_EQ(getUIScale(), Point(2, 2));
        EXPECT_EQ(uiScale, Point(2, 2));
        EXPECT_EQ(gFontSizeMake(15), 30);
        EXPECT_EQ(getMapCellSize(), 60.0f);
    }
    {
        WorldFixture world(frame(320, 480));
        EXPECT_EQ(gFontSizeMake(15), 15);  // device type 6 keeps the size
        EXPECT_EQ(getMapCellSize(), 30.0f);
    }
    {
        WorldFixture world(frame(720, 1280));
        // 720 / 320 = 2.25: 15 x 2.25 = 33.75 -> 33
        EXPECT_EQ(gFontSizeMake(15), 33);
        // The cell does not follow the 2.25 scale, which would give 67.5; it stays at 60.
        EXPECT_EQ(getMapCellSize(), 60.0f);
    }
    {
        WorldFixture world(frame(640, 960, 2));  // 320 x 480 points
        EXPECT_EQ(getUIScale(), Point(1, 1));
        EXPECT_EQ(gFontSizeMake(15), 30);  // n x uiScale.x x content scale
        EXPECT_EQ(getMapCellSize(), 30.0f);
    }
}

TEST(World, DesignUnitConverters) {
    WorldFixture world(frame(640, 1440));  // uiScale (2, 3)
    EXPECT_EQ(setPoint(10, 20), Point(20, 60));
    EXPECT_EQ(getPoint(Point(20, 60)), Point(10, 20));
    EXPECT_EQ(setRealRect(1, 2, 3, 4), Rect(2, 6, 6, 12));
    EXPECT_EQ(getRealRect(Rect(2, 6, 6, 12)), Rect(1, 2, 3, 4));
    // The ForItem pair scales the height by the x factor: here 12 / 2 = 6, not 12 / 3 = 4. Its
    // direction is also the reverse of the plain pair: this one divides, and getRealRectForItem
    // multiplies.
    EXPECT_EQ(setRealRectForItem(Rect(2, 6, 6, 12)), Rect(1, 2, 3, 6));
    EXPECT_EQ(getRealRectForItem(1, 2, 3, 4), Rect(2, 6, 6, 8));

    scene2d::Node* node = scene2d::Node::create();
    setNodePostion(node, 5, 6);
    EXPECT_EQ(node->getPosition(), Point(10, 18));
    EXPECT_EQ(getNodePostion(node), Point(5, 6));
    setNodeContentSize(node, Size(100, 40));
    EXPECT_EQ(node->getContentSize(), Size(200, 120));
    EXPECT_EQ(getNodeContentSize(node), Size(100, 40));

    // Null nodes are accepted: the setters do nothing and the getters answer with zeros.
    setNodePostion(nullptr, 1, 1);
    setNodeContentSize(nullptr, 1, 1);
    EXPECT_EQ(getNodePostion(nullptr), Point(0, 0));
    EXPECT_EQ(getNodeContentSize(nullptr), Size(0, 0));

    // Code 5048: cells 50 wide and 48 high; cell 3 starts at x 150.
    EXPECT_EQ(ImagePointer(125048, 3), Rect(300, 0, 100, 144));
}

TEST(World, SplitStringEdgeRules) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> parts;
    };
    // One leading separator is dropped and one trailing separator just closes the last part; the
    // separators between still produce empty parts. So "--" loses its first dash and the second
    // closes one empty part, while "-" alone yields nothing.
    const Case cases[] = {
        {"-a--b-", "-", {"a", "", "b"}},
        {"a-b-c", "-", {"a", "b", "c"}},
        {"a", "-", {"a"}},
        {"-", "-", {}},
        {"--", "-", {""}},
        {"--a", "-", {"", "a"}},
        {"a-", "-", {"a"}},
        {"a--", "-", {"a", ""}},
        {"", "-", {}},
        {nullptr, "-", {}},
        {"a-b", "", {}},
        {"a-b", nullptr, {}},
        {"x::y::", "::", {"x", "y"}},
        {"::x", "::", {"x"}},
        {"127.0.0.1_8000", "_", {"127.0.0.1", "8000"}},
    };
    for (const Case& c : cases) {
        // The vector starts filled to show that splitString appends and does not clear what the
        // caller already had.
        std::vector<std::string> out{"kept"};
        splitString(c.text, c.sep, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(out, expected) << (c.text ? c.text : "(null)") << " by " << (c.sep ? c.sep : "(null)");
    }
}

TEST(World, TextAndValueHelpers) {
    WorldFixture world;
    EXPECT_EQ(strIndexOf("hello", "ll"), 2);
    EXPECT_EQ(strIndexOf("hello", "h"), 0);
    EXPECT_EQ(strIndexOf("hello", "x"), -1);
    // An empty needle counts as not found, unlike std::string::find, which would return 0.
    EXPECT_EQ(strIndexOf("hello", ""), -1);
    EXPECT_EQ(strIndexOf("", "a"), -1);
    EXPECT_EQ(strIndexOf(nullptr, "a"), -1);
    EXPECT_EQ(strIndexOf("a", nullptr), -1);

    EXPECT_EQ(cutDownText(3, "abcdef"), WyString("abc"));
    EXPECT_EQ(cutDownText(10, "abc"), WyString("abc"));
    EXPECT_EQ(cutDownText(0, "abc"), WyString());
    EXPECT_EQ(cutDownText(-1, "abc"), WyString());
    EXPECT_EQ(cutDownText(3, nullptr), WyString());
    // Characters, not bytes: two Chinese characters and a letter.
    EXPECT_EQ(cutDownText(2,
                          "\xE7\xA1\xAE\xE5\xAE\x9A"
                          "a"),
              WyString("\xE7\xA1\xAE\xE5\xAE\x9A"));

    // Reads one bit, counted from the lowest: 5 is binary 101, so positions 0 and 2 are set.
    // Position 32 lies outside a 32-bit int and gives 0.
    EXPECT_EQ(getPositionNum(5, 0), 1);
    EXPECT_EQ(getPositionNum(5, 1), 0);
    EXPECT_EQ(getPositionNum(5, 2), 1);
    EXPECT_EQ(getPositionNum(-1, 31), 1);
    EXPECT_EQ(getPositionNum(-1, 32), 0);
    EXPECT_EQ(convertInt(-7), -7);

    EXPECT_EQ(getImgIconPagth(12, true), WyString("item/12.png"));
    EXPECT_EQ(getImgIconPagth(12, false), WyString("icon/12.png"));

    int sheet = 0;
    // The last two digits pick the cell, 3 x 36 = 108, and the 12 before them goes into the sheet
    // number. An item code with one more digit in front, 31203, leads to the same cell and sheet.
    EXPECT_EQ(getSkillTypeImage(1203, sheet), Rect(108, 0, 36, 36));
    EXPECT_EQ(sheet, 5121616);
    EXPECT_EQ(getItemTypeImage(31203, sheet), Rect(108, 0, 36, 36));
    EXPECT_EQ(sheet, 5121616);

    // Codes from 11 to 7099 fall into three bands. Those outside keep their low eight bits: -3
    // becomes 253, and 7100 - 27 x 256 = 188.
    const int codes[][2] = {{-3, 253}, {10, 10},  {11, 1},   {3099, 1},  {3100, 0},
                            {5099, 0}, {5100, 3}, {7099, 3}, {7100, 188}};
    for (const auto& c : codes) EXPECT_EQ(getChatIconIndex(c[0]), c[1]) << c[0];
}

TEST(World, IconSheetPath) {
    WorldFixture world;
    Rect rect;
    // Without the sheet file the path is empty, yet the rectangle is still filled in: cell 34
    // starts at 34 x 36 = 1224.
    EXPECT_EQ(getImagePathByIcon(1234, false, rect, 36), WyString());
    EXPECT_EQ(rect, Rect(1224, 0, 36, 36));
    std::filesystem::create_directories(world.resources() + "icon");
    WorldFixture::writeFile(world.resources() + "icon/5123636.png", "png");
    WorldFixture::writeFile(world.resources() + "icon/8123636.png", "png");
    EXPECT_EQ(getImagePathByIcon(1234, false, rect, 36), WyString((world.resources() + "icon/5123636.png").c_str()));
    // The flag changes the first digit of the sheet number from 5 to 8.
    EXPECT_EQ(getImagePathByIcon(1234, true, rect, 36), WyString((world.resources() + "icon/8123636.png").c_str()));
}

TEST(World, RaceAndClanTexts) {
    WorldFixture world;
    WorldFixture::writeFile(world.resources() + "zh-cn.txt", "\"renlei\" = \"R\"\n\"mushi\" = \"M\"\n");
    EXPECT_STREQ(getRaceStr(0), "R");
    // A name with no entry in the text file comes back as its own key; an index outside the table
    // gives an empty string.
    EXPECT_STREQ(getRaceStr(1), "jingling");
    EXPECT_STREQ(getRaceStr(3), "");
    EXPECT_STREQ(getRaceStr(-1), "");
    EXPECT_STREQ(getClanStr(3), "M");
    EXPECT_STREQ(getClanStr(4), "");
}

TEST(World, ClockCountsTenMilliseconds) {
    WorldFixture world;
    uint32_t before = currentTimeInMS();
    scene2d::test::advance(1.5f, 0.1f);
    // One and a half seconds are 150 units of 10 ms. Unsigned subtraction keeps the difference
    // right even if the counter wraps between the readings.
    EXPECT_EQ(currentTimeInMS() - before, 150u);
    // The manual epoch: 1 600 000 000 s in units of 10 ms, low 32 bits.
    EXPECT_EQ(before, static_cast<uint32_t>(160000000000ull));
}

TEST(World, FenBaoIdFromTheCompactRecordFile) {
    WorldFixture world;
    EXPECT_EQ(getFenBaoID(), 0);  // missing
    // The explicit length is needed because the single byte is zero and would otherwise end the
    // string, leaving an empty file.
    WorldFixture::writeFile(world.resources() + "fenbaoid.o", std::string("\x00", 1));
    EXPECT_EQ(getFenBaoID(), 0);  // no records
    WorldFixture::writeFile(world.resources() + "fenbaoid.o", std::string("\x01\x03\x41\x2C\x05", 5));
    EXPECT_EQ(getFenBaoID(), 300);
}

TEST(World, BaoUserIdIsMadeOnceAndKept) {
    WorldFixture world;
    scene2d::test::advance(0.37f, 0.01f);
    int id = getBaoUserID();
    // The id is the clock reduced to at most eight digits. Comparing it with a second reading
    // works because the manual clock stands still between the two calls.
    EXPECT_EQ(static_cast<uint32_t>(id), currentTimeInMS() % 100000000u);
    scene2d::test::advance(1.0f, 0.5f);
    EXPECT_EQ(getBaoUserID(), id);
    WyInputStream in((world.writable() + "User_BaoId").c_str());
    EXPECT_EQ(in.getSize(), 4);
    EXPECT_EQ(in.readInt(), id);

    WyOutputStream stored;
    stored.writeInt(4242);
    ASSERT_TRUE(stored.saveToFile((world.writable() + "User_BaoId").c_str()));
    // The stored file decides the answer, so rewriting it changes the id without a restart.
    EXPECT_EQ(getBaoUserID(), 4242);

    // A file too short for an id is not taken as id 0: a new id is made and stored.
    WorldFixture::writeFile(world.writable() + "User_BaoId", std::string("\x00\x01", 2));
    int fresh = getBaoUserID();
    EXPECT_EQ(static_cast<uint32_t>(fresh), currentTimeInMS() % 100000000u);
    WyInputStream again((world.writable() + "User_BaoId").c_str());
    EXPECT_EQ(again.readInt(), fresh);
}

TEST(World, AccountServerAddress) {
    WorldFixture world;
    WorldFixture::writeFile(world.resources() + "srv.txt",
                            "\"OrvaneAddr\" = \"127.0.0.1\"\n\"OrvanePort\" = \"18081\"\n");
    EXPECT_EQ(getAccountServerIp(), WyString("127.0.0.1"));  // no update processor yet
    EXPECT_EQ(getAccountServerPort(), 18081);
    struct Case {
        const char* reply;
        const char* ip;
        int port;
    };
    // A reply has the form address_port. An empty one leaves both values from srv.txt, one without
    // a separator leaves the port, and parts after the second are ignored. A separator with
    // nothing behind it gives port 0.
    const Case cases[] = {
        {"", "127.0.0.1", 18081},        {"10.0.0.5_8000", "10.0.0.5", 8000},
        {"10.0.0.5", "10.0.0.5", 18081}, {"10.0.0.5_8000_9", "10.0.0.5", 8000},
        {"10.0.0.5_", "10.0.0.5", 0},
    };
    for (const Case& c : cases) {
        // An update reply naming the address, handled as the update server's answer is.
        std::vector<WyField> fields = {{WyFieldType::u8, 1, ""},       {WyFieldType::str, 0, "http://h/"},
                                       {WyFieldType::i32, 2, ""},      {WyFieldType::u8, 0, ""},
                                       {WyFieldType::str, 0, ""},      {WyFieldType::u8, 0, ""},
                                       {WyFieldType::str, 0, c.reply}, {WyFieldType::str, 0, ""}};
        WyDataTransStream* reply = WyDataTransStream::fromFields(1504, fields);
        // The processor has to exist before the dispatch so that it can receive the reply.
        UpdateProcessor::getInstance();
        WyMessageCenter::getInstance()->dispatch(reply);
        reply->release();
        EXPECT_EQ(getAccountServerIp(), WyString(c.ip)) << c.reply;
        EXPECT_EQ(getAccountServerPort(), c.port) << c.reply;
    }
}

TEST(World, TraceLogLineIsBounded) {
    WorldFixture world;
    WyDetectLog::getInstance()->setRecording(true);
    std::string longText(3000, 'q');
    // A line is cut at 1023 characters, however long the formatted text is.
    wyLog("%s", longText.c_str());
    // The percent signs arrive as an argument, not in the format, so they must come out unchanged.
    wyLog("value %d and %s", 7, "%s%n");
    std::vector<std::string> lines = WyDetectLog::getInstance()->recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 1023u);
    EXPECT_EQ(lines[1], "value 7 and %s%n");
}
