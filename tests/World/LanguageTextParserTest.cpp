/*
 * Checks how lines of the form "key" = "value" become lookup tables and how the shared parser
 * serves them. The syntax tests hand strings straight to the static parseLines through an
 * in-memory stream, so they need neither files nor the singleton. The loading tests write files
 * into the fixture's resource folder first and then call getSingleton(), which fills a language
 * table from zh-cn.txt and a separate update table from srv.txt. The last test parses the shipped
 * files from the source tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "WorldTestSupport.h"
#include "WyInputStream.h"

namespace {

// The length is passed along with the bytes, so a zero byte inside the text reaches the parser
// instead of ending the input. Each call starts from an empty table.
LanguageTextParser::Table parseText(const std::string& text) {
    LanguageTextParser::Table table;
    WyInputStream in(text.data(), static_cast<int>(text.size()));
    LanguageTextParser::parseLines(&in, table);
    return table;
}

// The value of key in a table, or "<absent>".
std::string valueIn(const LanguageTextParser::Table& table, const std::string& key) {
    auto it = table.find(key);
    // Looks up with find, as indexing would insert the missing key. Values are held through a
    // pointer, hence the second dereference.
    return it == table.end() ? "<absent>" : *it->second;
}

}  // namespace

TEST(World, TextTableSyntax) {
    struct Case {
        const char* what;
        std::string text;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"plain entry", "\"title\" = \"Bag\"\n", "title", "Bag"},
        {"any spacing and a tail", "  \"k\"=\"v\" // comment after the value\n", "k", "v"},
        {"CRLF line end", "\"k\" = \"v\"\r\n", "k", "v"},
        {"later line wins", "\"title\" = \"Bag\"\n\"title\" = \"Pack\"\n", "title", "Pack"},
        {"empty value", "\"k\" = \"\"\n", "k", ""},
        {"empty key", "\"\" = \"v\"\n", "", "v"},
        {"address with slashes", "\"url\" = \"http://127.0.0.1:8000/\"\n", "url", "http://127.0.0.1:8000/"},
        {"slashes before the first quote", "// \"k\" = \"v\"\n", "k", "<absent>"},
        {"slashes after text", "x // \"k\" = \"v\"\n", "k", "<absent>"},
        {"no equals sign", "\"k\" \"v\"\n", "k", "<absent>"},
        {"value without its closing quote", "\"k\" = \"v\n", "k", "<absent>"},
        {"key without its closing quote", "\"k = v\n", "k = v", "<absent>"},
        {"no quotes at all", "k = v\n", "k", "<absent>"},
        {"block comment hides lines", "/*\n\"k\" = \"v\"\n*/\n", "k", "<absent>"},
        {"line closing a comment is examined", "/* start\n\"a\" = \"1\"\n\"k\" = \"v\" */\n", "k", "v"},
        {"line inside is hidden", "/* start\n\"a\" = \"1\"\n\"k\" = \"v\" */\n", "a", "<absent>"},
        {"one-line comment around an entry still defines it", "/* \"k\" = \"v\" */\n", "k", "v"},
        {"after a closed comment lines count again", "/*\n*/\n\"k\" = \"v\"\n", "k", "v"},
        {"unterminated comment hides the rest", "/* open\n\"k\" = \"v\"\n\"j\" = \"w\"\n", "j", "<absent>"},
        {"UTF-8 text kept as bytes", "\"ok\" = \"\xE7\xA1\xAE\xE5\xAE\x9A\"\n", "ok", "\xE7\xA1\xAE\xE5\xAE\x9A"},
        {"value of a line without a newline at the end", "\"k\" = \"v\"", "k", "v"},
        {"spaces kept", "\" k \" = \" v \"\n", " k ", " v "},
    };
    for (const Case& c : cases) EXPECT_EQ(valueIn(parseText(c.text), c.key), c.value) << c.what;
}

TEST(World, TextTableHostileInput) {
    // An over-long line is read in 1024-byte chunks: an entry whose value runs past the chunk is
    // lost, and the rest of the line is examined on its own.
    std::string longValue(1500, 'x');
    // The opening "long" = " takes 10 characters, so the first 1024-byte chunk ends inside the x
    // run with no closing quote. The remainder holds a single quote and defines nothing either.
    auto table = parseText("\"long\" = \"" + longValue + "\"\n\"next\" = \"ok\"\n");
    EXPECT_EQ(valueIn(table, "long"), "<absent>");
    EXPECT_EQ(valueIn(table, "next"), "ok");

    // 10 characters before the value, 1000 in it, then a quote and a newline make 1012, which
    // still fits one chunk.
    std::string fits(1000, 'y');
    table = parseText("\"fits\" = \"" + fits + "\"\n");
    EXPECT_EQ(valueIn(table, "fits"), fits);

    // Binary junk with zero bytes and stray quotes never crashes and keeps later entries.
    std::string junk;
    // 131 is odd, so every 256 steps run through all byte values, zero, quote and newline
    // included. No slash is followed by a star, since 47 + 131 gives 178, so the junk can't open a
    // block comment and hide the later entry.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    table = parseText(junk + "\n\"after\" = \"junk\"\n");
    EXPECT_EQ(valueIn(table, "after"), "junk");

    // A zero byte ends the line's text for the examination.
    table = parseText(std::string("\"z\" = \"a\0b\"\n", 12));
    // The explicit length 12 keeps the zero byte, where a plain literal would stop at it. The
    // examined text is then "z" = "a, which lacks its closing quote.
    EXPECT_EQ(valueIn(table, "z"), "<absent>");
    EXPECT_TRUE(parseText("").empty());
    EXPECT_TRUE(parseText("\n\n\n").empty());
}

