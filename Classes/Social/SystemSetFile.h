// The stored settings: entries 0-6 of systemSet in the file "System_Set_Info" of the writable
// directory, as seven 32-bit integers (entry 7 is never stored).
#pragma once

constexpr const char* kSystemSetFile = "System_Set_Info";
constexpr int kSystemSetStored = 7;

// Loads the file when it holds all seven entries, then sets the team's refusal switch from entry 5
// (refuse while it is 0). A missing, empty or short file changes nothing.
void getSystemSet();
