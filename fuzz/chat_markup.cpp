// Chat markup: a text expanded as the player's own and as another player's, and turned back into
// editable text. Valid UTF-8 in gives valid UTF-8 out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"

namespace {

// Looks at lead and continuation bytes only, so overlong forms and surrogates pass: C0 80 counts
// as one valid two-byte character.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A stray continuation byte gives n = 0; the length test keeps s[i + k] inside the string.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Broken input promises nothing about the output, so only valid input can abort.
void check(const std::string& in, const WyString& out) {
    if (validUtf8(in) && !validUtf8(out.str())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The parser takes a C string and would stop at a zero byte, leaving check() to judge a
    // different text.
    if (text.find('\0') != std::string::npos) return 0;
    ChatDataCache* cache = ChatDataCache::getSingleton();
    cache->taskLinks.push("#(0,1403015,9,0)*3Quest");
    cache->skillLinks.push("#(0,1103041,7,0)*3Skill");
    check(text, ChatController::parseEditText("*0", text.c_str()));
    check(text, ChatController::parseEditText("*5", text.c_str(), true));
    ChatController chat;
    check(text, chat.reverseParse(WyString(text.c_str(), static_cast<int>(text.size()))));
    // The cache is a singleton; leftover links would make the next input's result depend on this
    // one.
    cache->taskLinks = {};
    cache->skillLinks = {};
    return 0;
}
