#include "WyFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>

#include "scene2d/Log.h"

namespace {

// Entries larger than this are not read into memory.
constexpr zip_uint64_t kMaxEntryRead = 256u * 1024u * 1024u;

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool WyFile::splitPackagePath(const std::string& path, std::string& archive, std::string& entry) {
    std::size_t hash = path.rfind('#');
    if (hash == std::string::npos) return false;
    std::string a = path.substr(0, hash);
    if (a.size() < 4 || a.compare(a.size() - 4, 4, ".zip") != 0) return false;
    archive = a;
    entry = path.substr(hash + 1);
    return true;
}

bool WyFile::isPackageEntry(const std::string& archive, const std::string& entry) {
    if (entry.empty() || !isRegularFile(archive)) return false;
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    if (!za) return false;
    bool found = zip_name_locate(za, entry.c_str(), 0) >= 0;
    zip_close(za);
    return found;
}

bool WyFile::isFileExists(const char* path) {
    if (!path || !*path) return false;
    std::string archive, entry;
    if (splitPackagePath(path, archive, entry)) return isPackageEntry(archive, entry);
    return isRegularFile(path);
}

bool WyFile::deleteFile(const char* path) {
    if (!path || !isRegularFile(path)) return false;
    return ::unlink(path) == 0;
}

bool WyFile::readAll(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path || !*path) return false;
    std::string archive, entry;
    if (splitPackagePath(path, archive, entry)) {
        if (entry.empty() || !isRegularFile(archive)) return false;
        int err = 0;
        zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
        if (!za) {
            scene2d::log("cannot open package %s", archive.c_str());
            return false;
        }
        bool ok = false;
        zip_file_t* zf = zip_fopen(za, entry.c_str(), 0);
        if (zf) {
            uint8_t chunk[16384];
            zip_int64_t n;
            ok = true;
            while ((n = zip_fread(zf, chunk, sizeof chunk)) > 0) {
                if (out.size() + static_cast<zip_uint64_t>(n) > kMaxEntryRead) {
                    scene2d::log("package entry too large: %s", path);
                    ok = false;
                    break;
                }
                out.insert(out.end(), chunk, chunk + n);
            }
            if (n < 0) ok = false;
            zip_fclose(zf);
        }
        zip_close(za);
        if (!ok) out.clear();
        return ok;
    }
    if (!isRegularFile(path)) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t chunk[16384];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}
