// The goods list of message 1033 sub-code 4: a header and that many goods, read whole or not at all.
#include <cstdint>

#include "Items/StoreRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1033, data, static_cast<uint32_t>(size));
    StoreGoodsMessage message(stream);
    if (message.failed && !message.goods.empty()) __builtin_trap();
    if (!message.failed && message.goods.size() != static_cast<size_t>(message.header.goodsCount)) __builtin_trap();
    stream->release();
    return 0;
}
