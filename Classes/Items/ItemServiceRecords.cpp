/*
 * Decodes the messages of the bag's services into records, reading the stream in message order.
 * Lists go through readCounted, which takes a reader for one entry. The entries carry no failure
 * state of their own, so the enclosing record takes it from the stream at the end.
 */
#include "Items/ItemServiceRecords.h"

#include "WyDataTransStream.h"

namespace {

// A count of entries, then that many; stops at the first field past the end.
template <typename T, typename Read>
void readCounted(WyDataTransStream& s, std::vector<T>& out, Read read) {
    const uint8_t n = s.readByte();
    // The entry being read when the data ends is still added: a count of 3 with data for one and a
    // half gives two entries, the second incomplete, so failed has to be checked before the list
    // is used.
    for (unsigned i = 0; i < n && !s.failed(); ++i) out.push_back(read(s));
}

// A constructor cannot be passed as a callable, so this function wraps it.
_stConsumeEquipLevUp_ readMaterial(WyDataTransStream& s) { return _stConsumeEquipLevUp_(s); }

AwardEntry readEntry(WyDataTransStream& s) {
    AwardEntry e;
    s >> e.typeId >> e.iconId >> e.count;
    return e;
}

}  // namespace

_stConsumeEquipLevUp_::_stConsumeEquipLevUp_(WyDataTransStream& s) {
    s >> typeId >> name >> requiredCount >> ownedCount >> iconId;
}

_stEquipLevUp_::_stEquipLevUp_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> name >> text >> productTypeId >> productIconId >> replyA >> replyB >> replyC;
    readCounted(s, materials, readMaterial);
    // Still read, since failed then also covers a message that lacks this last byte.
    s >> unused;
    failed = s.failed();
}

_stGemLevUp_::_stGemLevUp_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> name >> iconId;
    readCounted(s, materials, readMaterial);
    s >> requiredLevel;
    // All six owned amounts come before the six costs, so the two loops cannot be merged into one.
    for (uint32_t& v : owned) s >> v;
    for (uint32_t& v : costs) s >> v;
    s >> gemItemId;
    failed = s.failed();
}

__Msg_PreciousStoneInfo__::__Msg_PreciousStoneInfo__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> gemItemId >> iconId >> essencePerCarve >> essenceOwned >> name >> moneyPerCarve >> emoneyPerCarve >>
        lockFactorOne >> lockFactorTwo;
    // Flag and text alternate line by line here, so two separate loops would read the wrong bytes.
    for (int i = 0; i < kLines; ++i) s >> activated[i] >> effectText[i];
    failed = s.failed();
}

_gempolish_::_gempolish_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> name >> iconId;
    for (int i = 0; i < kLines; ++i) s >> flags[i] >> effectText[i];
    failed = s.failed();
}

Drop_Item_Name_Bag::Drop_Item_Name_Bag(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    // Skipping this byte would make readCounted take it for the number of extras.
    s >> unused;
    readCounted(s, extras, readEntry);
    readCounted(s, contents, readEntry);
    failed = s.failed();
}

GiftBoxRecord::GiftBoxRecord(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> giftKind;
    readCounted(s, entries, readEntry);
    failed = s.failed();
}
