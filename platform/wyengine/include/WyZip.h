// Unpacks a zip archive into a directory on a worker thread, whole or not at all: every entry is
// checked before anything is written (an archive naming one path twice is refused), written into a
// staging directory inside the target and moved into place at the end; no link inside the target
// is followed. The delegate hears about it on the engine thread.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class WyZip;

class WyZipDelegate {
public:
    virtual ~WyZipDelegate() = default;
    virtual void onZipUncompressBegin(WyZip* /*zip*/, const char* /*archive*/) {}
    // After each entry: entries done x 100 / entries.
    virtual void onZipUncompressing(WyZip* /*zip*/, const char* /*entryName*/, int /*percent*/) {}
    virtual void onZipUncompressCompleted(WyZip* /*zip*/, const char* /*archive*/) {}
    virtual void onZipUncompressError(WyZip* /*zip*/, const char* /*archive*/) {}
};

class WyZip {
public:
    WyZip();
    ~WyZip();  // stops; no callback follows
    WyZip(const WyZip&) = delete;
    WyZip& operator=(const WyZip&) = delete;

    void setDelegate(WyZipDelegate* delegate) { delegate_ = delegate; }  // not retained
    WyZipDelegate* getDelegate() const { return delegate_; }

    // Queues the archive; archives are unpacked one at a time in order. A failure or a stop leaves the
    // directory as it was.
    void uncompressFile(const char* archive, const char* directory);
    // Stops after the current entry and drops queued archives; no callback follows.
    void stopUncompress();
    bool isUncompressing() const;

    // Limits of one archive.
    static constexpr int kMaxEntries = 10000;
    static constexpr unsigned long long kMaxTotalBytes = 512ULL * 1024 * 1024;

    // True when a zip entry name stays inside the target directory (no "..", leading '/', drive
    // letter, backslash or control byte).
    static bool isSafeEntryName(const std::string& name);
    // The entry names of an archive held in memory, read from its central directory as the unpack
    // reads them; false (and no names) when the directory is unreadable, an entry name is unsafe,
    // two names unpack to one path or the end record declares more than kMaxEntries.
    static bool readEntryNames(const void* archive, size_t size, std::vector<std::string>& names);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    WyZipDelegate* delegate_ = nullptr;
};
