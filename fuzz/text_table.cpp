// Text tables: any bytes as the lines of "zh-cn.txt" or "srv.txt".
#include <cstdint>
#include <cstring>

#include "Game/src/LanguageTextParser.h"
#include "WyInputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyInputStream in(data, static_cast<int>(size));
    LanguageTextParser::Table table;
    LanguageTextParser::parseLines(&in, table);
    for (const auto& entry : table) (void)std::strlen(entry.second->c_str());
    return 0;
}
