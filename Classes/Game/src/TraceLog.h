// One formatted line to the trace log, for the toolkit and the game alike.
#pragma once

// Formats a line into a 1024-byte buffer (longer lines are cut) and hands it to the trace log.
// Outside text goes in as wyLog("%s", text).
void wyLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
