/*
 * Formats a line on the stack and gives it to WyDetectLog as a push followed at once by a pop; a
 * null format logs an empty line.
 */
#include "Game/src/TraceLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "WyDetectLog.h"

void wyLog(const char* format, ...) {
    char line[1024];
    std::memset(line, 0, sizeof line);
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
    }
    WyDetectLog* log = WyDetectLog::getInstance();
    log->pushLog(line);
    log->popLog();
}
