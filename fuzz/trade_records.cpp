// The records of message 1056: a trade request and the partner's locked offer, each from the same
// bytes, read whole or not at all.
#include <cstdint>

#include "Game/business/BusinessRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* first = new WyDataTransStream(1056, data, static_cast<uint32_t>(size));
    __stTradeRequest__ request(first);
    if (!request.failed && first->failed()) __builtin_trap();
    first->release();
    WyDataTransStream* second = new WyDataTransStream(1056, data, static_cast<uint32_t>(size));
    __stLockObjList__ offer(second);
    if (offer.failed && !offer.items.empty()) __builtin_trap();
    if (!offer.failed && offer.items.size() != offer.count) __builtin_trap();
    second->release();
    return 0;
}
