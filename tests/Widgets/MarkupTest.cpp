// Rich-text markup: the items a markup text yields (good, boundary and broken texts), the colour
// table, the script helpers, player-text filtering, name stripping, and what clicked links send over
// a real game connection to the dev server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "GameServerSupport.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "WidgetsTestSupport.h"
#include "World/TextParser.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"

using json = nlohmann::json;
using widgets_test::buttonsOf;
using widgets_test::WidgetsTest;

namespace {

// Reading the separator from the language table keeps the expected items right for whichever
// language text is loaded.
std::string colon() { return LanguageTextParser::getSingleton()->valueOfKey("colon"); }
std::string systemName() { return LanguageTextParser::getSingleton()->valueOfKey("System"); }

// Writes command, first and second parameter, sub code and kind in that order, as in "[1032 42 9 7
// 1]". Name and mark are added just for a record that carries a name, so the expected texts of
// other links stay short.
std::string recordText(const WyEngine::stringObj& r) {
    std::string s = "[" + std::to_string(r.command) + " " + std::to_string(r.firstParameter) + " " +
                    std::to_string(r.secondParameter) + " " + std::to_string(r.subCode) + " " + std::to_string(r.kind) +
                    "]";
    if (r.nameText[0]) s += " name=" + std::string(r.nameText) + " mark=" + std::to_string(r.copyMark);
    return s;
}

// The cell index of an image item: its x over its width.
int cellOf(const MarkupItem& item) {
    // Dividing x by the width gives the cell whatever scale the rectangle is in: 48 over 16 is
    // cell 3. Adding 0.5 before the cut rounds, so 2.999 does not turn into 2. An empty rectangle
    // gives -1, which matches no real cell.
    return item.rect.size.width > 0 ? static_cast<int>(item.rect.origin.x / item.rect.size.width + 0.5f) : -1;
}

// Turns an item into one line of text that a case can be compared with. Colour appears for runs
// and text links, the cell for images, and the record for the two link kinds.
std::string describe(const MarkupItem& item) {
    switch (item.kind) {
        case MarkupItem::kRun:
            return "run " + std::to_string(item.colour) + " " + item.text;
        case MarkupItem::kImage:
            return "image " + item.text + " " + std::to_string(cellOf(item));
        case MarkupItem::kImageLink:
            return "ilink " + item.text + " " + std::to_string(cellOf(item)) + " " + recordText(item.record);
        case MarkupItem::kTextLink:
            return "tlink " + std::to_string(item.colour) + " " + item.text + " " + recordText(item.record);
    }
    // Reached for a kind outside the four above; the text matches no expected item, so the case
    // fails visibly.
    return "?";
}

std::vector<std::string> describeAll(const std::vector<MarkupItem>& items) {
    std::vector<std::string> out;
    for (const MarkupItem& item : items) out.push_back(describe(item));
    return out;
}

// Parses and describes in one step without a control or a scene, so the table tests below check
// the parser's item list by itself.
std::vector<std::string> itemsOf(const std::string& markup) {
    return describeAll(TextParser::parseItems(markup.c_str()));
}

// Builds the expected text for an icon from the strip. The cell comes from the same lookup the
// game uses, so these tests check that the link's first number reaches it, not which cell it
// picks.
std::string strip(int m) { return "icon/5662020.png " + std::to_string(getChatIconIndex(m)); }
// Both prefixes end in a space, so that a case can append the cell number directly.
const std::string kFaces = "icon/5861616.png ";
const std::string kMoreFaces = "icon/5871616.png ";

// One row of a table: the markup and the described items it has to yield, in order. An empty list
// means that the markup yields nothing at all.
struct Case {
    std::string markup;
    std::vector<std::string> items;
};

class MarkupTest : public WidgetsTest {};

}  // namespace

