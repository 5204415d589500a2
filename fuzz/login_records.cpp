// The login's incoming records: the connect answer, the guest answer, the server list and the chat
// message of the account results, each read from the same payload.
#include <cstdint>

#include "Login/LoginRecords.h"
#include "Social/ChatProcessor.h"
#include "WyDataTransStream.h"

template <typename Record>
static void readOne(uint16_t id, const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(id, data, static_cast<uint32_t>(size));
    Record record(stream);
    (void)record.failed;
    stream->release();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readOne<__SRV_CONNECT__>(1052, data, size);
    readOne<_SRV_PLAYERTRYGAME_>(1068, data, size);
    readOne<__SERVER_LIST_INFO__>(1073, data, size);
    readOne<__SRV_MSG_INFO__>(1004, data, size);
    return 0;
}
