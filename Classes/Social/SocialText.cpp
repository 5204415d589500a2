#include "Social/SocialText.h"

#include "Game/src/LanguageTextParser.h"

std::string cutUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string formatDialogText(const char* key, std::initializer_list<TextArg> args, std::size_t bufferBytes) {
    const char* pattern = LanguageTextParser::getSingleton()->valueOfKey(key);
    return cutUtf8(TextFormat::format(pattern, args), bufferBytes > 0 ? bufferBytes - 1 : 0);
}
