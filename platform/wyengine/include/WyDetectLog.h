// The trace log: indented scope lines in <writable>trace.log (rotated once to trace.log.1 at 1 MiB).
// Before start() lines only reach the recorder, and the recorder keeps lines only while switched on.
#pragma once
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "scene2d/FilePtr.h"

class WyDetectLog {
public:
    static WyDetectLog* getInstance();

    void start();
    void pushLog(const char* line);  // written at the current depth, then one level deeper
    // "> path function:line" as one pushed line; nothing is formatted while nobody would see it.
    void pushScope(const char* sourcePath, const char* function, int line);
    void popLog();

    // Recorder of the lines (with their indentation) written while recording, for tests. Off by
    // default and after reset(): nothing is kept.
    void setRecording(bool recording);
    bool isRecording() const;
    std::vector<std::string> recorded() const;
    void reset();  // closes the file, clears depth and recorder, recording off

    static constexpr long kRotateSize = 1024 * 1024;
    static constexpr std::size_t kRecorderLines = 4096;  // the oldest lines go first

private:
    WyDetectLog() = default;
    bool quiet() const { return !file_ && !recording_; }
    void writeLine(const std::string& text);

    mutable std::mutex mutex_;
    scene2d::FilePtr file_;
    std::string path_;
    int depth_ = 0;
    bool recording_ = false;
    std::deque<std::string> recorded_;
};

// Pushes "> path function:line" while alive.
class WyDetectLogObject {
public:
    WyDetectLogObject(const char* sourcePath, const char* function, int line);
    ~WyDetectLogObject();
    WyDetectLogObject(const WyDetectLogObject&) = delete;
    WyDetectLogObject& operator=(const WyDetectLogObject&) = delete;
};
