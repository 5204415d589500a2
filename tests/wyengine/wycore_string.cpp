// WyString: construction, conversions, search, edits, split and path helpers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "WyString.h"

namespace {

// Tables of inputs and results pin down WyString's edge rules: clamping, sentinel values, embedded
// NUL bytes and text that does not parse. The editing calls change the string in place, while
// substr, split and the path getters return new values. Positions out of range are clamped or
// ignored rather than treated as errors, though the rule differs between calls, so the tables
// matter when one is changed. The helper here flattens a split result and checks that its keys run
// from 0 without gaps.
std::vector<std::string> pieces(const std::map<int, WyString>& m) {
    std::vector<std::string> out;
    int expectKey = 0;
    for (const auto& kv : m) {
        EXPECT_EQ(kv.first, expectKey++);
        out.push_back(kv.second.str());
    }
    return out;
}

}  // namespace

TEST(WyString_Basics, ConstructorsAppendAndCompare) {
    EXPECT_EQ(WyString(nullptr), "");
    EXPECT_EQ(WyString("abc", 2), "ab");
    EXPECT_EQ(WyString(-42), "-42");
    WyString a("x");
    a += 12;
    a += 7u;
    a += nullptr;
    a.append("y").append(WyString("z")).append(-1).append(4000000000u);
    // Numbers are appended as decimal text: "x", 12, 7, nothing for the null, "y", "z", -1 and
    // 4000000000. The last would come out negative if treated as a signed int.
    EXPECT_EQ(a, "x127yz-14000000000");
    WyString copy(a);
    // A copy starts with its own count of 1, whatever the count of its source.
    EXPECT_EQ(copy.getRefCount(), 1u);
    EXPECT_TRUE(copy == a);
    EXPECT_FALSE(copy != a);
    // Order goes by bytes, not by length.
    EXPECT_TRUE(WyString("ab") < WyString("b"));
    EXPECT_TRUE(WyString("") < WyString("\x01"));
    // The length must be given here, as without it the text would end at the NUL after "a".
    WyString bin("a\0b", 3);
    EXPECT_EQ(bin.length(), 3);
    EXPECT_NE(bin, WyString("a"));
}

TEST(WyString_Basics, AccessOutOfRangeIsHarmless) {
    WyString s("abc");
    EXPECT_EQ(s.getChar(0), 'a');
    EXPECT_EQ(s[2], 'c');
    EXPECT_EQ(s[3], '\0');
    EXPECT_EQ(s.getChar(-1), '\0');
    s.setchar(1, 'X');
    // Index 3 is the end of the text, so this write and the one at -1 are dropped; neither
    // lengthens the string.
    s.setchar(3, 'Y');
    s.setchar(-1, 'Y');
    EXPECT_EQ(s, "aXc");
    EXPECT_STREQ(WyString().getData(), "");
    EXPECT_TRUE(WyString().isEmpty());
    std::string std = s;
    EXPECT_EQ(std, "aXc");
}

TEST(WyString_Basics, FactoriesAreAutoreleased) {
    // A length beyond the text is cut to it, and a negative one gives an empty string. The results
    // are not released in this test.
    WyString* s = WyString::stringWithStringLength("hello", 99);
    EXPECT_EQ(*s, "hello");
    EXPECT_EQ(*WyString::stringWithStringLength("hello", -3), "");
    EXPECT_EQ(*WyString::stringWithStringLength("hello", 2), "he");
    EXPECT_EQ(*WyString::stringWithNULL(), "");
    EXPECT_EQ(*WyString::stringWithInt(-5), "-5");
    EXPECT_EQ(*WyString::stringWithUnsignedInt(4294967295u), "4294967295");
    EXPECT_EQ(*WyString::stringWithChar('q'), "q");
    EXPECT_EQ(*WyString::stringWithFloat(1.5f), "1.5");
    std::string src = "std";
    EXPECT_EQ(*WyString::stringWithSTDString(src), "std");
    EXPECT_EQ(*WyString::stringWithWyString(WyString("w")), "w");
}

TEST(WyString_Convert, IntegerTable) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"  42abc", 42},
        {"-17", -17},
        {"+8", 8},
        {" -0", 0},
        {"- 5", 0},
        {"\t5", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(static_cast<int>(WyString(c.text)), c.value) << c.text;
}

