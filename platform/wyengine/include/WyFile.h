// File checks that understand the package form "archive.zip#entry".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class WyFile {
public:
    static bool isFileExists(const char* path);  // a regular file, or an entry of a package
    static bool deleteFile(const char* path);    // regular files only
    // Reads a whole file or package entry; false when it cannot be read.
    static bool readAll(const char* path, std::vector<uint8_t>& out);
    static bool isPackageEntry(const std::string& archive, const std::string& entry);
};
