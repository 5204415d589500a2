/*
 * Reads the goods list of message 1033 field by field in stream order, so the reads must not be
 * rearranged. Null or short input sets a failed flag, and StoreGoodsMessage then drops its goods.
 */
#include "Items/StoreRecords.h"

#include "WyDataTransStream.h"

_stGoodInfo_MSG_TYPE::_stGoodInfo_MSG_TYPE(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    shopKey = stream->readInt();
    shopSerial = stream->readUInt();
    shopType = stream->readShort();
    failed = !stream->readString(title);
    goodsCount = stream->readShort();
    failed = failed || stream->failed();
}

__stShopGood_Type_::__stShopGood_Type_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    goodsId = stream->readUInt();
    bool whole = stream->readString(name);
    iconId = stream->readUInt();
    requiredLevel = stream->readShort();
    professionDigits = stream->readUInt();
    unused = stream->readUInt();
    gridPosition = stream->readShort();
    price = stream->readUInt();
    multiBuy = stream->readByte();
    // The read stands before the test, so the description is consumed even when the name failed.
    whole = stream->readString(description) && whole;
    failed = !whole || stream->failed();
}

StoreGoodsMessage::StoreGoodsMessage(WyDataTransStream* stream) : header(stream) {
    // Checked before memory is reserved: a count of 10 needs at least 290 remaining bytes.
    failed = header.failed || header.goodsCount < 0 ||
             uint64_t(header.goodsCount) * kMinGoodBytes > uint64_t(stream ? stream->remaining() : 0);
    if (failed) return;
    goods.reserve(size_t(header.goodsCount));
    for (int i = 0; i < header.goodsCount; ++i) {
        goods.emplace_back(stream);
        if (goods.back().failed) {
            failed = true;
            goods.clear();
            return;
        }
    }
}
