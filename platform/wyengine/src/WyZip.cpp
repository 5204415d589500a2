/*
 * Unpacks a zip archive into a directory on a job thread and reports progress to a delegate. The
 * raw central directory is walked first, then libzip opens the archive and each entry is checked
 * for name, type and size before anything is written. Entries go into a staging directory inside
 * the target, and a trial pass looks for conflicts before the real one renames them into place.
 * Each job carries a generation number, and a stale job stops without an error callback. The same
 * directory walk also lists the names of an archive held in memory.
 */
#include "WyZip.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "WyJobThread.h"
#include "scene2d/FilePtr.h"
#include "scene2d/Log.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    zip_uint64_t index = 0;
    std::string name;
    zip_uint64_t size = 0;
    bool directory = false;
};

// Little-endian read of up to eight bytes, last byte first: the bytes 34 12 give 0x12, then 0x12
// << 8 | 0x34 = 0x1234.
uint64_t le(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool readAt(FILE* f, uint64_t offset, uint8_t* out, size_t n) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

enum class Walk { ok, unreadable, tooMany, refused };

// Walks the central directory of an archive of `size` bytes, read through `readAt(offset, out, n)`,
// handing each entry's raw name bytes to `onName`. The entry count of the end record is checked
// against `maxEntries` before the directory itself is read.
template <class ReadAt, class OnName>
Walk walkCentralDirectory(uint64_t size, ReadAt readAt, uint64_t maxEntries, OnName onName) {
    // The end record is 22 bytes plus a comment of up to 65535 bytes, so it must start within this
    // tail.
    const size_t tailLen = static_cast<size_t>(std::min<uint64_t>(size, 22 + 65535));
    std::vector<uint8_t> tail(tailLen);
    if (tailLen < 22 || !readAt(size - tailLen, tail.data(), tailLen)) return Walk::unreadable;
    // Searches backwards from the last position where a whole record fits, so the signature
    // nearest the end of the archive wins.
    size_t eocd = tailLen - 22;
    while (std::memcmp(&tail[eocd], "PK\x05\x06", 4) != 0) {
        if (eocd == 0) return Walk::unreadable;
        --eocd;
    }
    const uint8_t* e = &tail[eocd];
    uint64_t count = le(e + 10, 2), cdSize = le(e + 12, 4), cdOffset = le(e + 16, 4);
    const bool zip64 = eocd >= 20 && std::memcmp(e - 20, "PK\x06\x07", 4) == 0;
    // A field with all bits set means the real value is in the zip64 record, found through the
    // 20-byte locator just before the end record. Without a locator, a count of 65535 is still
    // judged against the limit.
    if (count == 0xffff || cdSize == 0xffffffff || cdOffset == 0xffffffff) {
        uint8_t rec[56];
        if (!zip64) return count > maxEntries ? Walk::tooMany : Walk::unreadable;
        if (!readAt(le(e - 20 + 8, 8), rec, sizeof rec) || std::memcmp(rec, "PK\x06\x06", 4) != 0)
            return Walk::unreadable;
        count = le(rec + 32, 8);
        cdSize = le(rec + 40, 8);
        cdOffset = le(rec + 48, 8);
    }
    if (count > maxEntries) return Walk::tooMany;
    // The offset is compared with the size first, so that size - cdOffset cannot wrap. The 16 MB
    // cap bounds the allocation below.
    if (cdSize > 16 * 1024 * 1024 || cdOffset > size || cdSize > size - cdOffset) return Walk::unreadable;
    std::vector<uint8_t> cd(static_cast<size_t>(cdSize));
    if (cdSize && !readAt(cdOffset, cd.data(), cd.size())) return Walk::unreadable;
    size_t pos = 0;
    for (uint64_t i = 0; i < count; ++i) {
        // pos never passes cd.size(), because the check below covers the variable parts before pos
        // moves on. The unsigned subtraction therefore cannot wrap.
        if (cd.size() - pos < 46 || std::memcmp(&cd[pos], "PK\x01\x02", 4) != 0) return Walk::unreadable;
        const size_t n = le(&cd[pos + 28], 2), m = le(&cd[pos + 30], 2), k = le(&cd[pos + 32], 2);
        if (cd.size() - pos - 46 < n + m + k) return Walk::unreadable;
        if (!onName(reinterpret_cast<const char*>(&cd[pos + 46]), n)) return Walk::refused;
        pos += 46 + n + m + k;
    }
    return Walk::ok;
}

// The path components of an entry name ("" and "." dropped).
std::vector<std::string> components(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    // "a//./b" yields "a" and "b". When the last part is reached, start becomes size + 1 and ends
    // the loop.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string part = name.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    return parts;
}

// The path an entry name unpacks to: names with one key write one path.
std::string pathKey(const std::string& name) {
    std::string key;
    for (const std::string& part : components(name)) key += part + '/';
    // A trailing slash survives only where the name had one: "a//b" and "a/./b" both give "a/b",
    // while "a/b/" keeps its slash.
    if (!key.empty() && (name.empty() || name.back() != '/')) key.pop_back();
    return key;
}

// Reads the raw central directory before libzip does: the declared entry count is checked first,
// so an archive declaring too many entries is refused before its directory is parsed; then every
// name is checked for a NUL, which libzip would show as a space.
bool checkRawDirectory(const std::string& archive) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(archive.c_str(), "rb"), &std::fclose);
    FILE* f = file.get();
    if (!f || fseeko(f, 0, SEEK_END) != 0) {
        scene2d::log("unzip %s: cannot open", archive.c_str());
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(ftello(f));
    // The names are not terminated inside the directory buffer, so the NUL search goes by length.
    const Walk walk = walkCentralDirectory(
        size, [f](uint64_t offset, uint8_t* out, size_t n) { return readAt(f, offset, out, n); },
        static_cast<uint64_t>(WyZip::kMaxEntries), [](const char* name, size_t n) { return !std::memchr(name, 0, n); });
    switch (walk) {
        case Walk::ok:
            return true;
        case Walk::tooMany:
            scene2d::log("unzip %s: more than %d entries declared, refused", archive.c_str(), WyZip::kMaxEntries);
            return false;
        case Walk::unreadable:
            scene2d::log("unzip %s: unreadable directory", archive.c_str());
            return false;
        case Walk::refused:
            scene2d::log("unzip %s: NUL in an entry name", archive.c_str());
            return false;
    }
    return false;
}

