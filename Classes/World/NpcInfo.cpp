/*
 * Fills an NPC record from a message stream, with two counted key and value lists among the fixed
 * fields; a null stream just marks the record as failed.
 */
#include "World/NpcInfo.h"

#include "WyDataTransStream.h"

__SRV_NPC_INFO__::__SRV_NPC_INFO__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idNpc >> usCellX >> usCellY >> idLookface >> usAnimation >> usType >> strName >> nWanderRadius >> uReserve1 >>
        uReserve2 >> ucTaskStatus >> uReserve3 >> uReserve4 >> usReserve5 >> strReserve6 >> usLevel >> nReserve7;
    uint8_t count = 0;
    s >> count;
    for (unsigned i = 0; i < count && !s.failed(); ++i) {
        uint8_t key = 0;
        int32_t value = 0;
        s >> key >> value;
        // A pair cut off by the end of the message is dropped, since storing it could add a false
        // entry under key 0.
        if (!s.failed()) mapReserve8[key] = value;
    }
    s >> uReserve9 >> uReserve10 >> ucHpPixel >> strTalk >> idMonsterLook;
    count = 0;
    s >> count;
    for (unsigned i = 0; i < count && !s.failed(); ++i) {
        uint8_t slot = 0;
        uint32_t item = 0;
        s >> slot >> item;
        if (!s.failed()) mapAppearance[slot] = item;
    }
    failed = s.failed();
}
