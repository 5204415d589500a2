/*
 * Hands out a fixed-size random key for each name, creating it on first request and returning the
 * same one afterwards. Keys live either in files under a ".keys" directory inside the writable
 * directory, or in a process-wide map when memory mode is on. The directory must be set before
 * file mode can work. File access checks type, size and permissions, and new files are put in
 * place by a rename.
 */
#include "host/KeyStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "scene2d/Log.h"

namespace host {

namespace {

constexpr mode_t kDirectoryMode = 0700;
constexpr mode_t kFileMode = 0600;

struct State {
    std::string directory;
    bool inMemory = false;
    std::map<std::string, std::array<uint8_t, KeyStore::kKeySize>> memory;
};

State& state() {
    static State* s = new State();
    return *s;
}

bool sodiumReady() {
    // sodium_init returns 0 the first time and 1 if the library was already started; a negative
    // value is failure. The static runs it once, so a failure lasts for the whole process.
    static const bool ready = sodium_init() >= 0;
    if (!ready) scene2d::log("[keystore] libsodium cannot start");
    return ready;
}

// Key names are joined to a directory: plain names only.
bool isSafeKeyName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    // Refuses ".." anywhere, so "a..b" is turned down too.
    return name.find("..") == std::string::npos;
}

bool ensureDirectory(const std::string& dir) {
    // An existing entry is accepted here and examined below. mkdir makes one level, so the
    // writable directory itself must already exist.
    if (mkdir(dir.c_str(), kDirectoryMode) != 0 && errno != EEXIST) {
        scene2d::log("[keystore] cannot make %s: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st;
    // lstat does not follow links, so a symbolic link in place of the directory is refused.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        scene2d::log("[keystore] %s is not a directory", dir.c_str());
        return false;
    }
    if ((st.st_mode & 07777) != kDirectoryMode && chmod(dir.c_str(), kDirectoryMode) != 0) {
        scene2d::log("[keystore] cannot restrict %s: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool readAll(int fd, uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        // A read may return fewer bytes than asked, hence the loop; end of file before size bytes
        // counts as failure.
        ssize_t n = read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// 1: read, 0: no file, -1: failure (logged).
int readKey(const std::string& path, uint8_t key[KeyStore::kKeySize]) {
    // O_NOFOLLOW makes the open fail on a symbolic link. The later checks use the descriptor, so
    // they concern the very file that is read.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        scene2d::log("[keystore] cannot open %s: %s", path.c_str(), std::strerror(errno));
        return -1;
    }
    struct stat st;
    int result = -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        scene2d::log("[keystore] %s is not a regular file", path.c_str());
    } else if (st.st_size != off_t(KeyStore::kKeySize)) {
        scene2d::log("[keystore] %s has the wrong size (%lld bytes)", path.c_str(), (long long)st.st_size);
    } else if ((st.st_mode & 07777) != kFileMode && fchmod(fd, kFileMode) != 0) {
        scene2d::log("[keystore] cannot restrict %s: %s", path.c_str(), std::strerror(errno));
    } else if (!readAll(fd, key, KeyStore::kKeySize)) {
        scene2d::log("[keystore] cannot read %s", path.c_str());
    } else {
        if ((st.st_mode & 07777) != kFileMode)
            scene2d::log("[keystore] %s was open to others; set to 0600", path.c_str());
        result = 1;
    }
    close(fd);
    return result;
}

// Written to a temporary file in the same directory, then renamed into place.
bool writeKey(const std::string& path, const uint8_t key[KeyStore::kKeySize]) {
    const std::string temp = path + ".tmp";
    // Clears a temporary file left by an interrupted run, which would otherwise make the O_EXCL
    // open fail.
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        scene2d::log("[keystore] cannot create %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    // fchmod sets the exact mode whatever the umask took away. The fsync comes before the rename
    // so that the final name does not refer to contents still unwritten.
    bool ok = fchmod(fd, kFileMode) == 0 && writeAll(fd, key, KeyStore::kKeySize) && fsync(fd) == 0;
    // close stands first in the expression so that it runs even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        scene2d::log("[keystore] cannot store %s: %s", path.c_str(), std::strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

void KeyStore::setWritableDirectory(const std::string& directory) {
    std::string dir = directory;
    // The slash lets names be appended directly: "/data" leads to "/data/.keys/name.key". An empty
    // directory stays empty and counts as not set.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    state().directory = dir;
}

const std::string& KeyStore::getWritableDirectory() { return state().directory; }

// Fills key and returns true, or returns false when the name is refused, libsodium fails or
// storage fails.
bool KeyStore::getOrCreateKey(const std::string& name, uint8_t key[kKeySize]) {
    if (!isSafeKeyName(name)) {
        scene2d::log("[keystore] refused key name");
        return false;
    }
    if (!sodiumReady()) return false;
    State& s = state();
    if (s.inMemory) {
        auto it = s.memory.find(name);
        if (it == s.memory.end()) {
            std::array<uint8_t, kKeySize> fresh;
            randombytes_buf(fresh.data(), fresh.size());
            it = s.memory.emplace(name, fresh).first;
        }
        std::memcpy(key, it->second.data(), kKeySize);
        return true;
    }
    if (s.directory.empty()) {
        scene2d::log("[keystore] no writable directory");
        return false;
    }
    const std::string dir = s.directory + ".keys";
    if (!ensureDirectory(dir)) return false;
    const std::string path = dir + "/" + name + ".key";
    int found = readKey(path, key);
    // Only a missing file (0) goes on to create a key. A failure (-1) stops here, so an existing
    // file that cannot be used is not overwritten by a new key.
    if (found != 0) return found > 0;
    uint8_t fresh[kKeySize];
    randombytes_buf(fresh, kKeySize);
    // The caller gets the new key only after it is stored, so no key is handed out that a later
    // run could not find. The local copy is wiped on both paths.
    if (!writeKey(path, fresh)) {
        sodium_memzero(fresh, kKeySize);
        return false;
    }
    std::memcpy(key, fresh, kKeySize);
    sodium_memzero(fresh, kKeySize);
    return true;
}

void KeyStore::setInMemory(bool inMemory) {
    State& s = state();
    s.inMemory = inMemory;
    // Clears the map even if the mode does not change, so names asked for again in memory mode get
    // new keys.
    s.memory.clear();
}

bool KeyStore::isInMemory() { return state().inMemory; }

}  // namespace host
