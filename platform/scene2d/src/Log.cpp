/*
 * Formats messages into a bounded in-memory history, echoed to stderr unless that is switched off.
 * Writers, readers and the switch take the same mutex, and readers get a copy or a yes/no answer,
 * never a reference into the history.
 */
#include "scene2d/Log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace scene2d {

namespace {
constexpr size_t kRingLines = 512;
constexpr size_t kLineBytes = 1024;

struct Ring {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool toStderr = true;
};
Ring& ring() {
    // Never freed, so logging still works while other statics are being destroyed.
    static auto* r = new Ring();
    return *r;
}
}  // namespace

void log(const char* format, ...) {
    if (!format) return;
    char buffer[kLineBytes];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminator.
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A failed format still records an empty line.
    if (n < 0) buffer[0] = '\0';
    Ring& r = ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.toStderr) fprintf(stderr, "%s\n", buffer);
    r.lines.emplace_back(buffer);
    // The 513th line pushes out the oldest.
    if (r.lines.size() > kRingLines) r.lines.pop_front();
}

std::vector<std::string> recentLogLines() {
    Ring& r = ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    return std::vector<std::string>(r.lines.begin(), r.lines.end());
}

bool logContains(const std::string& text) {
    Ring& r = ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto& line : r.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void clearLog() {
    Ring& r = ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lines.clear();
}

void setLogToStderr(bool enabled) {
    Ring& r = ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.toStderr = enabled;
}

}  // namespace scene2d
