// Secret keys of the client (the saved-password key): 32 random bytes per name, kept in
// <writable>.keys/<name>.key, readable by the user only.
#pragma once
#include <cstdint>
#include <string>

namespace host {

class KeyStore {
public:
    static constexpr size_t kKeySize = 32;

    // The writable directory (with or without the trailing '/'); the host sets it at start-up.
    static void setWritableDirectory(const std::string& directory);
    static const std::string& getWritableDirectory();

    // Reads the key, or makes and stores a new one. False (one log line) for a refused name, a
    // file of the wrong size or any I/O failure. A key file open to others is set back to 0600.
    static bool getOrCreateKey(const std::string& name, uint8_t key[kKeySize]);

    // Keys live only in memory (tests); switching clears them.
    static void setInMemory(bool inMemory);
    static bool isInMemory();
};

}  // namespace host
