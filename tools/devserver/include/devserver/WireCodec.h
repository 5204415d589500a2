// The dev server's own codec for the game's wire frames and the field notation of scenarios.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

constexpr uint32_t kMaxFrameLength = 1048576;  // id + payload
constexpr uint32_t kMinFrameLength = 2;

enum class FieldType { U8, I8, U16, I16, U32, I32, Str, Raw, Rest };

// One field in notation form: "u8:5", "i16:-3", "u32:*", "str:text", "raw:0a0b", "...".
struct FieldSpec {
    FieldType type = FieldType::U8;
    bool any = false;  // "*": any value when expecting
    int64_t number = 0;
    std::string text;            // str
    std::vector<uint8_t> bytes;  // raw
    std::string file;            // "file:NAME": raw bytes read from the files directory when sent
};

std::string toHex(const uint8_t* data, size_t size);
std::string toHex(const std::vector<uint8_t>& bytes);
bool fromHex(const std::string& hex, std::vector<uint8_t>& out);

bool parseField(const std::string& notation, FieldSpec& out, std::string* error);
bool parseFields(const std::vector<std::string>& notations, std::vector<FieldSpec>& out, std::string* error);

// Appends the field's wire bytes; false for wildcards, "..." and strings over 65 535 bytes.
bool encodeField(const FieldSpec& field, std::vector<uint8_t>& out);
bool encodePayload(const std::vector<FieldSpec>& fields, std::vector<uint8_t>& out, std::string* error);
std::vector<uint8_t> encodeFrame(uint16_t id, const std::vector<uint8_t>& payload);

// Reads the payload against the expected fields. `got` receives the notation of what was read;
// `why` says what did not match. Unread bytes fail unless the fields end with "...".
bool matchPayload(const std::vector<FieldSpec>& expected, const uint8_t* payload, size_t size,
                  std::vector<std::string>& got, std::string& why);

// Splits a buffer of whole frames (an HTTP answer body). False on a bad length or a cut frame.
struct Frame {
    uint16_t id = 0;
    std::vector<uint8_t> payload;
};
bool splitFrames(const uint8_t* data, size_t size, std::vector<Frame>& out, std::string* error);

// Replaces ${name} by its value for each pair.
std::string expandVariables(const std::string& text, const std::vector<std::pair<std::string, std::string>>& vars);

}  // namespace devserver
