/*
 * Converts between a text notation such as "u16:80" and big-endian bytes, and compares received
 * bytes with expected fields. For output, parseFields builds the field specs, encodePayload turns
 * them into bytes and encodeFrame puts length and id in front. For input, splitFrames cuts a
 * buffer into frames and matchPayload checks one payload against the specs. One table gives the
 * name, width and range of the integer types to both directions, so they cannot disagree.
 */
#include "devserver/WireCodec.h"

#include <cerrno>
#include <cstdlib>

namespace devserver {

namespace {

// Appends the lowest bytes of value, highest first: 258 in two bytes becomes 01 02. Higher bits
// are dropped, so the caller must have checked the range.
void putBE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads without a bounds check; callers make sure that enough bytes remain.
uint64_t getBE(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

struct IntInfo {
    const char* name;
    FieldType type;
    int bytes;
    int64_t min;
    int64_t max;
};

// parseField searches by name and checks min and max; encoding and matching search by type and use
// the width. A new integer type needs a row here, and a signed one must also join the isSigned
// test in matchPayload.
const IntInfo kInts[] = {
    {"u8", FieldType::U8, 1, 0, 255},
    {"i8", FieldType::I8, 1, -128, 127},
    {"u16", FieldType::U16, 2, 0, 65535},
    {"i16", FieldType::I16, 2, -32768, 32767},
    {"u32", FieldType::U32, 4, 0, 4294967295LL},
    {"i32", FieldType::I32, 4, -2147483648LL, 2147483647LL},
};

// Gives nullptr for Str, Raw and Rest. Callers deal with those types first and then use the result
// without a test.
const IntInfo* intInfo(FieldType type) {
    for (const auto& info : kInts)
        if (info.type == type) return &info;
    return nullptr;
}

// Flips the sign bit and subtracts it again, which fills the upper bits. For one byte FE: FE ^ 80
// is 7E, and 7E - 80 is -2. A value with the sign bit clear, such as 05, comes back as 5.
int64_t signExtend(uint64_t v, int bytes) {
    const int bits = bytes * 8;
    const uint64_t sign = 1ULL << (bits - 1);
    return static_cast<int64_t>((v ^ sign) - sign);
}

}  // namespace

std::string toHex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 15]);
    }
    return s;
}

std::string toHex(const std::vector<uint8_t>& bytes) { return toHex(bytes.data(), bytes.size()); }

// Takes upper and lower case digits; the empty string succeeds with no bytes. An odd length leaves
// out untouched, but a bad digit leaves the bytes decoded before it.
bool fromHex(const std::string& hex, std::vector<uint8_t>& out) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

// Resets out, then splits at the first colon only, so "str:a:b" holds the text "a:b". A lone "*"
// as value sets any, which means a string consisting of just "*" cannot be written as a literal.
bool parseField(const std::string& notation, FieldSpec& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "field \"" + notation + "\": " + why;
        return false;
    };
    out = FieldSpec();
    if (notation == "...") {
        out.type = FieldType::Rest;
        return true;
    }
    const size_t colon = notation.find(':');
    if (colon == std::string::npos) return fail("expected type:value");
    const std::string type = notation.substr(0, colon);
    const std::string value = notation.substr(colon + 1);
    if (type == "str") {
        out.type = FieldType::Str;
        out.any = value == "*";
        if (!out.any) out.text = value;
        // The length goes on the wire in two bytes, so 65535 is the most it can express.
        if (out.text.size() > 65535) return fail("string over 65535 bytes");
        return true;
    }
    if (type == "file") {
        out.type = FieldType::Raw;
        out.file = value;
        // With slashes, backslashes and a leading dot refused, the name cannot point to a parent
        // directory or a subdirectory. Only the name is stored; bytes stays empty here.
        if (value.empty() || value[0] == '.' || value.find('/') != std::string::npos ||
            value.find('\\') != std::string::npos)
            return fail("a file is one plain name in the files directory");
        return true;
    }
    if (type == "raw") {
        out.type = FieldType::Raw;
        out.any = value == "*";
        if (!out.any && !fromHex(value, out.bytes)) return fail("bad hex");
        return true;
    }
    for (const auto& info : kInts) {
        if (type != info.name) continue;
        out.type = info.type;
        if (value == "*") {
            out.any = true;
            return true;
        }
        // strtoll would turn an empty string into 0 with end at the terminator, which the test
        // below would accept.
        if (value.empty()) return fail("missing number");
        errno = 0;
        char* end = nullptr;
        // Base 0 picks the base from the prefix: "0x10" is 16 and "010" is 8. errno is cleared
        // first because strtoll sets it on overflow but does not reset it on success, and end
        // shows trailing text as in "12x".
        long long n = std::strtoll(value.c_str(), &end, 0);
        if (errno || *end != '\0') return fail("bad number");
        if (n < info.min || n > info.max) return fail("out of range");
        out.number = n;
        return true;
    }
    return fail("unknown type");
}

