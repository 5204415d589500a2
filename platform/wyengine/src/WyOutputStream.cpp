/*
 * Builds a binary record in memory and saves it to disk. The write methods append to data_ in call
 * order, integers big-endian and strings behind a two-byte length, so a reader has to take the
 * fields in the same order. saveToFile() leaves the buffer as it is and replaces the target
 * through a temporary file, so a failed write keeps the earlier file.
 */
#include "WyOutputStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "WyEncoding.h"
#include "WyPath.h"
#include "scene2d/Log.h"

WyOutputStream::WyOutputStream() = default;

WyOutputStream::WyOutputStream(const void* block, int size) { writeData(block, size); }

WyOutputStream::~WyOutputStream() = default;

void WyOutputStream::writeByte(uint8_t v) { data_.push_back(v); }

// The unsigned cast keeps the bit pattern: -2 becomes 0xfffe and goes out as ff fe.
void WyOutputStream::writeShort(int16_t v) { wyPutBigEndian(data_, static_cast<uint16_t>(v), 2); }
void WyOutputStream::writeInt(int32_t v) { wyPutBigEndian(data_, static_cast<uint32_t>(v), 4); }

void WyOutputStream::writeString(const char* s) { writeString(WyString(s)); }

void WyOutputStream::writeString(const WyString& s) {
    std::size_t n = wyWireStringLength(s.getData(), static_cast<std::size_t>(s.length()));
    if (n < static_cast<std::size_t>(s.length()))
        scene2d::log("record string of %d bytes cut to %u", s.length(), static_cast<unsigned>(n));
    // The prefix carries the cut length n, not s.length(); otherwise a reader would run into the
    // next field.
    wyPutBigEndian(data_, n, 2);
    data_.insert(data_.end(), s.getData(), s.getData() + n);
}

void WyOutputStream::writeData(const void* data, int size) {
    if (!data || size <= 0) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    data_.insert(data_.end(), p, p + size);
}

bool WyOutputStream::saveToFile(const char* path) const {
    std::string target = path ? path : "";
    // The file and the directory holding it (where the temporary goes) must both be inside a root.
    const WyPath* roots = WyPath::getInstance();
    // Without a slash rfind() gives npos, and npos + 1 is 0, so dir is empty and the path is
    // refused.
    const std::string dir = target.substr(0, target.rfind('/') + 1);
    if (target.empty() || target.back() == '/' || dir.empty() || !roots->isInsideWritableOrUpdate(target) ||
        !roots->isInsideWritableOrUpdate(dir)) {
        scene2d::log("saveToFile: refused path %s", target.c_str());
        return false;
    }
    // Beside the target, so the rename stays on one file system and swaps the file in one step.
    std::string temp = target + ".XXXXXX";
    int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        scene2d::log("saveToFile: cannot create a file next to %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < data_.size()) {
        ssize_t n = ::write(fd, data_.data() + done, data_.size() - done);
        // A signal before any byte was written only means trying again; a short write advances
        // done and loops.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the final name does not come to stand for data still waiting
    // to reach the disk.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        scene2d::log("saveToFile: cannot write %s: %s", target.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
    }
    return ok;
}
