// Device settings: the WAP proxy the HTTP client uses when it is set.
#pragma once
#include <cstdint>

class WyDevice {
public:
    static void setIsCMWAP(bool on, const char* host, uint16_t port);
    // Copies at most 99 bytes of the proxy host and a NUL into host (100 bytes).
    static bool isCMWAP(char* host, uint16_t& port);
};