TEST(WyString_Convert, HexTable) {
    struct Case {
        const char* text;
        unsigned value;
    } cases[] = {
        {"", 0},
        {"0x", 0},
        {"ff", 255},
        {"0xFF", 255},
        {"1aG", 26},
        {"zz", 0},
        {"0xffffffff", 0xffffffffu},
        {"1ffffffff", 0xffffffffu},
        {"100000000", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(static_cast<unsigned>(WyString(c.text).HexToInt()), c.value) << c.text;
}

TEST(WyString_Search, FindTable) {
    WyString s("abcabcABC");
    EXPECT_EQ(s.find("bc"), 1);
    EXPECT_EQ(s.find("bc", 2), 4);
    EXPECT_EQ(s.find("bc", 5), -1);
    // A negative start counts as 0 here, while findlast below takes a negative limit as no place
    // to look and returns -1.
    EXPECT_EQ(s.find("bc", -4), 1);
    EXPECT_EQ(s.find("zz"), -1);
    EXPECT_EQ(s.find("abc", 99), -1);
    EXPECT_EQ(s.findNoCase("BC", 5), 7);
    EXPECT_EQ(s.findlast("abc"), 3);
    // The limit applies to where a match begins, not where it ends: with 2 the match at 3 is too
    // late, with 3 it is allowed.
    EXPECT_EQ(s.findlast("abc", 2), 0);
    EXPECT_EQ(s.findlast("abc", 3), 3);
    EXPECT_EQ(s.findlast("zz"), -1);
    EXPECT_EQ(s.findlast("abc", -5), -1);
    EXPECT_EQ(s.findlastNoCase("abc"), 6);
    EXPECT_EQ(s.find(nullptr), -1);
    EXPECT_TRUE(s.isEndWith("ABC"));
    EXPECT_FALSE(s.isEndWith("abc"));
    EXPECT_TRUE(s.isEndWith("abc", false));
    // A suffix longer than the text must be turned down before comparing, or the start position
    // would be negative.
    EXPECT_FALSE(WyString("c").isEndWith("abc"));
}

TEST(WyString_Search, NumericAndDigits) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {{"", false}, {"-", false}, {"+1", true}, {"-12", true}, {"12a", false}, {" 1", false}, {"007", true}};
    for (const Case& c : cases) EXPECT_EQ(WyString(c.text).isNumeric(), c.numeric) << c.text;
    EXPECT_TRUE(WyString::tobcd('0'));
    EXPECT_TRUE(WyString::tobcd('9'));
    EXPECT_FALSE(WyString::tobcd('a'));
}

TEST(WyString_Edit, SubstrClamps) {
    struct Case {
        int start, len;
        const char* out;
    } cases[] = {{0, -1, "hello"}, {1, 3, "ell"}, {-5, 2, "he"}, {3, 99, "lo"}, {5, -1, ""},
                 {9, 2, ""},       {2, 0, ""},    {1, -2, ""},   {0, -1000, ""}};
    WyString s("hello");
    for (const Case& c : cases) EXPECT_EQ(s.substr(c.start, c.len), c.out) << c.start << "," << c.len;
}

TEST(WyString_Edit, ReplaceTable) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* out;
    } cases[] = {
        {"aaa", "aa", "b", "ba"}, {"a.b.c", ".", "::", "a::b::c"}, {"abc", "", "x", "abc"},
        {"abc", "z", "x", "abc"}, {"abab", "ab", "", ""},          {"aa", "a", "aa", "aaaa"},
    };
    for (const Case& c : cases) {
        WyString s(c.text);
        s.replace(c.from, c.to);
        EXPECT_EQ(s, c.out) << c.text;
    }
    WyString r("hello");
    r.replace(1, 3, WyString("ipp"));
    EXPECT_EQ(r, "hippo");
    // The start is clamped to 0 and the count of 1 still applies, so just the "h" is replaced.
    r.replace(-2, 1, WyString("C"));
    EXPECT_EQ(r, "Cippo");
    r.replace(4, 100, WyString("!"));
    EXPECT_EQ(r, "Cipp!");
    // A start past the end becomes the end, which turns the replacement into an append.
    r.replace(99, 1, WyString("?"));
    EXPECT_EQ(r, "Cipp!?");
}

TEST(WyString_Edit, RemovalsAndTrims) {
    WyString s(" a\tb \"c\"\r\n ");
    WyString t = s;
    t.removeSpaces();
    EXPECT_EQ(t, "a\tb\"c\"\r\n");
    t = s;
    t.removeTab();
    EXPECT_EQ(t, " ab \"c\"\r\n ");
    t = s;
    t.removeCRLF();
    EXPECT_EQ(t, " a\tb \"c\" ");
    t = s;
    t.removeQuo();
    EXPECT_EQ(t, " a\tb c\r\n ");
    t = WyString(" \t x y \t");
    t.clearSpaces();
    EXPECT_EQ(t, "x y");
    t = WyString(" \t ");
    t.clearSpaces();
    EXPECT_EQ(t, "");
    t = WyString("ab,");
    t.removeLastChar(',');
    // The second call finds "b" at the end and changes nothing, so a repeated call cannot eat real
    // text.
    t.removeLastChar(',');
    EXPECT_EQ(t, "ab");
    t.erase();
    EXPECT_TRUE(t.isEmpty());
}

