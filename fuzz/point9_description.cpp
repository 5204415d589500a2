// Nine-patch descriptions: any text against a 64 x 64 image; accepted insets must fit it.
#include <cstdint>

#include "WyPoint9Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyPoint9Insets in;
    if (WyPoint9Atlas::parseDescription(reinterpret_cast<const char*>(data), size, 64, 64, in) &&
        (in.left < 0 || in.top < 0 || in.right < 0 || in.bottom < 0 || in.left + in.right > 64 ||
         in.top + in.bottom > 64)) {
        __builtin_trap();
    }
    return 0;
}