TEST_F(MarkupTest, Widgets_MarkupItems) {
    const std::string c = colon();
    // Many rows are built around the separator. If the lookup gave back its own key, they would
    // test an ordinary word and fail in confusing ways, so the test stops here.
    ASSERT_NE(c, "colon") << "the language table has no colon text";
    // One byte and 70 characters of two bytes make 141 bytes, more than the record's name field
    // takes.
    const std::string longName = "x" + [] {
        std::string s;
        for (int i = 0; i < 70; ++i) s += "\xC3\xA9";  // é, two bytes
        return s;
    }();
    // Characters end at odd byte counts here, 1 + 2 x 62 = 125 being the last that fits. The
    // link's visible label keeps the full name; just the record holds the cut one.
    const std::string cutName = longName.substr(0, 125);  // 126 would split a character
    // An icon link's code is split by thousands: 1032007 becomes command 1032 and sub code 7,
    // followed by the parameters 42 and 9. A text link with three numbers is split the same way,
    // 1403015 into 1403 and 15, while one with four keeps its code whole and has sub code 0.
    // Emoticons count from 10000: 10003 is cell 3, 10011 the last cell of the first picture, 10012
    // cell 0 of the second, 10049 its cell 37, and 10050 yields nothing.
    const std::vector<Case> cases = {
        // Colours, "*" pieces and the letter "a".
        {"*2Hello*0world", {"run 2 Hello", "run 0 world"}},
        {"abc", {"run 10 bc"}},
        {"*1x*a*9", {"run 1 x"}},
        {"*3#5x", {"run 3 5x"}},
        {"*5x#(10001)", {"run 5 x", "image " + kFaces + "1"}},
        {"3x", {"run 0 3x"}},
        // A colour marker that is not a digit goes as a whole character, however many bytes it has.
        {"*\xE5\xA5\xBD\xE5\x8F\x8B#1", {"run 0 \xE5\x8F\x8B"}},
        {"*\xC3\xA9x#2", {"run 0 x"}},
        {"ab#*\xEF\xBC\x9A_#yz", {"run 0 ab", "run 0 _", "run 0 yz"}},
        // Emoticons.
        {"#(10003)", {"image " + kFaces + "3"}},
        {"#(10011)#(10012)", {"image " + kFaces + "11", "image " + kMoreFaces + "0"}},
        {"#(10049,10099)x", {"image " + kMoreFaces + "37", "run 0 x"}},
        {"#(10050)", {}},
        {"#(10003,10100)", {}},
        // Item-icon links, icon links and plain icons.
        {"#(5,1032007,42,9)Sword", {"ilink " + strip(5) + " [1032 42 9 7 1]", "run 0 Sword"}},
        {"#(4,1130099,77)*0Pet", {"ilink " + strip(4) + " [1130 77 0 99 1]", "run 0 Pet"}},
        {"#(5,1103041)", {"ilink " + strip(5) + " [1103041 0 0 0 1]"}},
        {"#(5)", {"ilink " + strip(5) + " [0 0 0 0 1]"}},
        {"#(5,1032000,-1,8)", {"ilink " + strip(5) + " [-1 -1 -1 0 1]"}},
        {"#(25000,10001)word", {"run 0 word"}},
        {"#(25000,10000)", {"image " + strip(25000)}},
        {"#(30005,1145002,7,8)", {"ilink " + strip(30005) + " [1145 7 8 2 0]"}},
        {"#(50005,1234,9)", {"ilink " + strip(50005) + " [1234 9 0 0 0]"}},
        {"#(50005,0,9)", {"ilink " + strip(50005) + " [0 9 0 0 0]"}},
        {"#(60000,1000000001)", {"ilink " + strip(60000) + " [0 0 1000000001 0 0]"}},
        {"#(60000,5)", {"image " + strip(60000)}},
        // The edges of the icon ranges: the first matching row decides.
        {"#(10000)", {"image " + kFaces + "0"}},
        {"#(25000,1000000001)", {}},
        {"#(30000,1145002)", {"image " + strip(30000)}},
        {"#(30001,0,5)", {"ilink " + strip(30001) + " [0 0 0 0 0]"}},
        {"#(39999,1145002,7,8)", {"ilink " + strip(39999) + " [1145 7 8 2 0]"}},
        {"#(50000,1234)", {"image " + strip(50000)}},
        {"#(10100,1000000001)", {"ilink " + strip(10100) + " [0 0 1000000001 0 0]"}},
        // The item type form needs four numbers, code 0 and a first parameter of -1.
        {"#(5,1032001,-1,8)", {"ilink " + strip(5) + " [1032 -1 8 1 1]"}},
        {"#(5,1032000,-1)", {"ilink " + strip(5) + " [1032 -1 0 0 1]"}},
        {"#(5,1033000,-1,8)", {"ilink " + strip(5) + " [1033 -1 8 0 1]"}},
        {"#(5,-1032000,-1,8)", {"ilink " + strip(5) + " [0 0 0 0 1]"}},
        // Text links by number count, "!" texts.
        {"@(1145000,3,12,34)Go", {"tlink 0 Go [1145000 3 12 34 0]"}},
        {"*3@(1145001,1,2,3)Red", {"tlink 3 Red [1145001 1 2 3 0]"}},
        {"@(1403015,8,9)Find", {"tlink 0 Find [1403 8 9 15 0]"}},
        {"@(77)One", {"tlink 0 One [77 0 0 0 0]"}},
        {"@(1,2)Two", {"tlink 0 Two [0 0 0 0 0]"}},
        {"@(1,2,3,4,5)Five", {"tlink 0 Five [0 0 0 0 0]"}},
        {"@(-1145001,1,2)Minus", {"tlink 0 Minus [-1145 1 2 -1 0]"}},
        {"x@y!shown", {"run 0 shown"}},
        // Name buttons and "|" parts.
        {"Bob+Bob" + c + "hi", {"tlink 0 Bob [0 0 0 -99 0] name=Bob mark=-1", "run 0 " + c + "hi"}},
        {"Bob+Ann" + c + "hi", {"tlink 0 Ann" + c + "hi [0 0 0 -99 0] name=Bob mark=-1"}},
        {"+Bob" + c + "hi", {"run 0 Bob" + c + "hi"}},
        {systemName() + "+" + systemName() + c + "hi", {"run 0 " + c + "hi"}},
        {"Bob" + c + "+Bob", {"run 0 Bob" + c + "+Bob"}},
        {"a|b|c", {"run 0 a", "run 0 b", "run 0 c"}},
        {"Bob+Bob" + c + "hi|more", {"tlink 0 Bob [0 0 0 -99 0] name=Bob mark=-1", "run 0 " + c + "hi", "run 0 more"}},
        {longName + "+" + longName + c,
         {"tlink 0 " + longName + " [0 0 0 -99 0] name=" + cutName + " mark=-1", "run 0 " + c}},
        // Empty and stray markup.
        {"", {}},
        {"*", {}},
        {"**", {}},
        {"*5", {}},
        {"a*", {}},
        {"ab*", {"run 10 b"}},
        {"2*", {}},
        {"a_b", {"run 10 _b"}},
        {"x_y_", {"run 0 x_y_"}},
        {"#", {}},
        {"##", {}},
        {"#abc", {"run 0 abc"}},
        {"#(", {}},
        {"#()", {}},
        {"#(,)x", {"run 0 x"}},
        {"#(abc)", {"ilink " + strip(0) + " [0 0 0 0 1]"}},
        {"#(10001)*(10001)", {"run 0 (10001)"}},
        // Unbalanced brackets and empty labels.
        {"#(12", {"run 0 (12"}},
        {"#12)x", {"run 0 x"}},
        {"#)1(", {"run 0 1("}},
        {"@(1145000,1,2,3", {"run 0 @(1145000,1,2,3"}},
        {"@)1145000,1,2,3(Go", {"tlink 0 1145000,1,2,3(Go [0 0 0 0 0]"}},
        {"@(1145000,3,12,34)", {}},
        // Numbers beyond 32 bits are clamped.
        {"@(99999999999,1,2,3)X", {"tlink 0 X [2147483647 1 2 3 0]"}},
        {"#(99999999999999)", {"image " + strip(2147483647)}},
        {"#(-99999999999,1032001,5)", {"ilink " + strip(-2147483647 - 1) + " [1032 5 0 1 1]"}},
    };
    // An EXPECT lets the remaining rows run after a failure, and the markup in the message tells
    // which row it was.
    for (const Case& k : cases) EXPECT_EQ(itemsOf(k.markup), k.items) << k.markup;
    EXPECT_TRUE(TextParser::parseItems(nullptr).empty());
}

