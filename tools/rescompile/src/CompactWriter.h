// The compact record encoding of ".o" files: variable-length integers (each in its shortest form)
// and strings with a 14-bit length.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace compact {

constexpr size_t kMaxStringBytes = 0x3FFF;

// Encoded length of a value: 1, 2, 4 or 5 bytes.
int size(int32_t value);
void writeInt(std::vector<uint8_t>& out, int32_t value);
// False (nothing written) when the text is longer than kMaxStringBytes.
bool writeString(std::vector<uint8_t>& out, const std::string& text);

}  // namespace compact
