/*
 * A byte string with reference counting, built on WyStringBytes, with searching, editing, number
 * parsing and path helpers. Indices and lengths are int and count bytes, not characters. Out of
 * range arguments are mostly clamped or answered with -1, an empty string or '\0' rather than an
 * error. The editing methods that rebuild the text do so in a separate buffer and then replace
 * data_, so views into the old bytes stay valid while they are being read. The stringWith
 * functions return autoreleased objects.
 */
#include "WyString.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "WyDirectory.h"
#include "WyPath.h"
#include "scene2d/Log.h"

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The caller must make sure that at + n does not pass the end of hay. Case folding covers A to Z
// alone; other bytes must match exactly.
bool equalAt(std::string_view hay, std::size_t at, const char* needle, std::size_t n, bool noCase) {
    for (std::size_t k = 0; k < n; ++k) {
        char a = hay[at + k], b = needle[k];
        if (noCase ? foldAscii(a) != foldAscii(b) : a != b) return false;
    }
    return true;
}

// A negative pos searches from the start. An empty needle matches at pos itself, even when pos
// equals the length.
int findForward(std::string_view hay, const char* s, int pos, bool noCase) {
    if (!s) return -1;
    std::size_t n = std::strlen(s);
    if (pos < 0) pos = 0;
    if (static_cast<std::size_t>(pos) > hay.size()) return -1;
    for (std::size_t i = static_cast<std::size_t>(pos); i + n <= hay.size(); ++i)
        if (equalAt(hay, i, s, n, noCase)) return static_cast<int>(i);
    return -1;
}

// pos is the highest index at which a match may start, and -1 means the end. For "abc" in
// "abcabc", pos -1 gives 3, while pos 2 gives 0.
int findBackward(std::string_view hay, const char* s, int pos, bool noCase) {
    if (!s) return -1;
    std::size_t n = std::strlen(s);
    if (n > hay.size()) return -1;
    long start = static_cast<long>(hay.size() - n);
    if (pos >= 0 && pos < start) start = pos;
    if (pos < -1) return -1;
    for (long i = start; i >= 0; --i)
        if (equalAt(hay, static_cast<std::size_t>(i), s, n, noCase)) return static_cast<int>(i);
    return -1;
}

void removeAll(WyStringBytes& s, const char* chars) {
    WyStringBytes out;
    out.reserve(s.size());
    for (char c : s)
        if (!std::strchr(chars, c) || c == '\0') out.push_back(c);
    s.swap(out);
}

}  // namespace

WyString::WyString(const char* s) {
    if (s) data_.assign(s, std::strlen(s));
}
// Takes len bytes as they are, zero bytes included, so s must have at least that many.
WyString::WyString(const char* s, int len) {
    if (s && len > 0) data_.assign(s, static_cast<std::size_t>(len));
}
WyString::WyString(int value) : data_(std::to_string(value)) {}
WyString::WyString(const WyString& other) : Ref(), data_(other.data_) {}
WyString& WyString::operator=(const WyString& other) {
    data_ = other.data_;
    return *this;
}
WyString& WyString::operator=(const char* s) {
    data_ = std::string_view(s ? s : "");
    return *this;
}

WyString* WyString::stringWithNULL() { return static_cast<WyString*>((new WyString())->autorelease()); }
WyString* WyString::stringWithString(const char* s) { return static_cast<WyString*>((new WyString(s))->autorelease()); }
// Unlike the constructor with a length, this clamps n to the terminated length of s.
WyString* WyString::stringWithStringLength(const char* s, int n) {
    int len = s ? static_cast<int>(std::strlen(s)) : 0;
    if (n < 0) n = 0;
    if (n > len) n = len;
    return static_cast<WyString*>((new WyString(s, n))->autorelease());
}
WyString* WyString::stringWithWyString(const WyString& w) {
    return static_cast<WyString*>((new WyString(w))->autorelease());
}
WyString* WyString::stringWithSTDString(const std::string& s) {
    WyString* w = new WyString();
    w->data_ = s;
    return static_cast<WyString*>(w->autorelease());
}
WyString* WyString::stringWithInt(int value) { return static_cast<WyString*>((new WyString(value))->autorelease()); }
WyString* WyString::stringWithUnsignedInt(unsigned value) { return stringWithSTDString(std::to_string(value)); }
WyString* WyString::stringWithChar(char c) { return static_cast<WyString*>((new WyString(&c, 1))->autorelease()); }
WyString* WyString::stringWithFloat(float value) {
    char buf[64];
    // %g keeps six significant digits, so 1234567 becomes "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    return stringWithString(buf);
}

WyString& WyString::operator+=(const char* s) {
    if (s) data_ += s;
    return *this;
}
WyString& WyString::operator+=(const WyString& w) {
    data_ += w.data_.view();
    return *this;
}
WyString& WyString::operator+=(int value) {
    data_ += std::to_string(value);
    return *this;
}
WyString& WyString::operator+=(unsigned value) {
    data_ += std::to_string(value);
    return *this;
}
WyString& WyString::append(const char* s) { return *this += s; }
WyString& WyString::append(const WyString& w) { return *this += w; }
WyString& WyString::append(int value) { return *this += value; }
WyString& WyString::append(unsigned value) { return *this += value; }