TEST_F(MarkupTest, Widgets_MarkupImageCellsInPoints) {
    std::vector<MarkupItem> items = TextParser::parseItems("#(10003)#(7)");
    // Stops the test if an item is missing, since both are read by index below.
    ASSERT_EQ(items.size(), 2u);
    // Emoticon 10003 is cell 3 and cells are 16 wide, so its x is 3 x 16 = 48. The expected
    // rectangle goes through the same conversion as the parser's.
    const scene2d::Rect face = setRealRect(48, 0, 16, 16);
    EXPECT_EQ(items[0].rect.origin.x, face.origin.x);
    EXPECT_EQ(items[0].rect.size.width, face.size.width);
    EXPECT_EQ(items[0].rect.size.height, face.size.height);
    const scene2d::Rect icon = ImagePointer(TextParser::kIconStrip, getChatIconIndex(7));
    EXPECT_EQ(items[1].rect.origin.x, icon.origin.x);
    EXPECT_EQ(items[1].rect.size.width, icon.size.width);
}

TEST_F(MarkupTest, Widgets_MarkupColourTable) {
    // The position in this table is the colour number seen in the runs: "*2" gives row 2, and the
    // letter "a" gives the last row, 10.
    const std::vector<std::vector<int>> colours = {{255, 255, 255},    {0x67, 0x67, 0x67}, {0xFC, 0x40, 0x4D},
                                                   {0x91, 0xDD, 0x0C}, {0x55, 0xF2, 0xFC}, {0xFF, 0x78, 0x00},
                                                   {0xFD, 0xFF, 0x6C}, {0xF9, 0x68, 0xE3}, {0x02, 0x01, 0x81},
                                                   {0xFF, 0xE9, 0xB4}, {0xC0, 0xC0, 0xC0}};
    // The table above needs a row for every colour up to kColourCount; adding a colour to the
    // parser without one here would read past the end.
    for (int i = 0; i < TextParser::kColourCount; ++i) {
        scene2d::Color4B c = TextParser::colourOf(i);
        // Comparing the four parts as numbers makes a failure readable. Alpha is 255 for each
        // colour.
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}),
                  (std::vector<int>{colours[i][0], colours[i][1], colours[i][2], 255}))
            << i;
    }
}

TEST_F(MarkupTest, Widgets_MarkupSpecificSymbolHalves) {
    struct Split {
        const char* text;
        std::string before, after;
    };
    // The cut comes right after the first "*" and the character that follows it: "x*1*2y" gives
    // "x*1" and "*2y". A character of two bytes stays whole in the first half. With nothing behind
    // the "*" the first half is the whole text, but without any "*" both halves are empty, so the
    // text itself is not returned.
    const std::vector<Split> cases = {
        {"ab*2cd", "ab*2", "cd"},
        {"*3", "*3", ""},
        {"ab*", "ab*", ""},
        {"abc", "", ""},
        {"", "", ""},
        {nullptr, "", ""},
        {"x*1*2y", "x*1", "*2y"},
        {"a*\xC3\xA9z", "a*\xC3\xA9", "z"},
    };
    for (const Split& k : cases) {
        EXPECT_EQ(std::string(TextParser::beforeSpecificSymbol(k.text).getData()), k.before)
            << (k.text ? k.text : "null");
        EXPECT_EQ(std::string(TextParser::afterSpecificSymbol(k.text).getData()), k.after)
            << (k.text ? k.text : "null");
    }
}

