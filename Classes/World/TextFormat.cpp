/*
 * Scans a pattern once, copying plain text and expanding conversions. For each conversion, format
 * rebuilds a small format string from the parsed flags, width and precision, drops the pattern's
 * length letters and supplies its own. The next TextArg then converts itself to the type that
 * string needs, so a pattern asking for another type prints a converted value. A TextArg keeps
 * only a pointer to its text, so that text must outlive the call.
 */
#include "World/TextFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxWidth = 256;  // bounds what one conversion can add

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// Reads a run of digits, capped at kMaxWidth.
int readNumber(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        // Clamping at each digit keeps n * 10 from overflowing on a long run: 999 goes 9, 99, 256.
        // Digits past the cap are still consumed, so they do not end up in the output.
        n = std::min(kMaxWidth, n * 10 + (*p - '0'));
        ++p;
    }
    return n;
}

}  // namespace

long long TextArg::asInt() const {
    switch (m_kind) {
        case Kind::Int:
            return m_int;
        case Kind::Unsigned:
            return static_cast<long long>(m_unsigned);
        case Kind::Double:
            return static_cast<long long>(m_double);
        case Kind::Text:
            return std::strtoll(m_text, nullptr, 10);
    }
    return 0;
}

unsigned long long TextArg::asUnsigned() const {
    // A negative Int wraps, so -1 under %x prints as sixteen f digits.
    return m_kind == Kind::Unsigned ? m_unsigned : static_cast<unsigned long long>(asInt());
}

double TextArg::asDouble() const {
    switch (m_kind) {
        case Kind::Double:
            return m_double;
        case Kind::Text:
            return std::strtod(m_text, nullptr);
        case Kind::Unsigned:
            return static_cast<double>(m_unsigned);
        case Kind::Int:
            return static_cast<double>(m_int);
    }
    return 0;
}

std::string TextArg::asText() const {
    char buf[64];
    switch (m_kind) {
        case Kind::Text:
            return m_text;
        case Kind::Int:
            std::snprintf(buf, sizeof buf, "%lld", m_int);
            return buf;
        case Kind::Unsigned:
            std::snprintf(buf, sizeof buf, "%llu", m_unsigned);
            return buf;
        case Kind::Double:
            // %g keeps six significant digits, so 1234567.0 becomes 1.23457e+06.
            std::snprintf(buf, sizeof buf, "%g", m_double);
            return buf;
    }
    return std::string();
}

std::string TextFormat::format(const char* pattern, const TextArg* args, std::size_t count) {
    std::string out;
    if (!pattern) return out;
    const TextArg* next = args;
    const TextArg* const end = args + count;
    const char* p = pattern;
    while (*p) {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        if (p[1] == '%') {
            out.push_back('%');
            p += 2;
            continue;
        }
        // Parse one conversion: flags, width, precision, length letters, conversion letter.
        const char* start = p++;
        // Flags are taken before the width, so in %05d the 0 is a flag and the width is 5.
        std::string flags;
        while (*p && isFlag(*p)) flags.push_back(*p++);
        int width = -1, precision = -1;
        if (*p >= '0' && *p <= '9') width = readNumber(p);
        if (*p == '.') {
            ++p;
            precision = readNumber(p);
        }
        while (*p == 'h' || *p == 'l' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'L') ++p;
        char conv = *p;
        // The end of the pattern is tested first because strchr would also find its own
        // terminating zero. A conversion left as written uses up no argument: with one argument,
        // "%q %d" keeps %q and fills %d.
        if (!conv || !std::strchr("diuxXcsfFgGeE", conv) || next == end) {
            // Not a conversion we fill, or nothing left to fill it with: keep the text as written.
            if (conv) ++p;
            out.append(start, p - start);
            continue;
        }
        ++p;
        std::string conversion = "%" + flags;
        if (width >= 0) conversion += std::to_string(width);
        if (precision >= 0) conversion += "." + std::to_string(precision);
        const TextArg& arg = *next++;
        // Holds the longest %f: a sign, 309 digits, the point and 256 decimals make 567
        // characters, and the buffer has 576 bytes.
        std::vector<char> buf(2 * kMaxWidth + 64);
        int n = 0;
        switch (conv) {
            case 'd':
            case 'i':
                n = std::snprintf(buf.data(), buf.size(), (conversion + "lld").c_str(), arg.asInt());
                break;
            case 'u':
            case 'x':
            case 'X':
                n = std::snprintf(buf.data(), buf.size(), (conversion + "ll" + conv).c_str(), arg.asUnsigned());
                break;
            case 'c':
                n = std::snprintf(buf.data(), buf.size(), (conversion + "c").c_str(), static_cast<int>(arg.asInt()));
                break;
            case 's': {
                std::string text = arg.asText();
                // Width and precision apply to the text without going through printf with it.
                if (precision >= 0 && static_cast<int>(text.size()) > precision) text.resize(precision);
                // Padding is with spaces even under the 0 flag: %6s with abc gets three in front,
                // %-6s three behind.
                int pad = width > static_cast<int>(text.size()) ? width - static_cast<int>(text.size()) : 0;
                bool left = flags.find('-') != std::string::npos;
                if (!left) out.append(pad, ' ');
                out += text;
                if (left) out.append(pad, ' ');
                continue;
            }
            default:
                n = std::snprintf(buf.data(), buf.size(), (conversion + conv).c_str(), arg.asDouble());
                break;
        }
        // snprintf returns the length it wanted to write, or a negative value on error; the test
        // keeps a negative one from turning into a huge size.
        if (n > 0) out.append(buf.data(), std::min<std::size_t>(n, buf.size() - 1));
    }
    return out;
}
