/*
 * Holds the proxy switch, host and port under one mutex, so a reader gets all three from the same
 * call to the setter.
 */
#include "WyDevice.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {
std::mutex gMutex;
bool gOn = false;
std::string gHost;
uint16_t gPort = 0;
}  // namespace

void WyDevice::setIsCMWAP(bool on, const char* host, uint16_t port) {
    std::lock_guard<std::mutex> lock(gMutex);
    gOn = on;
    gHost = host ? host : "";
    gPort = port;
}

// A non-null host must have room for 100 bytes: up to 99 characters and the terminator. Host and
// port are filled in even when the result is false.
bool WyDevice::isCMWAP(char* host, uint16_t& port) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (host) {
        std::size_t n = gHost.size() < 99 ? gHost.size() : 99;
        std::memcpy(host, gHost.data(), n);
        host[n] = '\0';
    }
    port = gPort;
    return gOn;
}
