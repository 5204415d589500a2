/*
 * Checks a printf-like formatter whose arguments carry their own type. A conversion takes the next
 * argument and converts it when the types differ; one that cannot be filled stays in the text as
 * written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "World/TextFormat.h"

TEST(World, CheckedFormatterFillsTypedArguments) {
    struct Case {
        std::string result;
        std::string expected;
    };
    const Case cases[] = {
        {TextFormat::format("Level %d", {12}), "Level 12"},
        {TextFormat::format("%s got %d gold", {"Hero", 30}), "Hero got 30 gold"},
        {TextFormat::format("%u/%x/%X", {7u, 255, 255}), "7/ff/FF"},
        {TextFormat::format("%05d|%-4d|%+d", {42, 7, 3}), "00042|7   |+3"},
        {TextFormat::format("%.2f%%", {12.345}), "12.35%"},
        {TextFormat::format("%ld and %lld", {5L, 6LL}), "5 and 6"},
        {TextFormat::format("[%5s][%-5s][%.2s]", {"ab", "ab", "abcdef"}), "[   ab][ab   ][ab]"},
        {TextFormat::format("%c", {65}), "A"},
        {TextFormat::format("%s", {std::string("text")}), "text"},
        // A text argument for %d reads its number; a number for %s prints its digits.
        {TextFormat::format("%d %s", {"17 apples", 9}), "17 9"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(World, CheckedFormatterKeepsWhatItCannotFill) {
    // The second %d has no argument left, so it is copied through instead of reading past the
    // list.
    EXPECT_EQ(TextFormat::format("%d of %d", {3}), "3 of %d");
    EXPECT_EQ(TextFormat::format("%s%n%p", {"a"}), "a%n%p");
    EXPECT_EQ(TextFormat::format("100%", {}), "100%");
    EXPECT_EQ(TextFormat::format("%", {1}), "%");
    // %% is consumed first as a percent sign, so the d after it is plain text and the argument
    // goes unused.
    EXPECT_EQ(TextFormat::format("%%d", {1}), "%d");
    EXPECT_EQ(TextFormat::format(nullptr, {1}), "");
    EXPECT_EQ(TextFormat::format("%*d", {5}), "%*d");
    // Text from outside is never read as a pattern itself.
    EXPECT_EQ(TextFormat::format("%s", {"%s%s%n"}), "%s%s%n");
    // Widths are bounded.
    std::string wide = TextFormat::format("%999999999d", {1});
    // An unbounded width would ask for about a gigabyte here. The limit shortens the padding, yet
    // the digit still comes last.
    EXPECT_LE(wide.size(), 300u);
    EXPECT_EQ(wide.back(), '1');
    std::string big = TextFormat::format("%.999f", {1e308});
    EXPECT_LE(big.size(), 600u);
}

TEST(World, CheckedFormatterTakesARunTimeArgumentList) {
    const std::string name = "Ana";
    const std::vector<TextArg> args{name, 3, 2.5};
    EXPECT_EQ(TextFormat::format("%s has %d of %.1f %s", args.data(), args.size()), "Ana has 3 of 2.5 %s");
    // A null list is fine with a count of 0: %d stays and %% still becomes one sign.
    EXPECT_EQ(TextFormat::format("%d%%", nullptr, 0), "%d%");
}
