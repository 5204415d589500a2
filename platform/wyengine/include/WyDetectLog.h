// The trace log: indented scope lines in <writable>trace.log (rotated once to trace.log.1 at 1 MiB).
// Before start() lines only reach the recorder.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "scene2d/FilePtr.h"

class WyDetectLog {
public:
    static WyDetectLog* getInstance();

    void start();
    void pushLog(const char* line);  // written at the current depth, then one level deeper
    void popLog();

    // Recorder of every line (with its indentation), for tests.
    std::vector<std::string> recorded() const;
    void reset();  // closes the file, clears depth and recorder

    static constexpr long kRotateSize = 1024 * 1024;

private:
    WyDetectLog() = default;
    void writeLine(const std::string& text);

    mutable std::mutex mutex_;
    scene2d::FilePtr file_;
    std::string path_;
    int depth_ = 0;
    std::vector<std::string> recorded_;
};

// Pushes "> path function:line" while alive.
class WyDetectLogObject {
public:
    WyDetectLogObject(const char* sourcePath, const char* function, int line);
    ~WyDetectLogObject();
    WyDetectLogObject(const WyDetectLogObject&) = delete;
    WyDetectLogObject& operator=(const WyDetectLogObject&) = delete;
};
