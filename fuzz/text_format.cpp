// Checked formatting: the bytes up to the first NUL are the pattern, each NUL-separated piece after it
// one argument ("i", "u" or "f" then a number, anything else a text). What one conversion adds is bounded.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "World/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i]) {
            pieces.back().push_back(char(data[i]));
        } else {
            pieces.emplace_back();
        }
    }
    std::vector<TextArg> args;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const char* v = pieces[i].c_str();
        switch (*v) {
            case 'i':
                args.emplace_back(std::strtoll(v + 1, nullptr, 0));
                break;
            case 'u':
                args.emplace_back(std::strtoull(v + 1, nullptr, 0));
                break;
            case 'f':
                args.emplace_back(std::strtod(v + 1, nullptr));
                break;
            default:
                args.emplace_back(pieces[i]);
                break;
        }
    }
    if (TextFormat::format(pieces[0].c_str(), args.data(), args.size()).size() > 2 * size + 1024 * args.size())
        __builtin_trap();
    return 0;
}