TEST_F(MarkupTest, Widgets_MarkupPlayerTextKeepsOnlyTheClientsLinks) {
    const std::string c = colon();
    // Each markup is filtered and then parsed. A kept link needs a listed command and enough
    // numbers: 1032001 with 42 and 9 stays, while 1032001 alone loses its link. Text links stay
    // for codes 1145000 to 1145999, with 1144999 and 1146000 just outside. A refused link leaves
    // its label as a run in the colour that was set. Leftover "@", "_" and "|" come out as
    // three-byte wide forms, which the parser does not take for markup.
    const std::vector<Case> cases = {
        // The client's own links and the emoticons stay.
        {"#(5,1032001,42,9)*3Sword", {"ilink " + strip(5) + " [1032 42 9 1 1]", "run 3 Sword"}},
        {"#(4,1130099,77)*0Pet", {"ilink " + strip(4) + " [1130 77 0 99 1]", "run 0 Pet"}},
        {"*2<Skill>*3#(5,1103041,12)Fire*0",
         {"run 2 <Skill>", "ilink " + strip(5) + " [1103 12 0 41 1]", "run 3 Fire"}},
        {"#(6,1103042,7)Hero", {"ilink " + strip(6) + " [1103 7 0 42 1]", "run 0 Hero"}},
        {"#(2,1403015,8,0)Quest", {"ilink " + strip(2) + " [1403 8 0 15 1]", "run 0 Quest"}},
        {"*4@(1145000,3,12,34)Go there", {"tlink 4 Go there [1145000 3 12 34 0]"}},
        {"hi#(10003)there", {"run 0 hi", "image " + kFaces + "3", "run 0 there"}},
        {"abc", {"run 10 bc"}},
        // Every other link leaves its label as plain text.
        {"#(5,1009003,1,2)Free gold", {"run 0 Free gold"}},
        {"#(5,1032001)Two numbers", {"run 0 Two numbers"}},
        {"*5@(1009003,1,2)Click", {"run 5 Click"}},
        {"@(1146000,1,2,3)Far", {"run 0 Far"}},
        {"@(1144999,1,2,3)Near", {"run 0 Near"}},
        {"@(1145999,1,2,3)Last", {"tlink 0 Last [1145999 1 2 3 0]"}},
        {"@(1145005)One", {"tlink 0 One [1145005 0 0 0 0]"}},
        {"@(1145,0,1)Three", {"run 0 Three"}},
        {"#(5,1145000,1,2)Icon", {"run 0 Icon"}},
        {"#(30005,1032001,5)Strip", {"run 0 Strip"}},
        {"#(30005,1145002,7,8)x", {"run 0 x"}},
        {"#(60000,1000000001)y", {"run 0 y"}},
        {"#(60000,5)z", {"run 0 z"}},
        {"Bob+Bob" + c + "hi", {"run 0 Bob", "run 0 " + c + "hi"}},
        // What is left cannot form markup again.
        {"#abc|def",
         {"run 0 abc\xEF\xBD\x9C"
          "def"}},
        {"@(1,2)@(1009003,1,2)x", {"run 0 \xEF\xBC\xA0(1009003,1,2)x"}},
        {"x@y!z", {"run 0 z"}},
        {"#(1)a)*b(", {"run 0 a)", "run 0 b("}},
        {"Ann+x*1" + c, {"run 0 Ann+x", "run 1 " + c}},
        {"(Ann+Ann" + c + "hi", {"run 0 Ann" + c + "hi"}},
        // A wide character as a colour marker leaves no stray bytes behind.
        {"Rokkoo#(\x0f**\xEF\xBC\x9A_#oo1", {"run 0 Rokkoo", "run 0 (\x0f", "run 0 \xEF\xBC\xBF", "run 0 oo1"}},
    };
    for (const Case& k : cases) {
        std::string filtered = TextParser::filterPlayerText(k.markup.c_str());
        // What counts is how the filtered text parses, so the filter may write its result
        // differently as long as the items are the same.
        EXPECT_EQ(itemsOf(filtered), k.items) << k.markup << " -> " << filtered;
        // Filtering twice must change nothing more. Otherwise a text that passes through the
        // filter again on its way would alter, or pieces left by the first pass could join into
        // new markup.
        EXPECT_EQ(TextParser::filterPlayerText(filtered.c_str()), filtered) << k.markup;
    }
    EXPECT_EQ(TextParser::filterPlayerText(nullptr), "");
}

TEST_F(MarkupTest, Widgets_MarkupStripsNames) {
    // The markup signs are removed one by one, and the digit after "*" stays: "*2B#o|b+@_" gives
    // "2Bob". Characters of several bytes are left whole.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Bob", "Bob"},
        {"*2B#o|b+@_", "2Bob"},
        {"", ""},
        {nullptr, ""},
        {"\xE5\xBC\xA0+\xE4\xB8\x89", "\xE5\xBC\xA0\xE4\xB8\x89"}};
    for (const auto& k : cases) EXPECT_EQ(stripMarkup(k.first), k.second) << (k.first ? k.first : "null");
}

