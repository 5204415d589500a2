// The chat markup: edit codes and placeholders expanded for sending, only expressions for text from
// other players, item colour codes, and markup turned back into editable text.
#include <gtest/gtest.h>

#include <string>

#include "ChatTestSupport.h"
#include "Items/ItemEx.h"

namespace {

// The parser reads its items from ItemCtrl and its queued links from ChatDataCache. Both are
// singletons, so both are renewed around each test.
class ChatMarkup : public ::testing::Test {
protected:
    void SetUp() override {
        chattest::resetCache();
        ItemCtrl::purgeSingleton();
    }
    void TearDown() override {
        // The bag holds plain pointers made by bagItem. They are deleted and the list is cleared
        // before the purge, so that it does not meet pointers to deleted items.
        for (ItemEx* item : ItemCtrl::getSingleton()->bagItems) delete item;
        ItemCtrl::getSingleton()->bagItems.clear();
        ItemCtrl::purgeSingleton();
        chattest::resetCache();
    }
    // A bag item at a grid number.
    static void bagItem(int grid, uint32_t id, uint32_t type, const char* name) {
        auto* item = new ItemEx(id, type, 1);
        item->gridIndex = static_cast<int16_t>(grid);
        item->name = name;
        ItemCtrl::getSingleton()->bagItems.push_back(item);
    }
    // The colour is the code the text goes back to after an expansion: with "*2", "b5" becomes
    // "#(10005,0)*2".
    static std::string parse(const char* colour, const char* text, bool expressionsOnly = false) {
        return ChatController::parseEditText(colour, text, expressionsOnly).str();
    }

    scene2d::test::Harness harness;
};

}  // namespace

// A code is a letter and its number, and a leading 0 is a whole number by itself: "b05" is
// expression 0 followed by a plain 5. Expressions reach 23 here, and "b24" stays text. An item
// code without an item shrinks to the colour code, as "a11" does. "a1234" finds item 1234 but uses
// up three digits, so the 4 stays behind the closing "*2".
TEST_F(ChatMarkup, EditCodesExpandAsTheTableSays) {
    bagItem(12, 5001, 1000000017, "Sword");
    bagItem(1234, 5002, 1300000005, "Cloak");
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"hi b5", "hi #(10005,0)*2"},
        {"b23", "#(10023,0)*2"},
        {"b24", "b24"},
        {"b05", "#(10000,0)*25"},
        {"b", "b"},
        {"ab", "ab"},
        {"a12", "#(1,1032001,5001,1000000017)*4Sword*2"},
        {"a11", "*2"},
        {"a1234", "#(0,1032001,5002,1300000005)*0Cloak*24"},  // item 1234, three digits
        {"a123", "*2"},
        {"a05", "*25"},
        {"e0", "*2"},
        {"你好b1世界", "你好#(10001,0)*2世界"},
        // A 20-digit run saturates: no item has that number, three digits go.
        {"a99999999999999999999x", "*299999999999999999x"},
        {"b99999999999999999999", "b99999999999999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse("*2", c.text), c.expanded) << c.text;
}

// Each placeholder takes the front of its own queue: the two tasks get T1 and T2 although a skill
// stands between them. The second "[skill]" finds its queue empty and stays as typed.
TEST_F(ChatMarkup, PlaceholdersTakeTheirQueuesInOrderAndStayWhenEmpty) {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    EXPECT_EQ(parse("*0", "[task] and [task]"), "[task] and [task]");
    cache->taskLinks.push("T1");
    cache->taskLinks.push("T2");
    cache->skillLinks.push("S1");
    EXPECT_EQ(parse("*0", "[task] [skill] [task] [skill] [title]"), "T1 S1 T2 [skill] [title]");
    EXPECT_TRUE(cache->taskLinks.empty());
    EXPECT_TRUE(cache->skillLinks.empty());
}

// The bag has an item at 3 and a task link is waiting, so "a3" and "[task]" could both expand.
// With expressionsOnly set just "b2" does, and the waiting link stays queued for the hero's own
// text.
TEST_F(ChatMarkup, TextFromOtherPlayersExpandsOnlyExpressions) {
    bagItem(3, 5001, 1000000017, "Sword");
    ChatDataCache::getSingleton()->taskLinks.push("T1");
    EXPECT_EQ(parse("*1", "a3 e0 [task] b2", true), "a3 e0 [task] #(10002,0)*1");
    EXPECT_EQ(ChatDataCache::getSingleton()->taskLinks.size(), 1u);
}

// The last decimal digit of the type picks the code: 1000000017 ends in 7 and gives "*4". The type
// is taken as a signed number: 2147483657 becomes -2147483639, whose remainder by 10 is -9, so it
// gets "*0" and not the "*5" of a 9.
TEST_F(ChatMarkup, ColourCodesOfItemTypes) {
    const struct {
        uint32_t type;
        const char* code;
    } cases[] = {
        {1000000017u, "*4"},
        {1000000014u, "*7"},
        {1000000018u, "*7"},
        {1000000016u, "*3"},
        {1000000019u, "*5"},
        {1000000011u, "*0"},
        {1000000010u, "*0"},
        // At 2^31 and above the signed remainder is negative and matches no digit.
        {2147483657u, "*0"},
        {3900000009u, "*0"},
        {3900000003u, "*0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatController::colorStr(static_cast<int32_t>(c.type)).str(), c.code) << c.type;
}

// A closed "#(...)" becomes "&", and a colour code directly behind it goes with it. Later codes
// stay, which is why "Sword*2" keeps its "*2". An unclosed head is left alone.
TEST_F(ChatMarkup, ReverseParseJoinsItsPiecesInOrder) {
    const struct {
        const char* markup;
        const char* editable;
    } cases[] = {
        {"hi #(10005,0)*2 there", "hi & there"},
        {"#(1,1032001,5001,1000000017)*4Sword*2 and #(10001,0)*2", "&Sword*2 and &"},
        {"no links", "no links"},
        {"# ( not a head", "# ( not a head"},
        {"#(unclosed", "#(unclosed"},
        {"#()", "&"},
        {"你#(10001,0)好", "你&好"},
        {"", ""},
    };
    // One controller handles all rows, so a piece left over from one row would show up in the
    // next.
    ChatController chat;
    for (const auto& c : cases) EXPECT_EQ(chat.reverseParse(c.markup).str(), c.editable) << c.markup;
}

// The prefix is the "toward" text, the name and the "shuo" text. Its length is counted in bytes,
// and -1 means there is none. A second insert swaps Rook for Ann instead of putting another prefix
// in front.
TEST_F(ChatMarkup, ThePrivatePrefixIsPutInFrontOrReplaced) {
    LanguageTextParser::getSingleton();
    const std::string toward = chattest::text("toward"), say = chattest::text("shuo");
    EXPECT_EQ(ChatController::lengthOfSpeakTo("hello"), -1);
    const std::string once = ChatController::insertOrReplaceSpeakTo("hello", "Rook").str();
    EXPECT_EQ(once, toward + "Rook" + say + "hello");
    EXPECT_EQ(ChatController::lengthOfSpeakTo(once.c_str()), static_cast<int>((toward + "Rook" + say).size()));
    EXPECT_EQ(ChatController::insertOrReplaceSpeakTo(once.c_str(), "Ann").str(), toward + "Ann" + say + "hello");
}
