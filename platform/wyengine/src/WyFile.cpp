/*
 * Answers file questions through scene2d's FileUtils, which also looks up archive entries written
 * as archive#entry; deletion goes straight to the file system.
 */
#include "WyFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "scene2d/FileUtils.h"

bool WyFile::isPackageEntry(const std::string& archive, const std::string& entry) {
    if (archive.empty() || entry.empty()) return false;
    return scene2d::FileUtils::getInstance()->exists(archive + "#" + entry);
}

bool WyFile::isFileExists(const char* path) {
    if (!path || !*path) return false;
    return scene2d::FileUtils::getInstance()->exists(path);
}

bool WyFile::deleteFile(const char* path) {
    struct stat st;
    // Limits deletion to regular files. stat() follows symbolic links, so the check applies to the
    // link's target, while unlink() removes the link itself.
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlink(path) == 0;
}

bool WyFile::readAll(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path || !*path) return false;
    // out is already empty here, so a failed read does not leave old content behind.
    unsigned long size = 0;
    unsigned char* data = scene2d::FileUtils::getInstance()->readFile(path, "rb", &size);
    if (!data) return false;
    out.assign(data, data + size);
    // readFile() hands over an array that must be freed here once it is copied.
    delete[] data;
    return true;
}