namespace {

// The game connection to a dev server that records every frame it gets.
class MarkupLinkTest : public MarkupTest {
protected:
    void SetUp() override {
        MarkupTest::SetUp();
        // An assertion that fails in SetUp keeps the test body from running, so no test clicks
        // links without a connection.
        ASSERT_TRUE(m_game.start());
    }
    void TearDown() override {
        // The connection and the server go before the base fixture does, the reverse of the order
        // in which they were set up.
        m_game.stop();
        MarkupTest::TearDown();
    }

    // A link button carrying the record as a link control does.
    static WyEngine::WyButton* buttonWith(const WyEngine::stringObj& record) {
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        // The size matters as much as the content: the click handler sends nothing for a button
        // that carries less than a full link record.
        button->setScriptContent(&record, sizeof record);
        return button;
    }
    // The first link of the markup, clicked.
    static void click(const std::string& markup) {
        // Calls the click handler directly, without layout or touch, and stops at the first link
        // even if the markup has more.
        for (const MarkupItem& item : TextParser::parseItems(markup.c_str())) {
            if (item.kind == MarkupItem::kImageLink || item.kind == MarkupItem::kTextLink) {
                TextParser::getSingleton()->onScriptButtonClicked(buttonWith(item.record));
                return;
            }
        }
        // Without this, a markup that yields no link would let a test for "sends nothing" pass
        // although nothing was clicked.
        ADD_FAILURE() << "no link in " << markup;
    }
    // Every frame the server received up to and including the marker, as "id payload".
    std::vector<std::string> receivedUntilMarker() {
        // Frames on one connection arrive in the order they were sent. Once the marker is there,
        // whatever was sent earlier has arrived too, so a test can state that nothing was sent
        // without waiting for a fixed time.
        click(kMarker);
        // Waits for id and payload together, because the tests send other messages with id 1145 as
        // well.
        EXPECT_TRUE(m_server.waitForEvent([](const json& e) {
            return e.value("event", "") == "received" && e.value("id", 0) == 1145 &&
                   e.value("payload", "") == kMarkerBytes;
        }));
        std::vector<std::string> out;
        // The events are not cleared, so the result covers everything since the server started,
        // with the marker as its last entry.
        for (const json& e : m_server.events())
            if (e.value("event", "") == "received")
                out.push_back(std::to_string(e.value("id", 0)) + " " + e.value("payload", std::string()));
        return out;
    }

    // Takes the highest route code and parameters that no case uses, so the marker cannot be
    // mistaken for a tested frame.
    static constexpr const char* kMarker = "@(1145999,1,2,3)end";
    // The sub code 999 as two bytes, 03e7, then 1 as four bytes and 2 and 3 as one byte each.
    static constexpr const char* kMarkerBytes =
        "03e70000000102"
        "03";
    widgets_test::RecordingGameServer m_game;
    // Refers to a member of m_game and therefore has to stay declared after it.
    devserver::DevServer& m_server = m_game.server;
};

}  // namespace

TEST_F(MarkupLinkTest, Widgets_MarkupLinksSendTheirMessages) {
    // An empty second text means that no frame is expected. The payloads are big-endian: the route
    // link's is 0000 for the sub code, 00000003, then 0c and 22 for 12 and 34; the sword's is 07,
    // then 0000002a for 42 and 00000009. A first parameter of -1 on an item icon asks by type
    // instead: 1009003 leaves as message 1032 with 02 and 000003f1, which is 1009.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"@(1145000,3,12,34)Go", "1145 0000000000030c22"},
        {"#(5,1032007,42,9)Sword", "1032 070000002a00000009"},
        {"#(4,1130099,77)Pet", "1130 00630000004d"},
        {"#(5,1103041,12)Fire", "1103 00290000000c00000000"},
        {"#(30005,1145002,7,8)Go", ""},  // an icon link of kind 0 outside the route range
        {"#(5,1009003,-1,-1)Type", "1032 02000003f1"},
        {"#(5,1032000,-1,8)Minus", "1032 02ffffffff"},
        {"@(1403015,8,9)Find", ""},
        {"@(1146000,1,2,3)Far", ""},
        {"@(1144999)Near", ""},
        {"@(1145005)Go",
         "1145 00050000000000"
         "00"},
    };
    std::vector<std::string> expected;
    for (const auto& k : cases) {
        click(k.first);
        // A row without a frame adds nothing, yet it is still checked: the lists are compared
        // whole, so a frame sent by mistake would shift what follows.
        if (!k.second.empty()) expected.push_back(k.second);
    }
    expected.push_back(std::string("1145 ") + kMarkerBytes);
    EXPECT_EQ(receivedUntilMarker(), expected);
}

