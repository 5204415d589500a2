/*
 * Checks for and creates directories, reporting errors as false instead of throwing.
 */
#include "WyDirectory.h"

#include <filesystem>
#include <system_error>

bool WyDirectory::isDirectoryExists(const char* path) {
    if (!path || !*path) return false;
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool WyDirectory::createDirectory(const char* path) {
    if (!path || !*path) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Asks for the final state, because create_directories() returns false for a directory that
    // already existed.
    return std::filesystem::is_directory(path, ec);
}
