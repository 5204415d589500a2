// Rich-text markup: any text parses; player text, once filtered, parses into no link but the client's
// own, and filtering it again changes nothing.
#include <cstdint>
#include <string>

#include "World/TextParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TextParser::parseItems(text.c_str());
    const std::string filtered = TextParser::filterPlayerText(text.c_str());
    for (const MarkupItem& item : TextParser::parseItems(filtered.c_str()))
        if ((item.kind == MarkupItem::kImageLink || item.kind == MarkupItem::kTextLink) &&
            !TextParser::isAllowedLink(item))
            __builtin_trap();
    if (TextParser::filterPlayerText(filtered.c_str()) != filtered) __builtin_trap();
    return 0;
}