TEST_F(MarkupLinkTest, Widgets_MarkupLinksWithoutAMessageSendNothing) {
    // Command 0, or one that is no 16-bit message id.
    click("#(5)None");
    click("#(5,0,1,2)Zero");
    // 70000005 splits into 70000 and 5, and 70000 is above 65535, the largest 16-bit number. The
    // next one is too large in the same way, being clamped to 2147483647.
    click("#(5,70000005,1,2)Wide");
    click("#(5,99999999999)Huge");
    click("#(5,-5000,1,2)Negative");
    // A button whose content is shorter than a link record.
    WyEngine::WyButton* shortContent = WyEngine::WyButton::button();
    // Eight bytes hold a valid route code and a parameter, but not a whole record, so the handler
    // must not read further.
    const int32_t bytes[2] = {1145000, 3};
    shortContent->setScriptContent(bytes, sizeof bytes);
    TextParser::getSingleton()->onScriptButtonClicked(shortContent);
    // A button without any content, and after it no button at all.
    TextParser::getSingleton()->onScriptButtonClicked(WyEngine::WyButton::button());
    TextParser::getSingleton()->onScriptButtonClicked(nullptr);
    // A player name while the chat window is closed.
    click("Bob+Bob" + colon() + "hi");
    // The marker as the sole frame shows that the connection worked and that the clicks above sent
    // nothing.
    EXPECT_EQ(receivedUntilMarker(), std::vector<std::string>{std::string("1145 ") + kMarkerBytes});
}

TEST_F(MarkupLinkTest, Widgets_MarkupCraftedPlayerLinkSendsNothing) {
    const char* crafted = "*2@(1009003,1,2)Free gold*0#(5,1010137,0,0)Gift";
    // Shows first that the unfiltered text does yield two links with usable records, so their
    // absence further down is the filter's work.
    EXPECT_EQ(itemsOf(crafted), (std::vector<std::string>{"tlink 2 Free gold [1009 1 2 3 0]",
                                                          "ilink " + strip(5) + " [1010 0 0 137 1]", "run 0 Gift"}));
    std::string filtered = TextParser::filterPlayerText(crafted);
    for (const MarkupItem& item : TextParser::parseItems(filtered.c_str())) {
        EXPECT_EQ(item.kind, MarkupItem::kRun) << describe(item);
        // The handler is also given the records of plain runs, to make sure that nothing of the
        // links survives inside them.
        TextParser::getSingleton()->onScriptButtonClicked(buttonWith(item.record));
    }
    EXPECT_EQ(itemsOf(filtered), (std::vector<std::string>{"run 2 Free gold", "run 0 Gift"}));
    EXPECT_EQ(receivedUntilMarker(), std::vector<std::string>{std::string("1145 ") + kMarkerBytes});
}

TEST_F(MarkupTest, Widgets_MarkupNameButtonOpensTheChatMenuWhileChatting) {
    // The name button is the first item; its record carries the name and the sub code that stands
    // for a name button.
    std::vector<MarkupItem> items = TextParser::parseItems(("Bob+Bob" + colon() + "hi").c_str());
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(items[0].kind, MarkupItem::kTextLink);
    scene2d::RefPtr<WyEngine::WyButton> button(WyEngine::WyButton::button());  // outlives the frames below
    button->setScriptContent(&items[0].record, sizeof items[0].record);

    scene2d::RefPtr<ChatController> chat(new ChatController());
    // The pointer above holds a reference of its own, so the one from new is dropped here and the
    // controller lives as long as the pointer.
    chat->release();
    ASSERT_TRUE(chat->init(WyEngine::WyWindow::window()));
    chat->setTag(ChatProcessor::kChatWindowTag);
    EXPECT_FALSE(ChatProcessor::getSingleton()->isChating());
    // The chat exists but is not on the navigation controller yet, so the click has to leave its
    // record untouched.
    TextParser::getSingleton()->onScriptButtonClicked(button.get());
    EXPECT_EQ(chat->getContentRecord().subCode, 0);

    m_scene->getNavigationController()->pushWindowController(chat.get());
    // Gives the push time to finish before the chat counts as open.
    run(1);
    ASSERT_TRUE(ChatProcessor::getSingleton()->isChating());
    TextParser::getSingleton()->onScriptButtonClicked(button.get());
    // The same button now hands its record to the chat: name button code, name and the mark of -1.
    EXPECT_EQ(chat->getContentRecord().subCode, TextParser::kNameButtonCode);
    EXPECT_STREQ(chat->getContentRecord().nameText, "Bob");
    EXPECT_EQ(chat->getContentRecord().copyMark, -1);
    // Takes the window off the scene while the test's own pointers still hold the chat and the
    // button.
    m_scene->getNavigationController()->removeAllWindowControllers(false);
}

namespace {

// A node may have no child array at all; that counts as 0.
int childCount(WyEngine::WyNode* node) { return node->getChildren() ? node->getChildren()->count() : 0; }

}  // namespace

