/*
 * Text notation for message fields, used by tests, and the reset that clears the library between
 * them. A field is written as a type, a colon and a value, such as "u8:7" or "raw:0aff". Parsing
 * looks the type up in one table, which also supplies the numeric limits, and formatting uses the
 * same table in reverse, so the two agree on type names. Comparison formats the actual field for
 * its message but compares parsed values. A static initialiser registers the reset with the
 * scene2d harness.
 */
#include "WyTesting.h"

#include <cerrno>
#include <cstdlib>

#include "WyDataTransThread.h"
#include "WyDetectLog.h"
#include "WyDevice.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "scene2d/Testing.h"

namespace wytest {
namespace {

// The limits apply to the numeric types alone; parseField never reads them for str and raw.
struct TypeInfo {
    const char* name;
    WyFieldType type;
    long long min, max;
};

const TypeInfo kTypes[] = {
    {"u8", WyFieldType::u8, 0, 255},
    {"i8", WyFieldType::i8, -128, 127},
    {"u16", WyFieldType::u16, 0, 65535},
    {"i16", WyFieldType::i16, -32768, 32767},
    {"u32", WyFieldType::u32, 0, 4294967295LL},
    {"i32", WyFieldType::i32, -2147483648LL, 2147483647LL},
    {"str", WyFieldType::str, 0, 0},
    {"raw", WyFieldType::raw, 0, 0},
};

const TypeInfo* typeNamed(const std::string& name) {
    for (const TypeInfo& t : kTypes)
        if (name == t.name) return &t;
    return nullptr;
}

const char* typeName(WyFieldType type) {
    for (const TypeInfo& t : kTypes)
        if (t.type == type) return t.name;
    return "?";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes decimal, or hex after a leading 0x. The base is fixed at 10 otherwise, so "010" is ten,
// not octal eight, and "-0x10" fails because parsing stops at the x.
bool parseNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    const char* s = text.c_str();
    int base = 10;
    if (text.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16;
    // strtoll sets errno only on an error, so an old value would look like an overflow here.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s, &end, base);
    if (errno != 0 || *end != '\0' || end == s) return false;
    out = v;
    return true;
}

}  // namespace

// Splits at the first colon only, so "str:a:b" keeps the text "a:b". On failure out is left
// untouched.
bool parseField(const std::string& notation, WyField& out) {
    std::size_t colon = notation.find(':');
    if (colon == std::string::npos) return false;
    const TypeInfo* t = typeNamed(notation.substr(0, colon));
    if (!t) return false;
    std::string value = notation.substr(colon + 1);
    WyField f;
    f.type = t->type;
    if (t->type == WyFieldType::str) {
        f.text = value;
    } else if (t->type == WyFieldType::raw) {
        // Two hex digits make one byte: "0aff" gives 0 * 16 + 10 = 10 and 15 * 16 + 15 = 255. An
        // odd digit count is refused.
        if (value.size() % 2) return false;
        for (std::size_t i = 0; i < value.size(); i += 2) {
            int hi = hexDigit(value[i]), lo = hexDigit(value[i + 1]);
            if (hi < 0 || lo < 0) return false;
            f.text.push_back(static_cast<char>(hi * 16 + lo));
        }
    } else {
        long long v = 0;
        if (!parseNumber(value, v) || v < t->min || v > t->max) return false;
        f.number = v;
    }
    out = f;
    return true;
}

// All or nothing: one bad notation leaves out as it was.
bool parseFields(const std::vector<std::string>& notation, std::vector<WyField>& out) {
    std::vector<WyField> fields;
    for (const std::string& n : notation) {
        WyField f;
        if (!parseField(n, f)) return false;
        fields.push_back(f);
    }
    out.swap(fields);
    return true;
}

// Numbers come out in decimal whatever the input base, so "u8:0x10" is formatted as "u8:16".
std::string formatField(const WyField& field) {
    std::string out = typeName(field.type);
    out += ':';
    if (field.type == WyFieldType::str) {
        out += field.text;
    } else if (field.type == WyFieldType::raw) {
        static const char kHex[] = "0123456789abcdef";
        // The unsigned type matters: a negative char would give a negative index into kHex.
        for (unsigned char c : field.text) {
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    } else {
        out += std::to_string(field.number);
    }
    return out;
}

std::vector<std::string> formatFields(const std::vector<WyField>& fields) {
    std::vector<std::string> out;
    for (const WyField& f : fields) out.push_back(formatField(f));
    return out;
}

bool matchFields(const std::vector<WyField>& actual, const std::vector<std::string>& expected, std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (actual.size() != expected.size())
        return fail("field count " + std::to_string(actual.size()) + ", expected " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const std::string& e = expected[i];
        std::string got = formatField(actual[i]);
        std::size_t colon = e.find(':');
        // A value of exactly "*" accepts any value, but the type must still match: "u16:*" takes
        // u16:5 and rejects u8:5.
        if (colon != std::string::npos && e.compare(colon, std::string::npos, ":*") == 0) {
            if (e.compare(0, colon, typeName(actual[i].type)) != 0)
                return fail("field " + std::to_string(i) + ": " + got + ", expected " + e);
            continue;
        }
        WyField want;
        if (!parseField(e, want)) return fail("field " + std::to_string(i) + ": bad notation " + e);
        if (want != actual[i]) return fail("field " + std::to_string(i) + ": " + got + ", expected " + e);
    }
    return true;
}

WyDataTransStream* streamFromNotation(uint16_t id, const std::vector<std::string>& notation, WyMessageSource source) {
    std::vector<WyField> fields;
    if (!parseFields(notation, fields)) return nullptr;
    return WyDataTransStream::fromFields(id, fields, source);
}

void resetEngineLibrary() {
    WyMessageCenter::getInstance()->reset();
    WyPath::getInstance()->setRoots("", "", "");
    WyDevice::setIsCMWAP(false, nullptr, 0);
    WyDetectLog::getInstance()->reset();
    WyNetProbe::reset();
    WyDataTransThread::resetForTest();
}

namespace {
// Every harness reset resets the library too.
[[maybe_unused]] const bool g_resetHooked = (scene2d::test::Harness::addResetHook(&resetEngineLibrary), true);
}  // namespace

}  // namespace wytest
