/*
 * Gives tests a freshly reset bridge with in-memory keys, and collects exit codes while a recorder
 * lives.
 */
#include "host/Testing.h"

#include "host/HostBridge.h"
#include "host/KeyStore.h"

namespace host::test {

void resetHost() {
    HostBridge::instance().reset();
    KeyStore::setInMemory(true);
}

ExitRecorder::ExitRecorder() {
    HostBridge::instance().setExitHandler([this](int code) { codes_.push_back(code); });
}

ExitRecorder::~ExitRecorder() { HostBridge::instance().setExitHandler(nullptr); }

}  // namespace host::test