TEST(World, TextTablesLoadThroughThePathService) {
    WorldFixture world;
    WorldFixture::writeFile(world.resources() + "zh-cn.txt", "\"title\" = \"Bag\"\n\"OrvaneAddr\" = \"lang\"\n");
    WorldFixture::writeFile(world.resources() + "srv.txt", "\"OrvaneAddr\" = \"127.0.0.1\"\n");
    LanguageTextParser* parser = LanguageTextParser::getSingleton();
    ASSERT_EQ(parser, LanguageTextParser::_singleton);
    EXPECT_STREQ(parser->valueOfKey("title"), "Bag");
    // Both files define this key with different values, so a mix-up of the two tables would show
    // here.
    EXPECT_STREQ(parser->valueOfKey("OrvaneAddr"), "lang");
    EXPECT_STREQ(parser->valueOfKeyForUpdate("OrvaneAddr"), "127.0.0.1");

    const char* key = "no such key";
    // EXPECT_EQ compares the pointers, not the text: an unknown key returns the caller's own
    // pointer, which therefore lives only as long as the caller's string. Null comes back as null.
    EXPECT_EQ(parser->valueOfKey(key), key);
    EXPECT_EQ(parser->valueOfKeyForUpdate(key), key);
    EXPECT_EQ(parser->valueOfKey(nullptr), nullptr);

    // Loading one file leaves the other table alone.
    WorldFixture::writeFile(world.resources() + "other.txt", "\"title\" = \"Pack\"\n");
    parser->parse((world.resources() + "other.txt").c_str());
    EXPECT_STREQ(parser->valueOfKey("title"), "Pack");
    EXPECT_STREQ(parser->valueOfKeyForUpdate("OrvaneAddr"), "127.0.0.1");
    // Loading a missing file still empties the update table, so its earlier OrvaneAddr is gone,
    // while the language table keeps its entries.
    parser->parseForUpdate((world.resources() + "missing.txt").c_str());
    EXPECT_TRUE(parser->updateTable().empty());
    EXPECT_STREQ(parser->valueOfKey("title"), "Pack");
}

TEST(World, TextTablesMissingFilesYieldTheKeys) {
    WorldFixture world;
    LanguageTextParser* parser = LanguageTextParser::getSingleton();
    EXPECT_TRUE(parser->languageTable().empty());
    EXPECT_TRUE(parser->updateTable().empty());
    const char* key = "title";
    EXPECT_EQ(parser->valueOfKey(key), key);
}

TEST(World, TextTablesReloadKeepsEarlierTextsValid) {
    WorldFixture world;
    WorldFixture::writeFile(world.resources() + "zh-cn.txt", "\"title\" = \"Bag\"\n");
    const char* before = LanguageTextParser::getSingleton()->valueOfKey("title");
    ASSERT_STREQ(before, "Bag");

    // The update step may have downloaded new files: the tables are read again.
    WorldFixture::writeFile(world.resources() + "zh-cn.txt", "\"title\" = \"Pack\"\n");
    LanguageTextParser* old = LanguageTextParser::_singleton;
    LanguageTextParser::reload();
    EXPECT_NE(LanguageTextParser::_singleton, nullptr);
    (void)old;
    EXPECT_STREQ(LanguageTextParser::getSingleton()->valueOfKey("title"), "Pack");
    // Reads the pointer obtained before the reload. Callers keep such raw pointers, so a reload
    // must not free or overwrite texts already handed out.
    EXPECT_STREQ(before, "Bag");
}

TEST(World, ShippedTextTablesHoldTheKeysTheClientUses) {
    LanguageTextParser::Table table;
    {
        WyInputStream in(ZERITHOL_SOURCE_DIR "/resources/zh-cn.txt");
        ASSERT_GT(in.getSize(), 0);
        LanguageTextParser::parseLines(&in, table);
    }
    for (const char* key : {"renlei", "jingling", "mozu", "soilder", "batter", "fashi", "mushi"}) {
        EXPECT_NE(valueIn(table, key), "<absent>") << key;
        // Both checks are needed: a missing key yields "<absent>", which would pass this one
        // alone.
        EXPECT_NE(valueIn(table, key), "") << key;
    }
    {
        WyInputStream in(ZERITHOL_SOURCE_DIR "/resources/srv.txt");
        // Adds to the table already filled from zh-cn.txt. Where both files have a key, the line
        // read later, from srv.txt, wins.
        LanguageTextParser::parseLines(&in, table);
    }
    EXPECT_EQ(valueIn(table, "OrvUpdateServerIP"), "127.0.0.1");
    EXPECT_EQ(valueIn(table, "OrvUpdateIP"), "18080");
    EXPECT_EQ(valueIn(table, "OrvaneAddr"), "127.0.0.1");
    EXPECT_EQ(valueIn(table, "OrvanePort"), "18080");
    EXPECT_NE(valueIn(table, "AndroidSDPathEx"), "<absent>");
}
