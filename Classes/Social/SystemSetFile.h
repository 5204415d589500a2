// The stored settings: entries 0-6 of systemSet in the file "System_Set_Info" of the writable
// directory, as seven 32-bit integers (entry 7 is never stored).
#pragma once

constexpr const char* kSystemSetFile = "System_Set_Info";
constexpr int kSystemSetStored = 7;
constexpr int kSystemSetFileSize = kSystemSetStored * 4;

// Loads the file when it holds all seven entries, then sets the team's refusal switch from entry 5
// (refuse while it is 0). A missing file or one under seven entries changes nothing; an entry out of
// its range keeps its current value.
void getSystemSet();

// Stores entries 0-6, replacing the old file whole (temporary file, then rename). False when the
// file could not be written.
bool saveSystemSet();
