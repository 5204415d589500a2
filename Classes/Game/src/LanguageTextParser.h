// The two text tables of the client: the language table ("zh-cn.txt", every text the client shows,
// looked up by key) and the update table ("srv.txt", the update and account server addresses).
// Entry lines read `"key" = "value"`; a missing key yields the key itself.
#pragma once
#include <map>
#include <string>

#include "scene2d/Ref.h"

class WyInputStream;

class LanguageTextParser : public scene2d::Ref {
public:
    using Table = std::map<std::string, const std::string*>;

    static LanguageTextParser* _singleton;
    static LanguageTextParser* getSingleton();
    // Destroys the current instance and makes a new one that reads both files again. Texts handed
    // out by the old instance stay valid.
    static void reload();

    LanguageTextParser();
    ~LanguageTextParser() override;

    void LanguageTextParserForUpdate();
    void parse(const char* path);
    void parseForUpdate(const char* path);

    // The value for the key, or the very pointer passed in when the key is absent.
    const char* valueOfKey(const char* key) const;
    const char* valueOfKeyForUpdate(const char* key) const;

    // Fills a table from the lines of a stream (the table is emptied first).
    static void parseLines(WyInputStream* in, Table& table);

    const Table& languageTable() const { return m_languageTable; }
    const Table& updateTable() const { return m_updateTable; }

private:
    static void parseFile(const char* path, Table& table);
    static const char* lookup(const Table& table, const char* key);

    Table m_languageTable;
    Table m_updateTable;
};
