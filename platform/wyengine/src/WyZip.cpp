#include "WyZip.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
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

uint64_t le(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool readAt(FILE* f, uint64_t offset, uint8_t* out, size_t n) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// libzip shows a NUL in an entry name as a space, so the raw central directory is read to find it.
bool rawNamesHaveNoNul(const std::string& archive) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(archive.c_str(), "rb"), &std::fclose);
    FILE* f = file.get();
    if (!f || fseeko(f, 0, SEEK_END) != 0) return false;
    const uint64_t size = static_cast<uint64_t>(ftello(f));
    const size_t tailLen = static_cast<size_t>(std::min<uint64_t>(size, 22 + 65535));
    std::vector<uint8_t> tail(tailLen);
    if (tailLen < 22 || !readAt(f, size - tailLen, tail.data(), tailLen)) return false;
    size_t eocd = tailLen - 22;
    while (std::memcmp(&tail[eocd], "PK\x05\x06", 4) != 0) {
        if (eocd == 0) return false;
        --eocd;
    }
    const uint8_t* e = &tail[eocd];
    uint64_t count = le(e + 10, 2), cdSize = le(e + 12, 4), cdOffset = le(e + 16, 4);
    if (count == 0xffff || cdSize == 0xffffffff || cdOffset == 0xffffffff) {
        uint8_t rec[56];
        if (eocd < 20 || std::memcmp(e - 20, "PK\x06\x07", 4) != 0) return false;
        if (!readAt(f, le(e - 20 + 8, 8), rec, sizeof rec) || std::memcmp(rec, "PK\x06\x06", 4) != 0) return false;
        count = le(rec + 32, 8);
        cdSize = le(rec + 40, 8);
        cdOffset = le(rec + 48, 8);
    }
    if (cdSize > 16 * 1024 * 1024 || cdOffset > size || cdSize > size - cdOffset) return false;
    std::vector<uint8_t> cd(static_cast<size_t>(cdSize));
    if (cdSize && !readAt(f, cdOffset, cd.data(), cd.size())) return false;
    size_t pos = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (cd.size() - pos < 46 || std::memcmp(&cd[pos], "PK\x01\x02", 4) != 0) return false;
        const size_t n = le(&cd[pos + 28], 2), m = le(&cd[pos + 30], 2), k = le(&cd[pos + 32], 2);
        if (cd.size() - pos - 46 < n + m + k) return false;
        if (std::memchr(&cd[pos + 46], 0, n)) return false;
        pos += 46 + n + m + k;
    }
    return true;
}

// Reads the directory and refuses the whole archive when one entry is unsafe or the limits are passed.
bool checkEntries(zip_t* za, const std::string& archive, std::vector<Entry>& out) {
    zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || count > WyZip::kMaxEntries) {
        scene2d::log("unzip %s: %lld entries refused", archive.c_str(), static_cast<long long>(count));
        return false;
    }
    if (!rawNamesHaveNoNul(archive)) {
        scene2d::log("unzip %s: unreadable directory or NUL in an entry name", archive.c_str());
        return false;
    }
    unsigned long long total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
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
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                scene2d::log("unzip %s: link or special entry refused", archive.c_str());
                return false;
            }
        }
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

// Writes one entry under a temporary name and renames it into place.
bool writeEntry(zip_t* za, const Entry& e, const fs::path& target) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return false;
    const fs::path temp = target.string() + ".unzip-part";
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) return false;
    scene2d::FilePtr out = scene2d::openFile(temp.string(), "wb");
    if (!out) {
        zip_fclose(zf);
        return false;
    }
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
        if (written > e.size ||
            std::fwrite(buf.data(), 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n)) {
            ok = false;
            break;
        }
    }
    if (zip_fclose(zf) != 0) ok = false;
    if (!scene2d::closeFile(out)) ok = false;
    if (ok && written != e.size) ok = false;
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

struct ZipJob {
    std::string archive, directory;
    int generation = 0;
};

}  // namespace

struct WyZip::Shared : WyJobThread<WyZip::Shared, WyZip, WyZipDelegate, ZipJob> {
    using Job = ZipJob;

    void work(const std::shared_ptr<Shared>& self, const Job& job) { unpack(job, self); }

    void unpack(const Job& job, const std::shared_ptr<Shared>& self) {
        const int gen = job.generation;
        if (stale(gen)) return;
        const std::string archive = job.archive;
        post(self, gen, [archive](WyZip* z, WyZipDelegate* d) { d->onZipUncompressBegin(z, archive.c_str()); });
        auto fail = [&] {
            post(self, gen, [archive](WyZip* z, WyZipDelegate* d) { d->onZipUncompressError(z, archive.c_str()); });
        };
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
        const fs::path dir(job.directory);
        const size_t total = entries.size();
        for (size_t i = 0; i < total; ++i) {
            if (stale(gen)) {
                zip_discard(za);
                return;
            }
            const Entry& e = entries[i];
            const fs::path target = dir / e.name;
            std::error_code ec;
            bool ok = e.directory ? (fs::create_directories(target, ec), !ec || fs::is_directory(target))
                                  : writeEntry(za, e, target);
            if (!ok) {
                scene2d::log("unzip %s: entry %zu cannot be written", archive.c_str(), i);
                zip_discard(za);
                return fail();
            }
            const int percent = static_cast<int>((i + 1) * 100 / total);
            const std::string name = e.name;
            post(self, gen,
                 [name, percent](WyZip* z, WyZipDelegate* d) { d->onZipUncompressing(z, name.c_str(), percent); });
        }
        zip_discard(za);
        post(self, gen, [archive](WyZip* z, WyZipDelegate* d) { d->onZipUncompressCompleted(z, archive.c_str()); });
    }
};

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
    shared_->enqueue({archive, directory, shared_->generation.load()});
}

void WyZip::stopUncompress() { shared_->cancel(); }

bool WyZip::isUncompressing() const { return shared_->busy(); }