bool parseFields(const std::vector<std::string>& notations, std::vector<FieldSpec>& out, std::string* error) {
    out.clear();
    for (size_t i = 0; i < notations.size(); ++i) {
        FieldSpec f;
        if (!parseField(notations[i], f, error)) return false;
        // matchPayload returns as soon as it meets "...", so fields after it would never be
        // compared.
        if (f.type == FieldType::Rest && i + 1 != notations.size()) {
            if (error) *error = "\"...\" must be the last field";
            return false;
        }
        out.push_back(std::move(f));
    }
    return true;
}

// Appends one field to out and refuses anything without a concrete value. That first test also
// keeps Rest away from the default branch, where intInfo would return nullptr.
bool encodeField(const FieldSpec& field, std::vector<uint8_t>& out) {
    if (field.any || field.type == FieldType::Rest) return false;
    switch (field.type) {
        case FieldType::Str:
            if (field.text.size() > 65535) return false;
            putBE(out, field.text.size(), 2);
            out.insert(out.end(), field.text.begin(), field.text.end());
            return true;
        case FieldType::Raw:
            out.insert(out.end(), field.bytes.begin(), field.bytes.end());
            return true;
        default: {
            const IntInfo* info = intInfo(field.type);
            // The cast gives two's complement and putBE keeps the low bytes, so -2 as i16 becomes
            // FF FE.
            putBE(out, static_cast<uint64_t>(field.number), info->bytes);
            return true;
        }
    }
}

