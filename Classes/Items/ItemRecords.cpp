/*
 * Decodes item messages from a stream into plain records, one constructor per record. Each reads
 * in message order and then copies the stream's failed state, so callers test failed before using
 * the fields; a null stream counts as failed and leaves the defaults.
 */
#include "Items/ItemRecords.h"

#include "WyDataTransStream.h"

_ITEMINFO_SHWOTO_::_ITEMINFO_SHWOTO_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> itemId >> ownerId >> amount >> amountLimit >> position >> gridIndex >> auxValue >> bindState >> price >>
        typeId >> name >> flagBits >> kindCode >> requiredLevel >> iconId >> plusLevel >> extraText >> menuFlags >>
        infoText1 >> infoText2 >> displayName >> upgradeable;
    failed = s.failed();
}

_ITEMSHOW_STORAGE_ITEMS_::_ITEMSHOW_STORAGE_ITEMS_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> n;
    for (unsigned i = 0; i < n && !stream->failed(); ++i) {
        _ITEMINFO_SHWOTO_ record(stream);
        // A record cut short is dropped: a count of 3 with data for two leaves two items and a
        // failed list.
        if (!record.failed) items.push_back(std::move(record));
    }
    failed = stream->failed();
}

_ITEMDETAILINFO_::_ITEMDETAILINFO_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> text1 >> text2 >> detailId >> title >> iconId;
    failed = s.failed();
}
