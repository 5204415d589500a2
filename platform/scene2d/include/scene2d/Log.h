// The engine log: each line goes to stderr and into a ring of the last 512 lines. Thread-safe.
#pragma once
#include <string>
#include <vector>

namespace scene2d {

// printf-style, formatted into at most 1023 bytes. Outside text goes in as log("%s", text).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The remembered lines, oldest first.
std::vector<std::string> recentLogLines();
// True when a remembered line contains the text.
bool logContains(const std::string& text);
void clearLog();
// Off keeps lines only in the ring (on by default).
void setLogToStderr(bool enabled);

}  // namespace scene2d
