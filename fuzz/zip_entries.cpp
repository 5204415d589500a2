// Zip archive directories: any bytes as an archive; every accepted entry, made under a temporary
// root, stays inside it.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WyZip.h"

namespace fs = std::filesystem;

// Input whose directory is refused ends the run early; otherwise each listed entry is created on
// disk and its resolved path is compared with the root.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> names;
    if (!WyZip::readEntryNames(data, size, names)) return 0;
    // The process id keeps parallel runs out of each other's directory.
    static const fs::path root = fs::temp_directory_path() / ("zip_entries." + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(root, ec);
    for (const std::string& name : names) {
        const fs::path target = root / name;
        fs::create_directories(name.back() == '/' ? target : target.parent_path(), ec);
        if (name.back() != '/') std::ofstream{target};
        // Both sides are resolved, so links in the temporary path cancel out; "../x" starts with
        // ".." and traps.
        const fs::path inside = fs::weakly_canonical(target, ec).lexically_relative(fs::weakly_canonical(root, ec));
        if (inside.empty() || *inside.begin() == "..") __builtin_trap();
    }
    fs::remove_all(root, ec);
    return 0;
}
