// Owned UTF-8 text with the edits, searches and path helpers the game uses.
// Value semantics: a copy is a new object with its own reference count.
#pragma once
#include <map>
#include <string>

#include "WySmallBlocks.h"
#include "WyStringBytes.h"
#include "scene2d/Ref.h"

class WyString : public scene2d::Ref {
public:
    WY_SMALL_BLOCK_NEW

    WyString() = default;
    WyString(const char* s);  // null = empty
    WyString(const char* s, int len);
    explicit WyString(int value);
    WyString(const WyString& other);
    WyString& operator=(const WyString& other);
    WyString& operator=(const char* s);
    ~WyString() override = default;
    // Replaces the text with len bytes of s in place (no temporary object).
    WyString& assign(const char* s, int len) {
        if (s && len > 0)
            data_.assign(s, static_cast<std::size_t>(len));
        else
            data_.clear();
        return *this;
    }

    // Autoreleased factories.
    static WyString* stringWithNULL();
    static WyString* stringWithString(const char* s);
    static WyString* stringWithStringLength(const char* s, int n);  // first n bytes, n clamped to [0, strlen]
    static WyString* stringWithWyString(const WyString& w);
    static WyString* stringWithSTDString(const std::string& s);
    static WyString* stringWithInt(int value);
    static WyString* stringWithUnsignedInt(unsigned value);
    static WyString* stringWithChar(char c);
    static WyString* stringWithFloat(float value);  // %g

    WyString& operator+=(const char* s);
    WyString& operator+=(const WyString& w);
    WyString& operator+=(int value);
    WyString& operator+=(unsigned value);
    WyString& append(const char* s);
    WyString& append(const WyString& w);
    WyString& append(int value);
    WyString& append(unsigned value);

    friend bool operator==(const WyString& a, const WyString& b) { return a.data_ == b.data_; }
    friend bool operator==(const WyString& a, const char* b) { return a.data_.view() == (b ? b : ""); }
    friend bool operator==(const char* a, const WyString& b) { return b == a; }
    friend bool operator!=(const WyString& a, const WyString& b) { return !(a == b); }
    friend bool operator!=(const WyString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const WyString& b) { return !(b == a); }
    friend bool operator<(const WyString& a, const WyString& b) { return a.data_ < b.data_; }

    // Access.
    const char* getData() const { return data_.c_str(); }  // never null
    char* getDataBuf() { return data_.data(); }            // writable, length() bytes + NUL
    int length() const { return static_cast<int>(data_.size()); }
    bool isEmpty() const { return data_.empty(); }
    char getChar(int i) const;     // 0 out of range
    char operator[](int i) const;  // 0 out of range
    void setchar(int i, char c);   // ignored out of range
    std::string str() const { return std::string(data_.data(), data_.size()); }
    operator std::string() const { return str(); }
    operator const char*() const { return data_.c_str(); }
    operator int() const;  // leading spaces, optional sign, leading digits; 0 when none; clamped
    int HexToInt() const;  // optional "0x", leading hex digits, modulo 2^32

    // Search: -1 when absent; NoCase folds ASCII letters.
    int find(const char* s, int pos = 0) const;
    int findNoCase(const char* s, int pos = 0) const;
    int findlast(const char* s, int pos = -1) const;  // last start at or before pos; -1 = end
    int findlastNoCase(const char* s, int pos = -1) const;
    bool isEndWith(const char* s, bool caseSensitive = true) const;
    bool isNumeric() const;
    static bool tobcd(char c);

    // Edits.
    WyString substr(int start, int len = -1) const;
    void erase();
    void replace(int start, int len, const WyString& w);
    void replace(const char* from, const char* to);
    void removeSpaces();
    void removeTab();
    void clearSpaces();
    void removeCRLF();
    void removeQuo();
    void removeLastChar(char c);
    void inflate(int n, const char* fill, bool left = true);
    // The first four "%s" become a, b, c, d (a null argument leaves its "%s"); nothing else is read.
    void expand(const char* a, const char* b = nullptr, const char* c = nullptr, const char* d = nullptr);

    std::map<int, WyString> split(const char* sep, bool skipEmpty = false) const;

    static void deepCopy(const WyString& src, char*& out, int& len);
    static WyString xorString(const WyString& data, const WyString& key);

    // Paths.
    void fillFilePath();
    WyString getFilePath() const;
    bool makePath(bool create = false);
    WyString getFileName() const;
    WyString getExtName() const;

private:
    WyStringBytes data_;
};
