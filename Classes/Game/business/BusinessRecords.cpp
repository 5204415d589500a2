/*
 * Decodes trade records field by field in the order they were sent, so the reads must not be
 * rearranged. A null stream or an incomplete read sets failed.
 */
#include "Game/business/BusinessRecords.h"

#include "WyDataTransStream.h"

__stTradeRequest__::__stTradeRequest__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    requesterId = stream->readUInt();
    unused = stream->readUShort();
    const bool whole = stream->readString(name);
    flag = stream->readByte();
    failed = !whole || stream->failed();
}

__stLockObj__::__stLockObj__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    itemId = stream->readUInt();
    amount = stream->readByte();
    const bool whole = stream->readString(name);
    iconId = stream->readUInt();
    failed = !whole || stream->failed();
}

__stLockObjList__::__stLockObjList__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    offerSide = stream->readByte();
    money = stream->readUInt();
    count = stream->readByte();
    failed = stream->failed();
    // Stops at the first broken item. If 5 are announced and the third is cut short, items ends up
    // empty, while money and count keep the values read.
    for (unsigned i = 0; !failed && i < count; ++i) {
        items.emplace_back(stream);
        failed = items.back().failed;
    }
    if (failed) items.clear();
}
