/*
 * Loads quoted key and value lines into two maps and answers lookups from them. The constructor
 * reads both files through parseFile and parseLines, which strips comment blocks and passes the
 * remaining lines to examineLine. Values live in a shared pool outside the maps, which is why
 * reload can replace the instance while texts already handed out stay usable.
 */
#include "Game/src/LanguageTextParser.h"

#include <cstring>
#include <unordered_set>

#include "WyInputStream.h"
#include "WyPath.h"

namespace {

constexpr int kLineMax = 1024;

// Every value ever loaded, so a text handed out stays valid when its table is replaced.
const std::string* internText(const char* begin, std::size_t length) {
    // The set keeps its elements in place when it grows, so the returned pointers stay valid.
    // Equal texts share one entry, and nothing is ever removed.
    static std::unordered_set<std::string> pool;
    return &*pool.emplace(begin, length).first;
}

// Stores the entry of one line, if it holds one.
void examineLine(const char* line, LanguageTextParser::Table& table) {
    const char* firstQuote = std::strchr(line, '"');
    if (!firstQuote) return;
    const char* slashes = std::strstr(line, "//");
    // Only slashes before the first quote make the line a comment; slashes inside a key or value
    // are kept as text.
    if (slashes && slashes < firstQuote) return;
    const char* keyBegin = firstQuote + 1;
    const char* keyEnd = std::strchr(keyBegin, '"');
    if (!keyEnd) return;
    // Searching after the key's closing quote lets a key contain an equals sign itself.
    const char* equals = std::strchr(keyEnd + 1, '=');
    if (!equals) return;
    const char* valueQuote = std::strchr(equals, '"');
    if (!valueQuote) return;
    const char* valueBegin = valueQuote + 1;
    const char* valueEnd = std::strchr(valueBegin, '"');
    if (!valueEnd) return;
    // A repeated key takes its last value. Quotes cannot be escaped: the next one ends the text.
    table[std::string(keyBegin, keyEnd - keyBegin)] = internText(valueBegin, valueEnd - valueBegin);
}

}  // namespace

LanguageTextParser* LanguageTextParser::_singleton = nullptr;

LanguageTextParser* LanguageTextParser::getSingleton() {
    if (!_singleton) _singleton = new LanguageTextParser();
    return _singleton;
}

void LanguageTextParser::reload() {
    if (_singleton) _singleton->release();
    _singleton = new LanguageTextParser();
}

LanguageTextParser::LanguageTextParser() {
    WyString path = WyPath::getInstance()->getResourceFile("", "zh-cn.txt");
    if (!path.isEmpty()) parse(path.getData());
    LanguageTextParserForUpdate();
}

LanguageTextParser::~LanguageTextParser() {
    // If someone still holds the old instance during reload, it dies later; the test stops it from
    // clearing the pointer to the new one.
    if (_singleton == this) _singleton = nullptr;
}

void LanguageTextParser::LanguageTextParserForUpdate() {
    WyString path = WyPath::getInstance()->getResourceFile("", "srv.txt");
    if (!path.isEmpty()) parseForUpdate(path.getData());
}

void LanguageTextParser::parse(const char* path) { parseFile(path, m_languageTable); }

void LanguageTextParser::parseForUpdate(const char* path) { parseFile(path, m_updateTable); }

void LanguageTextParser::parseFile(const char* path, Table& table) {
    table.clear();
    if (!path) return;
    WyInputStream in(path);
    parseLines(&in, table);
}

void LanguageTextParser::parseLines(WyInputStream* in, Table& table) {
    table.clear();
    if (!in) return;
    char line[kLineMax + 1];
    bool inComment = false;
    for (;;) {
        // The buffer is one byte longer than the limit given to readLine, so a line of kLineMax
        // characters still ends in a zero.
        std::memset(line, 0, sizeof line);
        if (!in->readLine(line, kLineMax)) break;
        // A block opened without a closing mark hides its lines until one contains the mark. That
        // closing line is examined whole, so an entry on it is still stored.
        bool closes = std::strstr(line, "*/") != nullptr;
        if (std::strstr(line, "/*")) {
            inComment = true;
            if (!closes) continue;
        } else if (inComment && !closes) {
            continue;
        }
        examineLine(line, table);
        inComment = false;
    }
}

const char* LanguageTextParser::lookup(const Table& table, const char* key) {
    // A null key goes straight back, since building a std::string from null is undefined.
    if (!key) return key;
    auto it = table.find(key);
    return it == table.end() ? key : it->second->c_str();
}

const char* LanguageTextParser::valueOfKey(const char* key) const { return lookup(m_languageTable, key); }

const char* LanguageTextParser::valueOfKeyForUpdate(const char* key) const { return lookup(m_updateTable, key); }