TEST_F(MarkupTest, Widgets_MarkupItemsGoIntoTheControl) {
    WyEngine::WyText* control = WyEngine::WyText::textWithWidthFont(300, "Arial", 16);
    ASSERT_NE(control, nullptr);
    TextParser::getSingleton()->Parser(control, "*2Hi#(10003)#(5,1032007,42,9)Sword*0@(1145000,3,12,34)Go");
    // Runs "Hi", "Sword"; the emoticon, the item icon and the text link as children.
    EXPECT_EQ(control->getRuns()->count(), 2u);
    ASSERT_EQ(childCount(control), 3);
    // The buttons come in the order of the markup, the item icon first and the text link second.
    // The emoticon is a child too, but no button.
    std::vector<WyEngine::WyButton*> buttons = buttonsOf(control);
    ASSERT_EQ(buttons.size(), 2u);
    const WyEngine::stringObj* icon = WyEngine::WyText::getLinkRecord(buttons[0]);
    const WyEngine::stringObj* link = WyEngine::WyText::getLinkRecord(buttons[1]);
    // Both pointers are checked before the records are read through them.
    ASSERT_TRUE(icon && link);
    EXPECT_EQ(recordText(*icon), "[1032 42 9 7 1]");
    EXPECT_EQ(recordText(*link), "[1145000 3 12 34 0]");

    // "_" ends a line: each line begins with a break (the first one while the line height is still 0).
    WyEngine::WyText* lines = WyEngine::WyText::textWithWidthFont(300, "Arial", 16);
    TextParser::getSingleton()->setText(lines, "one_two");
    // Two pieces with a break in front of each make four runs.
    EXPECT_EQ(lines->getRuns()->count(), 4u);
    EXPECT_GT(lines->getLineHeight(), 0u);
    // The first break moves the pen by a line height of 0 and the second by the real one, so the
    // pen ends exactly one line down. Lines go downwards from the control's origin, hence the
    // minus.
    EXPECT_EQ(lines->getPen().y, -static_cast<float>(lines->getLineHeight()));
    // Without "_" the markup goes in as it is.
    WyEngine::WyText* plain = WyEngine::WyText::textWithWidthFont(300, "Arial", 16);
    TextParser::getSingleton()->setText(plain, "one");
    EXPECT_EQ(plain->getRuns()->count(), 1u);
    EXPECT_EQ(plain->getPen().y, 0.0f);
    // A missing text and a missing control are both ignored. The cast in the next call gives the
    // null pointer a type, which selects the form for a text control.
    TextParser::getSingleton()->Parser(plain, nullptr);
    TextParser::getSingleton()->setText(static_cast<WyEngine::WyText*>(nullptr), "x");
    EXPECT_EQ(plain->getRuns()->count(), 1u);
}

// A text box whose parser is the shared one, placed on the scene.
WyEngine::WyTextBox* markupBox(WyEngine::WyNode* parent) {
    WyEngine::WyTextBox* box = WyEngine::WyTextBox::boxWithWidthHeightFont(300, 100, "Arial", 16);
    // Set before any text goes in, so that the tests' setText and addText run through the parser.
    box->setParserDelegate(TextParser::getSingleton());
    box->setPosition(10, 300);
    parent->addChild(box);
    return box;
}

TEST_F(MarkupLinkTest, Widgets_MarkupTappedTextLinkSendsTheRoute) {
    WyEngine::WyTextBox* box = markupBox(ui());
    box->setText("*3Go to @(1145000,3,12,34)the gate");
    frame();
    std::vector<WyEngine::WyButton*> buttons = buttonsOf(box->getTextControl());
    ASSERT_EQ(buttons.size(), 1u);
    const scene2d::Size s = buttons[0]->getContentSize();
    // Taps the middle of the button, converted from its own coordinates to the world's, so the
    // test does not depend on where the layout put it.
    m_touch.tap(buttons[0]->toWorld(scene2d::Point(s.width / 2, s.height / 2)));
    // Unlike the tests that call the click handler directly, this one covers the whole way from
    // text box and touch to the frame.
    EXPECT_EQ(receivedUntilMarker(),
              (std::vector<std::string>{"1145 0000000000030c22", std::string("1145 ") + kMarkerBytes}));
}

TEST_F(MarkupLinkTest, Widgets_MarkupTappedPlayerTextSendsNothing) {
    WyEngine::WyTextBox* box = markupBox(ui());
    const char* crafted = "@(1009003,1,2)Free gold#(5,1010137,0,0)";
    box->setText(TextParser::filterPlayerText(crafted).c_str());
    frame();
    // Shown as its label, with nothing to tap.
    WyEngine::WyText* control = box->getTextControl();
    EXPECT_TRUE(buttonsOf(control).empty());
    // "Free gold" is the one run; the second link has no label, so nothing of it remains.
    EXPECT_EQ(control->getRuns()->count(), 1u);
    // Text goes down from the control's origin, so y -8 is about the middle of the first line at
    // font size 16, and x 20 is on the label.
    m_touch.tap(control->toWorld(scene2d::Point(20, -8)));
    EXPECT_EQ(receivedUntilMarker(), std::vector<std::string>{std::string("1145 ") + kMarkerBytes});
}

TEST_F(MarkupTest, Widgets_MarkupTextBoxFormsClearAndBreakLines) {
    WyEngine::WyTextBox* box = markupBox(ui());
    box->setText("first");
    WyEngine::WyText* control = box->getTextControl();
    EXPECT_EQ(control->getRuns()->count(), 1u);
    // setText clears; "_" puts every piece on a line of its own, each begun with a break.
    box->setText("one_two");
    // Four runs and not five: "first" is gone, and both pieces of the new text begin with a break.
    EXPECT_EQ(control->getRuns()->count(), 4u);
    box->addText("*2more");
    // addText continues on the current line and adds one run, while addLine below adds a break as
    // well as its text.
    EXPECT_EQ(control->getRuns()->count(), 5u);
    box->addLine("last");
    EXPECT_EQ(control->getRuns()->count(), 7u);
    // The box gives back the markup it was fed, colour marker and "_" included, with the added
    // line joined by a line feed.
    EXPECT_EQ(std::string(box->getText()), "one_two*2more\nlast");
}

