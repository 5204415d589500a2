// The game's calls into the Android host (static Java methods looked up at each call) and the
// way out of the process.
#pragma once
#include <cstdint>

// Deletes a leftover package on the host side.
void delApk();
// Tells the host that the update step ended.
void upDateApk();
// Asks the host for the WAP proxy: "flag host port". host is the caller's zeroed 100-byte buffer;
// true when the flag is not 0.
bool isCMWAP(char* host, uint16_t& port);
// Ends the director, then the process with status 0.
void exitGame();