// Appends without clearing out first, and on failure the bytes of the earlier fields remain there.
bool encodePayload(const std::vector<FieldSpec>& fields, std::vector<uint8_t>& out, std::string* error) {
    for (const auto& f : fields) {
        if (!encodeField(f, out)) {
            if (error) *error = "a sent field cannot be a wildcard or \"...\"";
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> encodeFrame(uint16_t id, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame;
    frame.reserve(6 + payload.size());
    // The length counts the id and payload but not its own four bytes: a 3-byte payload gives
    // length 5 and a 9-byte frame.
    putBE(frame, payload.size() + 2, 4);
    putBE(frame, id, 2);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Decodes the payload along the expected fields and writes what it finds to got in the same
// notation. A wrong value clears ok but decoding goes on, so got shows the later fields too, and
// why keeps the first mismatch. A short payload ends at once, since later positions are unknown.
// An empty expected list matches only an empty payload.
bool matchPayload(const std::vector<FieldSpec>& expected, const uint8_t* payload, size_t size,
                  std::vector<std::string>& got, std::string& why) {
    got.clear();
    size_t pos = 0;
    bool ok = true;
    for (size_t i = 0; i < expected.size(); ++i) {
        const FieldSpec& f = expected[i];
        if (f.type == FieldType::Rest) {
            // Zero remaining bytes also satisfy "...", and then nothing is added to got. An
            // earlier mismatch still decides the result.
            if (pos < size) got.push_back("raw:" + toHex(payload + pos, size - pos));
            return ok;
        }
        if (f.type == FieldType::Raw) {
            // A raw wildcard takes everything left, so fields after it find no bytes. pos never
            // passes size, which keeps size - pos from wrapping.
            size_t n = f.any ? size - pos : f.bytes.size();
            if (size - pos < n) {
                why = "field " + std::to_string(i) + ": payload too short";
                return false;
            }
            std::vector<uint8_t> bytes(payload + pos, payload + pos + n);
            got.push_back("raw:" + toHex(bytes));
            if (!f.any && bytes != f.bytes && ok) {
                why = "field " + std::to_string(i) + ": raw bytes differ";
                ok = false;
            }
            pos += n;
            continue;
        }
        if (f.type == FieldType::Str) {
            if (size - pos < 2) {
                why = "field " + std::to_string(i) + ": payload too short";
                return false;
            }
            size_t len = getBE(payload + pos, 2);
            // The test above guarantees two bytes, so subtracting them cannot wrap. Comparing what
            // remains with len also avoids adding an untested length to pos.
            if (size - pos - 2 < len) {
                why = "field " + std::to_string(i) + ": string cut short";
                return false;
            }
            std::string text(reinterpret_cast<const char*>(payload + pos + 2), len);
            got.push_back("str:" + text);
            if (!f.any && text != f.text && ok) {
                why = "field " + std::to_string(i) + ": expected \"" + f.text + "\"";
                ok = false;
            }
            pos += 2 + len;
            continue;
        }
        const IntInfo* info = intInfo(f.type);
        if (size - pos < static_cast<size_t>(info->bytes)) {
            why = "field " + std::to_string(i) + ": payload too short";
            return false;
        }
        uint64_t raw = getBE(payload + pos, info->bytes);
        bool isSigned = f.type == FieldType::I8 || f.type == FieldType::I16 || f.type == FieldType::I32;
        int64_t value = isSigned ? signExtend(raw, info->bytes) : static_cast<int64_t>(raw);
        got.push_back(std::string(info->name) + ":" + std::to_string(value));
        if (!f.any && value != f.number && ok) {
            why = "field " + std::to_string(i) + ": expected " + std::to_string(f.number);
            ok = false;
        }
        pos += info->bytes;
    }
    // Leftover bytes fail the match even when each field agreed, but they do not replace an
    // earlier reason.
    if (pos < size) {
        got.push_back("raw:" + toHex(payload + pos, size - pos));
        if (ok) why = std::to_string(size - pos) + " unread payload bytes";
        return false;
    }
    return ok;
}

// The buffer must end exactly at a frame boundary; an empty one gives no frames and succeeds. On
// failure out still holds the frames before the bad one.
bool splitFrames(const uint8_t* data, size_t size, std::vector<Frame>& out, std::string* error) {
    out.clear();
    size_t pos = 0;
    while (pos < size) {
        if (size - pos < 4) {
            if (error) *error = "cut frame header";
            return false;
        }
        uint32_t len = static_cast<uint32_t>(getBE(data + pos, 4));
        // The payload starts two bytes after the length field's end, so the lower limit must be at
        // least 2, or the range below would end before it begins.
        if (len < kMinFrameLength || len > kMaxFrameLength) {
            if (error) *error = "bad frame length " + std::to_string(len);
            return false;
        }
        if (size - pos - 4 < len) {
            if (error) *error = "cut frame";
            return false;
        }
        Frame f;
        f.id = static_cast<uint16_t>(getBE(data + pos + 4, 2));
        f.payload.assign(data + pos + 6, data + pos + 4 + len);
        out.push_back(std::move(f));
        // Skips the length field and what it counts: length 5 moves pos by 9.
        pos += 4 + len;
    }
    return true;
}

// Replaces each ${name} in the order of vars. Unknown names stay as they are, and text inserted
// for one variable is still searched for the ones after it.
std::string expandVariables(const std::string& text, const std::vector<std::pair<std::string, std::string>>& vars) {
    std::string s = text;
    for (const auto& [name, value] : vars) {
        const std::string key = "${" + name + "}";
        size_t pos = 0;
        while ((pos = s.find(key, pos)) != std::string::npos) {
            s.replace(pos, key.size(), value);
            // Continues behind the inserted value; a value containing its own key would otherwise
            // be replaced without end.
            pos += value.size();
        }
    }
    return s;
}

}  // namespace devserver
