// Reading files: plain paths (relative to the working directory) and entries of zip archives
// named "<archive>.zip#<entry>", read in place.
#pragma once
#include <string>

namespace scene2d {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The bytes in a new[] buffer with one extra NUL after them (not counted in *size); null when
    // missing or unreadable. The caller delete[]s it. Mode "r" reads like "rb".
    unsigned char* readFile(const std::string& path, const char* mode, unsigned long* size);
    // The same into a string; false when missing.
    bool readFile(const std::string& path, std::string& out);
    bool exists(const std::string& path);

    // Splits "<archive>.zip#<entry>"; false for any other path.
    static bool splitArchivePath(const std::string& path, std::string& archive, std::string& entry);

private:
    FileUtils() = default;
};

}  // namespace scene2d