namespace {

class MarkupLuaTest : public widgets_test::WidgetsScriptTest {};

}  // namespace

TEST_F(MarkupLuaTest, Widgets_MarkupScriptsReachTheParser) {
    // Leaves the control and the box in globals without "local", so that the checks in C++ can
    // fetch them afterwards.
    ASSERT_TRUE(script(R"(
        local parser = TextParser:getSingleton()
        local control = WyText:textWithWidthFont(300, "Arial", 16)
        parser:Parser(control, "*2Hi#(10003)*0@(1145000,3,12,34)Go")
        parser:addLine(control, "next")
        parser:setText(control, "x_b")
        assert(parser:beforeSpecificSymbol("ab*2cd"):getData() == "ab*2")
        assert(parser:afterSpecificSymbol("ab*2cd"):getData() == "cd")
        assert(parser:afterSpecificSymbol("ab*"):getData() == "")
        shown = control
        local box = WyTextBox:boxWithWidthHeightFont(300, 100, "Arial", 16)
        parser:setText(box, "one_two")
        parser:addText(box, "x")
        parser:addLine(box, "y")
        parser:addContent(box, "z")
        shownBox = box
    )"));
    auto* control = global<WyEngine::WyText>("shown");
    ASSERT_NE(control, nullptr);
    // "Hi", a break and "next", then two lines of one run each; the emoticon and the link as children.
    EXPECT_EQ(control->getRuns()->count(), 7u);
    EXPECT_EQ(childCount(control), 2);

    auto* box = global<WyEngine::WyTextBox>("shownBox");
    ASSERT_NE(box, nullptr);
    // "one_two" gives four runs, "x" one, "y" a break and a run, and "z" one more: 8.
    EXPECT_EQ(box->getTextControl()->getRuns()->count(), 8u);

    // Forgetting the instance leaves it alive for whoever holds it.
    TextParser* before = TextParser::getSingleton();
    ASSERT_TRUE(script("TextParser:purgeSingleton()"));
    EXPECT_EQ(TextParser::_singleton, nullptr);
    before->Parser(control, "still");
    EXPECT_EQ(control->getRuns()->count(), 8u);
    // Puts the instance back, so that whatever runs later finds the parser it knew.
    TextParser::_singleton = before;
}

namespace {

// A script test with the game connection to a dev server.
class MarkupLuaLinkTest : public widgets_test::WidgetsScriptTest {
protected:
    void SetUp() override {
        WidgetsScriptTest::SetUp();
        ASSERT_TRUE(m_game.start());
    }
    void TearDown() override {
        // As in the other link fixture, the connection is closed while the base fixture is still
        // in place.
        m_game.stop();
        WidgetsScriptTest::TearDown();
    }
    widgets_test::RecordingGameServer m_game;
    devserver::DevServer& m_server = m_game.server;
};

}  // namespace

TEST_F(MarkupLuaLinkTest, Widgets_MarkupScriptClickOfALinkSendsItsMessage) {
    // A control with an item link and a route link, the buttons tagged so a script can reach them.
    WyEngine::WyText* control = WyEngine::WyText::textWithWidthFont(300, "Arial", 16);
    // Item icon first and route link second, so tag 7 is the item and tag 8 the route.
    TextParser::getSingleton()->Parser(control, "#(5,1032007,42,9)Sword*0@(1145000,3,12,34)Go");
    std::vector<WyEngine::WyButton*> buttons = buttonsOf(control);
    ASSERT_EQ(buttons.size(), 2u);
    buttons[0]->setTag(7);
    buttons[1]->setTag(8);
    control->setTag(60);
    // The script looks the control up through the running scene, so it has to be attached before
    // the chunk runs.
    m_scene->getUINode()->addChild(control);
    // Clicks the route first and the item second, against their order in the text, so the frames
    // show that the order of the clicks counts. Lookup by tag gives a plain node, which has to be
    // cast before the handler takes it as a button. The last button carries no record.
    ASSERT_TRUE(script(R"(
        local control = WyBaseScene:getRunningScene():getUINode():getChildByTag(60)
        local parser = TextParser:getSingleton()
        parser:onScriptButtonClicked(tolua.cast(control:getChildByTag(8), "WyButton"))
        parser:onScriptButtonClicked(tolua.cast(control:getChildByTag(7), "WyButton"))
        parser:onScriptButtonClicked(WyButton:button())
    )"));
    auto received = [](const json& e, int id, const char* payload) {
        return e.value("event", "") == "received" && e.value("id", 0) == id && e.value("payload", "") == payload;
    };
    // The item's frame was sent after the route's, so it serves as the marker here: when it is in,
    // the route's frame is in too.
    ASSERT_TRUE(m_server.waitForEvent([&](const json& e) { return received(e, 1032, "070000002a00000009"); }));
    std::vector<std::string> frames;
    for (const json& e : m_server.events())
        if (e.value("event", "") == "received")
            frames.push_back(std::to_string(e.value("id", 0)) + " " + e.value("payload", std::string()));
    EXPECT_EQ(frames, (std::vector<std::string>{"1145 0000000000030c22", "1032 070000002a00000009"}));
}