char WyString::getChar(int i) const { return (i >= 0 && i < length()) ? data_[static_cast<std::size_t>(i)] : '\0'; }
char WyString::operator[](int i) const { return getChar(i); }
void WyString::setchar(int i, char c) {
    if (i >= 0 && i < length()) data_[static_cast<std::size_t>(i)] = c;
}

// Skips leading spaces, takes one sign and stops at the first byte that is not a digit: "  -42px"
// gives -42, and text without digits gives 0.
WyString::operator int() const {
    std::size_t i = 0;
    while (i < data_.size() && data_[i] == ' ') ++i;
    bool negative = false;
    if (i < data_.size() && (data_[i] == '+' || data_[i] == '-')) negative = data_[i++] == '-';
    long long value = 0;
    for (; i < data_.size() && tobcd(data_[i]); ++i) {
        value = value * 10 + (data_[i] - '0');
        // Capped one above INT_MAX so that INT_MIN can still be reached after negation; the cap
        // also keeps the multiplication from overflowing on long input.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

// Reads up to the first byte that is not a hex digit, with an optional 0x prefix. The unsigned
// value wraps, so only the last eight digits read count, and "0xFFFFFFFF" comes out as -1.
int WyString::HexToInt() const {
    std::size_t i = 0;
    if (data_.size() >= 2 && data_[0] == '0' && (data_[1] == 'x' || data_[1] == 'X')) i = 2;
    uint32_t value = 0;
    for (; i < data_.size(); ++i) {
        char c = data_[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        value = value * 16u + static_cast<uint32_t>(d);
    }
    return static_cast<int>(value);
}

int WyString::find(const char* s, int pos) const { return findForward(data_.view(), s, pos, false); }
int WyString::findNoCase(const char* s, int pos) const { return findForward(data_.view(), s, pos, true); }
int WyString::findlast(const char* s, int pos) const { return findBackward(data_.view(), s, pos, false); }
int WyString::findlastNoCase(const char* s, int pos) const { return findBackward(data_.view(), s, pos, true); }

// An empty suffix matches any string, while null matches none.
bool WyString::isEndWith(const char* s, bool caseSensitive) const {
    if (!s) return false;
    std::size_t n = std::strlen(s);
    if (n > data_.size()) return false;
    return equalAt(data_.view(), data_.size() - n, s, n, !caseSensitive);
}

bool WyString::isNumeric() const {
    std::size_t i = 0;
    if (!data_.empty() && (data_[0] == '+' || data_[0] == '-')) i = 1;
    // Rejects an empty string and a lone sign.
    if (i >= data_.size()) return false;
    for (; i < data_.size(); ++i)
        if (!tobcd(data_[i])) return false;
    return true;
}

bool WyString::tobcd(char c) { return c >= '0' && c <= '9'; }

WyString WyString::substr(int start, int len) const {
    if (start < 0) start = 0;
    if (start > length()) start = length();
    // -1 means up to the end; other negative lengths give an empty string.
    if (len < -1) return WyString();
    std::size_t n = (len == -1) ? std::string::npos : static_cast<std::size_t>(len);
    WyString out;
    out.data_ = data_.view().substr(static_cast<std::size_t>(start), n);
    return out;
}

void WyString::erase() { data_.clear(); }

// Start and length are clamped to the text, so len 0 inserts and a start past the end appends. On
// "hello", replace(1, 3, "a") gives "hao".
void WyString::replace(int start, int len, const WyString& w) {
    if (start < 0) start = 0;
    if (start > length()) start = length();
    if (len < 0) len = 0;
    if (len > length() - start) len = length() - start;
    const std::string_view v = data_.view();
    WyStringBytes out(v.substr(0, static_cast<std::size_t>(start)));
    out += w.data_.view();
    out += v.substr(static_cast<std::size_t>(start + len));
    data_ = std::move(out);
}

// The search resumes behind each match in the old text, so inserted text is not searched again and
// matches do not overlap: "aa" to "b" turns "aaa" into "ba". A null `to` deletes the matches.
void WyString::replace(const char* from, const char* to) {
    if (!from || !*from) return;
    std::size_t n = std::strlen(from);
    const char* repl = to ? to : "";
    const std::string_view v = data_.view();
    WyStringBytes out;
    std::size_t i = 0;
    for (std::size_t hit; (hit = v.find(from, i, n)) != std::string::npos; i = hit + n) {
        out += v.substr(i, hit - i);
        out += repl;
    }
    out += v.substr(i);
    data_ = std::move(out);
}

void WyString::removeSpaces() { removeAll(data_, " "); }
void WyString::removeTab() { removeAll(data_, "\t"); }
void WyString::removeCRLF() { removeAll(data_, "\r\n"); }
void WyString::removeQuo() { removeAll(data_, "\""); }

// Trims spaces and tabs at both ends and keeps those inside, unlike removeSpaces() and
// removeTab().
void WyString::clearSpaces() {
    const std::string_view v = data_.view();
    std::size_t b = v.find_first_not_of(" \t");
    if (b == std::string::npos) {
        data_.clear();
        return;
    }
    std::size_t e = v.find_last_not_of(" \t");
    data_ = v.substr(b, e - b + 1);
}

void WyString::removeLastChar(char c) {
    if (!data_.empty() && data_.back() == c) data_.pop_back();
}

// fill is added whole until the length reaches n, so the result can be longer: "7" inflated to 4
// with "ab" on the left becomes "abab7". An empty fill has to be refused because the loop would
// never end.
void WyString::inflate(int n, const char* fill, bool left) {
    if (!fill || !*fill) return;
    WyStringBytes pad;
    while (static_cast<int>(data_.size() + pad.size()) < n) pad += fill;
    WyStringBytes out(left ? pad.view() : data_.view());
    out += left ? data_.view() : pad.view();
    data_ = std::move(out);
}

// Replaces up to four "%s" marks in order. A null argument uses up its mark but leaves "%s"
// standing, and marks inside inserted arguments are not expanded.
void WyString::expand(const char* a, const char* b, const char* c, const char* d) {
    const char* args[4] = {a, b, c, d};
    const std::string_view v = data_.view();
    WyStringBytes out;
    std::size_t i = 0;
    int used = 0;
    while (used < 4) {
        std::size_t hit = v.find("%s", i);
        if (hit == std::string::npos) break;
        out += v.substr(i, hit - i);
        const char* arg = args[used++];
        out += arg ? arg : "%s";
        i = hit + 2;
    }
    out += v.substr(i);
    data_ = std::move(out);
}

// Keys run from 0 without gaps, even when empty pieces are skipped: "a,,b" gives a, an empty piece
// and b, or just a and b with skipEmpty. A separator at the end yields a final empty piece unless
// those are skipped; an empty string yields an empty map.
std::map<int, WyString> WyString::split(const char* sep, bool skipEmpty) const {
    std::map<int, WyString> pieces;
    if (data_.empty()) return pieces;
    if (!sep || !*sep) {
        pieces[0] = *this;
        return pieces;
    }
    std::size_t n = std::strlen(sep);
    std::size_t i = 0;
    int key = 0;
    for (;;) {
        std::size_t hit = data_.view().find(sep, i, n);
        std::size_t end = hit == std::string::npos ? data_.size() : hit;
        if (!(skipEmpty && end == i)) {
            WyString piece;
            piece.data_ = data_.view().substr(i, end - i);
            pieces[key++] = piece;
        }
        if (hit == std::string::npos) break;
        i = hit + n;
    }
    return pieces;
}

// The caller owns `out` and must free it with delete[]. len leaves out the added terminating zero.
void WyString::deepCopy(const WyString& src, char*& out, int& len) {
    len = src.length();
    out = new char[src.data_.size() + 1];
    std::memcpy(out, src.data_.data(), src.data_.size());
    out[src.data_.size()] = '\0';
}

// The key repeats over the data, so applying the same key twice restores the input. The early
// return for an empty key avoids a modulo by zero.
WyString WyString::xorString(const WyString& data, const WyString& key) {
    WyString out(data);
    if (key.data_.empty()) return out;
    for (std::size_t i = 0; i < out.data_.size(); ++i) out.data_[i] ^= key.data_[i % key.data_.size()];
    return out;
}

void WyString::fillFilePath() {
    for (char& c : data_)
        if (c == '\\') c = '/';
    if (data_.empty() || data_.back() != '/') data_ += '/';
}

// Keeps the slash, so this and getFileName() together give back the whole string. Without a slash
// the path is empty and everything is the name.
WyString WyString::getFilePath() const {
    std::size_t slash = data_.view().rfind('/');
    if (slash == std::string::npos) return WyString();
    return substr(0, static_cast<int>(slash + 1));
}

// Turns backslashes into slashes and collapses runs of them, changing this string even when
// creation is not asked for or is refused. The check against the writable directory uses the
// normalised text, so it must stay after the swap and before createDirectory.
bool WyString::makePath(bool create) {
    WyStringBytes out;
    out.reserve(data_.size());
    for (char c : data_) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    data_.swap(out);
    if (!create) return true;
    if (!WyPath::getInstance()->isInsideWritable(str())) {
        scene2d::log("makePath: refused outside the writable directory: %s", data_.c_str());
        return false;
    }
    return WyDirectory::createDirectory(data_.c_str());
}

WyString WyString::getFileName() const {
    std::size_t slash = data_.view().rfind('/');
    if (slash == std::string::npos) return *this;
    return substr(static_cast<int>(slash + 1));
}

// Searches the file name rather than the path, so the dot in "v1.2/readme" does not count and the
// result is empty. The last dot wins: "a.tar.gz" gives "gz".
WyString WyString::getExtName() const {
    WyString name = getFileName();
    std::size_t dot = name.data_.view().rfind('.');
    if (dot == std::string::npos) return WyString();
    return name.substr(static_cast<int>(dot + 1));
}