TEST(WyString_Edit, Inflate) {
    struct Case {
        const char* text;
        int n;
        const char* fill;
        bool left;
        const char* out;
    } cases[] = {
        {"7", 3, "0", true, "007"},    {"7", 3, "0", false, "700"}, {"1234", 3, "0", true, "1234"},
        {"7", 4, "ab", true, "abab7"}, {"7", 5, "", true, "7"},     {"", 2, "-", true, "--"},
    };
    for (const Case& c : cases) {
        WyString s(c.text);
        s.inflate(c.n, c.fill, c.left);
        EXPECT_EQ(s, c.out) << c.text << " " << c.n;
    }
}

TEST(WyString_Edit, ExpandOnlyReplacesPercentS) {
    struct Case {
        const char* text;
        const char* out;
    } cases[] = {
        {"%s-%s", "A-B"}, {"%d %s %n %x", "%d A %n %x"}, {"%s%s%s%s%s", "ABCD%s"}, {"100%", "100%"}, {"%%s", "%A"},
    };
    for (const Case& c : cases) {
        WyString s(c.text);
        s.expand("A", "B", "C", "D");
        EXPECT_EQ(s, c.out) << c.text;
    }
    WyString s("%s and %s");
    s.expand("%s%d");  // substituted text is never read again
    // With one argument given, the second marker is left standing instead of being replaced by
    // nothing.
    EXPECT_EQ(s, "%s%d and %s");
}

TEST(WyString_Split, EdgeRules) {
    struct Case {
        const char* text;
        const char* sep;
        bool skipEmpty;
        std::vector<std::string> out;
    } cases[] = {
        {"a-b-c", "-", false, {"a", "b", "c"}},
        {"a--b", "-", false, {"a", "", "b"}},
        {"a-", "-", false, {"a", ""}},
        {"-a", "-", false, {"", "a"}},
        {"-", "-", false, {"", ""}},
        {"", "-", false, {}},
        {"abc", "", false, {"abc"}},
        {"abc", "-", false, {"abc"}},
        {"a--b-", "-", true, {"a", "b"}},
        {"--", "-", true, {}},
        {"a::b", "::", false, {"a", "b"}},
        {"a:::b", "::", false, {"a", ":b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(pieces(WyString(c.text).split(c.sep, c.skipEmpty)), c.out) << c.text;
}

TEST(WyString_Copy, DeepCopyAndXor) {
    char* out = nullptr;
    int len = -1;
    WyString::deepCopy(WyString("a\0b", 3), out, len);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(out[1], '\0');
    EXPECT_EQ(out[2], 'b');
    // The copy has a NUL after its bytes that len does not count.
    EXPECT_EQ(out[3], '\0');
    // The buffer belongs to the caller and comes from new[], so it needs delete[].
    delete[] out;

    WyString data("hello");
    WyString x = WyString::xorString(data, WyString("ab"));
    EXPECT_EQ(x.length(), 5);
    EXPECT_EQ(x[0], 'h' ^ 'a');
    EXPECT_EQ(x[1], 'e' ^ 'b');
    // The key repeats when it runs out: the third byte meets "a" again. Applying the same key
    // twice restores the data, as the next check shows.
    EXPECT_EQ(x[2], 'l' ^ 'a');
    EXPECT_EQ(WyString::xorString(x, WyString("ab")), data);
    EXPECT_EQ(WyString::xorString(data, WyString("")), data);
}

TEST(WyString_Path, Helpers) {
    WyString p("a\\b\\c");
    p.fillFilePath();
    EXPECT_EQ(p, "a/b/c/");
    // A second call must not add another slash, so callers may repeat it on a finished path.
    p.fillFilePath();
    EXPECT_EQ(p, "a/b/c/");
    WyString f("/x/y/name.tar.gz");
    // The directory part keeps its closing slash, so joining it with the file name gives the full
    // path again.
    EXPECT_EQ(f.getFilePath(), "/x/y/");
    EXPECT_EQ(f.getFileName(), "name.tar.gz");
    EXPECT_EQ(f.getExtName(), "gz");
    EXPECT_EQ(WyString("plain").getFilePath(), "");
    EXPECT_EQ(WyString("plain").getFileName(), "plain");
    EXPECT_EQ(WyString("plain").getExtName(), "");
    // A dot in a directory name does not count; the extension is looked for in the file name
    // alone.
    EXPECT_EQ(WyString("dir.d/file").getExtName(), "");
    // Runs of slashes of either kind shrink to one forward slash; the literal holds two
    // backslashes after "a".
    WyString m("a\\\\b//c///d/");
    EXPECT_TRUE(m.makePath());
    EXPECT_EQ(m, "a/b/c/d/");
}
