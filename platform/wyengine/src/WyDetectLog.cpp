/*
 * Writes an indented trace to a file and, while recording is on, keeps the latest lines in memory.
 * A WyDetectLogObject brackets a scope: its constructor logs a line and deepens the indent, its
 * destructor takes the indent back. One mutex guards the file, the depth and the recorded lines.
 * Until start() has opened the file, lines can reach only the recorder.
 */
#include "WyDetectLog.h"

#include <string>

#include "WyPath.h"
#include "scene2d/Log.h"

WyDetectLog* WyDetectLog::getInstance() {
    static WyDetectLog* instance = new WyDetectLog();
    return instance;
}

void WyDetectLog::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second call leaves the open file alone. After a failed open, file_ is still null, so a
    // later call tries again.
    if (file_) return;
    std::string dir = WyPath::getInstance()->getWritableDirectory();
    if (dir.empty()) {
        scene2d::log("trace log: no writable directory");
        return;
    }
    path_ = dir + "trace.log";
    file_ = scene2d::openFile(path_, "ab");
    if (!file_) scene2d::log("trace log: cannot open %s", path_.c_str());
}

// The caller must hold mutex_. Each level indents by two spaces, so depth 3 gives six.
void WyDetectLog::writeLine(const std::string& text) {
    std::string line(static_cast<std::size_t>(depth_) * 2, ' ');
    line += text;
    if (recording_) {
        // Drops the oldest line at the limit, so the recorder holds the latest kRecorderLines.
        if (recorded_.size() >= kRecorderLines) recorded_.pop_front();
        recorded_.push_back(line);
    }
    if (!file_) return;
    if (std::ftell(file_.get()) >= kRotateSize) {
        // Closed before the rename, so that the next lines go to a new file under the old name.
        file_.reset();
        std::rename(path_.c_str(), (path_ + ".1").c_str());
        file_ = scene2d::openFile(path_, "wb");
        if (!file_) {
            scene2d::log("trace log: cannot reopen %s", path_.c_str());
            return;
        }
    }
    std::fputs(line.c_str(), file_.get());
    std::fputc('\n', file_.get());
    // Hands each line to the system at once, so it survives if the process crashes.
    std::fflush(file_.get());
}

void WyDetectLog::pushLog(const char* line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!quiet()) writeLine(line ? line : "");
    // The depth grows even when quiet() suppresses the line, which keeps it matched with popLog().
    ++depth_;
}

void WyDetectLog::pushScope(const char* sourcePath, const char* function, int line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!quiet()) {
        std::string text = "> ";
        text += sourcePath ? sourcePath : "";
        text += ' ';
        text += function ? function : "";
        text += ':';
        text += std::to_string(line);
        writeLine(text);
    }
    ++depth_;
}

void WyDetectLog::popLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A scope that is still open across reset() pops at depth 0; the check keeps the depth from
    // going negative.
    if (depth_ > 0) --depth_;
}

void WyDetectLog::setRecording(bool recording) {
    std::lock_guard<std::mutex> lock(mutex_);
    recording_ = recording;
}

bool WyDetectLog::isRecording() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return recording_;
}

std::vector<std::string> WyDetectLog::recorded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<std::string>(recorded_.begin(), recorded_.end());
}

void WyDetectLog::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    file_.reset();
    path_.clear();
    depth_ = 0;
    recording_ = false;
    recorded_.clear();
}

WyDetectLogObject::WyDetectLogObject(const char* sourcePath, const char* function, int line) {
    WyDetectLog::getInstance()->pushScope(sourcePath, function, line);
}

WyDetectLogObject::~WyDetectLogObject() { WyDetectLog::getInstance()->popLog(); }
