/*
 * Reads whole files into memory, either plain ones or entries of zip archives addressed as
 * archive.zip#entry. Both readFile and exists split the path first and then take the archive or
 * the plain route. Archive lookups share statEntry, which opens the archive anew for each call.
 * Buffers come from new[] with a zero byte after the data, and the caller frees them with
 * delete[].
 */
#include "scene2d/FileUtils.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include "scene2d/FilePtr.h"
#include "scene2d/Log.h"

namespace scene2d {

namespace {

constexpr unsigned long kMaxFileBytes = 512ul * 1024 * 1024;

// zip_discard closes the archive without writing anything back, which suits archives that are only
// read.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// True when two entries of the archive carry one name: a lookup by name would see only one of them.
bool hasNameTwice(zip_t* z) {
    const zip_int64_t count = zip_get_num_entries(z, 0);
    std::unordered_set<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (name && !names.insert(name).second) return true;
    }
    return false;
}

// Opens the archive and finds the entry; false (no log) when either is missing. An archive holding
// one name twice is refused whole.
bool statEntry(const std::string& archive, const std::string& entry, std::unique_ptr<zip_t, ArchiveCloser>& z,
               zip_stat_t& st) {
    if (entry.empty() || entry.back() == '/') return false;  // directories are not files
    int err = 0;
    z.reset(zip_open(archive.c_str(), ZIP_RDONLY, &err));
    if (!z) return false;
    if (hasNameTwice(z.get())) {
        log("FileUtils: %s holds one entry name twice, refused", archive.c_str());
        return false;
    }
    zip_stat_init(&st);
    if (zip_stat(z.get(), entry.c_str(), 0, &st) != 0) return false;
    // Without a known size the entry counts as missing, since readArchiveEntry allocates by it. On
    // success z keeps the archive open for the caller.
    return (st.valid & ZIP_STAT_SIZE) != 0;
}

// Reads the entry to its end, so that libzip checks its CRC, and treats damage as a missing file.
unsigned char* readArchiveEntry(const std::string& path, const std::string& archive, const std::string& entry,
                                unsigned long* size) {
    std::unique_ptr<zip_t, ArchiveCloser> z;
    zip_stat_t st;
    if (!statEntry(archive, entry, z, st)) return nullptr;
    if (st.size > kMaxFileBytes) {
        log("FileUtils: entry too large: %s", path.c_str());
        return nullptr;
    }
    zip_file_t* f = zip_fopen(z.get(), entry.c_str(), 0);
    if (!f) {
        log("FileUtils: cannot open entry: %s", path.c_str());
        return nullptr;
    }
    const auto n = static_cast<unsigned long>(st.size);
    // The extra byte holds the closing zero and is not counted in the reported size.
    std::unique_ptr<unsigned char[]> data(new unsigned char[n + 1]);
    unsigned long got = 0;
    std::string why;
    // For a size of 10 the loop fills ten bytes and then asks for one more into extra: 0 means a
    // proper end, 1 means the entry is too long. A size of 0 goes straight to that last check.
    for (;;) {
        unsigned char extra;
        unsigned char* to = got < n ? data.get() + got : &extra;  // one byte past the size must meet the end
        const zip_int64_t r = zip_fread(f, to, got < n ? n - got : 1);
        if (r < 0) {
            why = zip_error_strerror(zip_file_get_error(f));
            break;
        }
        if (r == 0) {
            if (got != n) why = "shorter than its size";
            break;
        }
        if (got >= n) {
            why = "longer than its size";
            break;
        }
        got += static_cast<unsigned long>(r);
    }
    const int closed = zip_fclose(f);
    // An earlier reason is kept, so the log names the first thing that went wrong.
    if (why.empty() && closed != 0) why = zip_error_strerror(zip_get_error(z.get()));
    if (!why.empty()) {
        log("FileUtils: entry %s of %s is damaged (%s)", entry.c_str(), archive.c_str(), why.c_str());
        return nullptr;
    }
    data[n] = 0;
    if (size) *size = n;
    return data.release();
}

// The error_code form does not throw for a path that cannot be examined; the answer is then false.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

unsigned char* readPlainFile(const std::string& path, unsigned long* size) {
    // Opening a directory for reading can succeed on some systems, so the kind of file is checked
    // first.
    if (!isRegularFile(path)) return nullptr;
    const FilePtr file = openFile(path, "rb");
    FILE* fp = file.get();
    if (!fp) return nullptr;
    if (fseek(fp, 0, SEEK_END) != 0) return nullptr;
    long len = ftell(fp);
    if (len < 0 || static_cast<unsigned long>(len) > kMaxFileBytes) {
        log("FileUtils: cannot read (size): %s", path.c_str());
        return nullptr;
    }
    rewind(fp);
    const auto n = static_cast<unsigned long>(len);
    auto* data = new unsigned char[n + 1];
    // An empty file skips the read and still returns a buffer, holding only the zero byte, so null
    // always means failure.
    if (n > 0 && fread(data, 1, n, fp) != n) {
        log("FileUtils: cannot read: %s", path.c_str());
        delete[] data;
        return nullptr;
    }
    data[n] = 0;
    if (size) *size = n;
    return data;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static auto* instance = new FileUtils();
    return instance;
}

// The first marker decides. In "data/a.zip#img/b.png" it is found at 6, so the archive is the
// first 10 characters, "data/a.zip", and the entry is "img/b.png". Both outputs are written even
// when an empty half makes the result false.
bool FileUtils::splitArchivePath(const std::string& path, std::string& archive, std::string& entry) {
    static const std::string marker = ".zip#";
    size_t at = path.find(marker);
    if (at == std::string::npos) return false;
    archive = path.substr(0, at + 4);
    entry = path.substr(at + marker.size());
    return !entry.empty() && at > 0;
}

unsigned char* FileUtils::readFile(const std::string& path, const char* mode, unsigned long* size) {
    // Cleared first, so that each failure below leaves a size of 0.
    if (size) *size = 0;
    if (mode && std::strchr(mode, 'w')) {
        log("FileUtils::readFile: mode \"%s\" refused", mode);
        return nullptr;
    }
    if (path.empty()) return nullptr;
    std::string archive, entry;
    if (splitArchivePath(path, archive, entry)) return readArchiveEntry(path, archive, entry, size);
    // Such a path is refused here and not tried as a plain file name.
    if (path.find(".zip#") != std::string::npos) return nullptr;  // empty entry or archive name
    return readPlainFile(path, size);
}

// On failure out keeps its old content. The length is passed on, so zero bytes inside the data
// survive.
bool FileUtils::readFile(const std::string& path, std::string& out) {
    unsigned long n = 0;
    unsigned char* data = readFile(path, "rb", &n);
    if (!data) return false;
    out.assign(reinterpret_cast<const char*>(data), n);
    delete[] data;
    return true;
}

// Looks up an archive entry without reading its data, so a damaged entry exists here and yet fails
// in readFile.
bool FileUtils::exists(const std::string& path) {
    if (path.empty()) return false;
    std::string archive, entry;
    if (splitArchivePath(path, archive, entry)) {
        std::unique_ptr<zip_t, ArchiveCloser> z;
        zip_stat_t st;
        return statEntry(archive, entry, z, st);
    }
    if (path.find(".zip#") != std::string::npos) return false;
    return isRegularFile(path);
}

}  // namespace scene2d