// Reads the directory and refuses the whole archive when one entry is unsafe or the limits are passed.
bool checkEntries(zip_t* za, const std::string& archive, std::vector<Entry>& out) {
    zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || count > WyZip::kMaxEntries) {
        scene2d::log("unzip %s: %lld entries refused", archive.c_str(), static_cast<long long>(count));
        return false;
    }
    std::unordered_set<std::string> paths;
    unsigned long long total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The raw flag returns the name bytes as stored, without libzip's conversion to UTF-8. An
        // entry with no known name or size is refused.
        if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            scene2d::log("unzip %s: unreadable entry %lld", archive.c_str(), static_cast<long long>(i));
            return false;
        }
        Entry e;
        e.index = static_cast<zip_uint64_t>(i);
        e.name = st.name;
        e.size = st.size;
        if (!WyZip::isSafeEntryName(e.name)) {
            scene2d::log("unzip %s: unsafe entry name refused", archive.c_str());
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            scene2d::log("unzip %s: encrypted entry refused", archive.c_str());
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, e.index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // The upper 16 bits hold the Unix mode. A symbolic link with attributes 0xA1FF0000
            // gives 0xA1FF, and masking leaves 0xA000, which is S_IFLNK. A mode without type bits
            // passes.
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                scene2d::log("unzip %s: link or special entry refused", archive.c_str());
                return false;
            }
        }
        // Compared by unpacked path, not by spelling, so "a/b" and "a//b" count as the same name.
        if (!paths.insert(pathKey(e.name)).second) {
            scene2d::log("unzip %s: one name twice refused", archive.c_str());
            return false;
        }
        // back() needs a name that is not empty, which isSafeEntryName has already ensured.
        e.directory = e.name.back() == '/';
        if (e.directory && e.size != 0) {
            scene2d::log("unzip %s: directory entry with data refused", archive.c_str());
            return false;
        }
        total += e.size;
        if (total > WyZip::kMaxTotalBytes) {
            scene2d::log("unzip %s: content over %llu bytes refused", archive.c_str(), WyZip::kMaxTotalBytes);
            return false;
        }
        out.push_back(std::move(e));
    }
    return true;
}

