// Animation group files: parse and check.
#include <cstdint>

#include "WyAnimationFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyAnimationGroupData group;
    if (WyAnimationFile::parse(data, size, group) && !WyAnimationFile::isValid(group)) __builtin_trap();
    return 0;
}
