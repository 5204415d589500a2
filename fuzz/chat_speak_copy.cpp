// Chat text the player copies or addresses: any bytes as a line to copy from (after the colon text,
// filtered) and as an edit text given a private-chat prefix, then read back. Valid UTF-8 in gives
// valid UTF-8 out, and a prefix put in front is found again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Social/ChatController.h"

namespace {

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;
    const bool valid = validUtf8(text);
    const std::string copied = ChatController::copiedText(text);
    if (valid && !validUtf8(copied)) std::abort();
    const int length = ChatController::lengthOfSpeakTo(text.c_str());
    if (length > static_cast<int>(text.size())) std::abort();
    const std::string removed = ChatController::removeSpeakTo(text.c_str()).str();
    if (valid && !validUtf8(removed)) std::abort();
    const std::string addressed = ChatController::insertOrReplaceSpeakTo(text.c_str(), "Rook").str();
    if (ChatController::lengthOfSpeakTo(addressed.c_str()) < 0) std::abort();
    if (valid && !validUtf8(addressed)) std::abort();
    return 0;
}