// A directory or file descriptor closed when it goes.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    // Swapping hands the old descriptor to the temporary, which closes it at the end of the
    // statement. That lets writeEntry assign to parent from a call that still uses the old parent.
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens a directory below `parent` without following a link, creating it first when asked.
UniqueFd openDirAt(int parent, const std::string& name, bool create) {
    // An existing name is accepted here, and the openat below then fails if it is a link or
    // anything but a directory.
    if (create && ::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return UniqueFd();
    return UniqueFd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Writes one entry below the staging directory; a name met twice fails (the file exists already).
bool writeEntry(zip_t* za, const Entry& e, int staging) {
    std::vector<std::string> parts = components(e.name);
    // A name such as "./" has no parts left. As a directory it needs no work; as a file it has
    // nowhere to go.
    if (parts.empty()) return e.directory;
    // "a/b/c.txt" opens two directories and leaves c.txt as the file, while "a/b/" opens both
    // parts.
    const size_t dirs = e.directory ? parts.size() : parts.size() - 1;
    // Works on a duplicate, because UniqueFd closes what it holds and the staging descriptor must
    // last for the next entry.
    UniqueFd parent(::dup(staging));
    for (size_t i = 0; i < dirs && parent.ok(); ++i) parent = openDirAt(parent.get(), parts[i], true);
    if (!parent.ok()) return false;
    if (e.directory) return true;
    const int fd =
        ::openat(parent.get(), parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    scene2d::FilePtr out(::fdopen(fd, "wb"));
    if (!out) {
        ::close(fd);
        return false;
    }
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) return false;
    std::vector<char> buf(256 * 1024);
    zip_uint64_t written = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
        if (n < 0) {
            ok = false;  // corrupt data or a bad checksum
            break;
        }
        if (n == 0) break;
        written += static_cast<zip_uint64_t>(n);
        // Stops as soon as the content exceeds its declared size, before the excess is written.
        // The final comparison catches content that falls short.
        if (written > e.size ||
            std::fwrite(buf.data(), 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n)) {
            ok = false;
            break;
        }
    }
    if (zip_fclose(zf) != 0) ok = false;
    // Buffered data may reach the disk only at the close, so a failed close fails the entry.
    if (!scene2d::closeFile(out)) ok = false;
    return ok && written == e.size;
}

// The names in a directory, but "." and "..".
bool listDir(int dir, std::vector<std::string>& names) {
    // closedir also closes the descriptor it was given, so the stream gets a duplicate and the
    // caller keeps its own. All names are collected before the caller starts renaming entries in
    // the same directory.
    DIR* d = ::fdopendir(::dup(dir));
    if (!d) return false;
    ::rewinddir(d);  // the duplicate shares the offset of an earlier listing
    while (dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    ::closedir(d);
    return true;
}

// Puts the staged paths in the target (new directories whole, files over the old ones) or, with
// `move` off, only checks that they fit: nothing in the way is a link or a file where a directory
// goes, or a directory where a file goes.
bool placeStaged(int staged, int target, bool move) {
    std::vector<std::string> names;
    if (!listDir(staged, names)) return false;
    for (const std::string& name : names) {
        struct stat s, t;
        if (::fstatat(staged, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return false;
        // Links are not followed, so a link in the target counts as something other than a
        // directory. It blocks a staged directory, but a staged file replaces the link itself.
        const bool exists = ::fstatat(target, name.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0;
        // errno still belongs to the lookup just above. Only a missing name counts as free; other
        // errors end the pass.
        if (!exists && errno != ENOENT) return false;
        if (exists && S_ISDIR(s.st_mode) != S_ISDIR(t.st_mode)) return false;
        // A staged directory with no counterpart moves whole in one rename. Two directories of one
        // name are merged by the recursion below.
        if (!exists || !S_ISDIR(s.st_mode)) {
            if (move && ::renameat(staged, name.c_str(), target, name.c_str()) != 0) return false;
            continue;
        }
        UniqueFd from = openDirAt(staged, name, false), to = openDirAt(target, name, false);
        if (!from.ok() || !to.ok() || !placeStaged(from.get(), to.get(), move)) return false;
    }
    return true;
}

// A staging directory inside the target, removed with what is left in it when it goes.
class Staging {
public:
    // path_ is set even when the open fails, so the destructor still removes the directory.
    // Callers have to test fd() for a negative value.
    explicit Staging(const fs::path& dir) {
        std::string pattern = (dir / ".unzip-staging.XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
            fd_ = UniqueFd(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
    }
    ~Staging() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    int fd() const { return fd_.get(); }

private:
    std::string path_;
    UniqueFd fd_;
};

struct ZipJob {
    std::string archive, directory;
    int generation = 0;
};

}  // namespace

struct WyZip::Shared : WyJobThread<WyZip::Shared, WyZip, WyZipDelegate, ZipJob> {
    using Job = ZipJob;

    void work(const std::shared_ptr<Shared>& self, const Job& job) { unpack(job, self); }

    // After the begin callback a job ends in one of three ways: an error callback, a completion
    // callback, or silence when it has gone stale. Callbacks capture strings by value and so do
    // not depend on this frame.
    void unpack(const Job& job, const std::shared_ptr<Shared>& self) {
        const int gen = job.generation;
        if (stale(gen)) return;
        const std::string archive = job.archive;
        post(self, gen, [archive](WyZip* z, WyZipDelegate* d) { d->onZipUncompressBegin(z, archive.c_str()); });
        auto fail = [&] {
            post(self, gen, [archive](WyZip* z, WyZipDelegate* d) { d->onZipUncompressError(z, archive.c_str()); });
        };
        if (!checkRawDirectory(archive)) return fail();
        int err = 0;
        zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
        if (!za) {
            scene2d::log("unzip %s: cannot open (libzip error %d)", archive.c_str(), err);
            return fail();
        }
        std::vector<Entry> entries;
        if (!checkEntries(za, archive, entries)) {
            zip_discard(za);
            return fail();
        }
        // Everything goes into a staging directory inside the target first and is moved into place
        // only when every entry is out: a failure or a stop leaves the target as it was.
        const fs::path dir(job.directory);
        std::error_code ec;
        // A failure here is not tested directly; it shows when the directory cannot be opened
        // below.
        const bool created = fs::create_directories(dir, ec);
        UniqueFd target(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        auto staging = std::make_unique<Staging>(dir);
        auto abandon = [&] {
            zip_discard(za);
            staging.reset();
            // fs::remove deletes a directory only when it is empty, so the staging directory
            // inside it has to go first.
            if (created) fs::remove(dir, ec);
        };
        if (!target.ok() || staging->fd() < 0) {
            scene2d::log("unzip %s: cannot stage in %s", archive.c_str(), job.directory.c_str());
            abandon();
            return fail();
        }
        const size_t total = entries.size();
        for (size_t i = 0; i < total; ++i) {
            if (stale(gen)) return abandon();
            const Entry& e = entries[i];
            if (!writeEntry(za, e, staging->fd())) {
                scene2d::log("unzip %s: entry %zu cannot be written", archive.c_str(), i);
                abandon();
                return fail();
            }
            // Counts entries, not bytes: three entries report 33, 66 and 100. With no entries the
            // loop is skipped, so there is no division by zero.
            const int percent = static_cast<int>((i + 1) * 100 / total);
            const std::string name = e.name;
            post(self, gen,
                 [name, percent](WyZip* z, WyZipDelegate* d) { d->onZipUncompressing(z, name.c_str(), percent); });
        }
        // The last point where a stop takes effect. Once the placing starts it is not interrupted.
        if (stale(gen)) return abandon();
        // The trial pass renames nothing, so a conflict anywhere in the tree is found while the
        // target's own files are still untouched.
        if (!placeStaged(staging->fd(), target.get(), false)) {
            scene2d::log("unzip %s: a link, file or directory in %s is in the way", archive.c_str(),
                         job.directory.c_str());
            abandon();
            return fail();
        }
        if (!placeStaged(staging->fd(), target.get(), true)) {
            scene2d::log("unzip %s: moving into %s failed part way", archive.c_str(), job.directory.c_str());
            abandon();
            return fail();
        }
        // Merged directories leave their emptied staged copies behind, and this removes them
        // before completion is reported.
        staging.reset();
        zip_discard(za);
        post(self, gen, [archive](WyZip* z, WyZipDelegate* d) { d->onZipUncompressCompleted(z, archive.c_str()); });
    }
};

// Refuses absolute paths, drive prefixes such as "C:", backslashes, control bytes and any ".."
// component. Only whole components count: "a..b" passes, while "a/../b" fails at its second part.
// Empty and "." parts pass here and are dropped by components().
bool WyZip::isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (c == '\\' || c < 0x20) return false;  // backslash, NUL and control bytes
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// Accepts names by the same rules as unpacking, with unsafe or repeated paths refused. On failure
// the list is empty, even if some names had already been read.
bool WyZip::readEntryNames(const void* archive, size_t size, std::vector<std::string>& names) {
    names.clear();
    const auto* bytes = static_cast<const uint8_t*>(archive);
    auto readAt = [bytes, size](uint64_t offset, uint8_t* out, size_t n) {
        // Checked in this order so that size - offset cannot wrap.
        if (offset > size || n > size - offset) return false;
        std::memcpy(out, bytes + offset, n);
        return true;
    };
    std::unordered_set<std::string> paths;
    auto onName = [&names, &paths](const char* name, size_t n) {
        std::string entry(name, n);
        if (!isSafeEntryName(entry) || !paths.insert(pathKey(entry)).second) return false;
        names.push_back(std::move(entry));
        return true;
    };
    if (bytes && walkCentralDirectory(size, readAt, static_cast<uint64_t>(kMaxEntries), onName) == Walk::ok)
        return true;
    names.clear();
    return false;
}

WyZip::WyZip() : shared_(std::make_shared<Shared>()) { Shared::start(this, shared_); }

WyZip::~WyZip() {
    stopUncompress();
    shared_->shutdown();
}

void WyZip::uncompressFile(const char* archive, const char* directory) {
    if (!archive || !*archive || !directory || !*directory) {
        scene2d::log("uncompressFile: no archive or directory");
        return;
    }
    // The job copies both strings and takes the generation current at this call, which unpack()
    // later tests with stale().
    shared_->enqueue({archive, directory, shared_->generation.load()});
}

void WyZip::stopUncompress() { shared_->cancel(); }

bool WyZip::isUncompressing() const { return shared_->busy(); }
