/*
 * Reads an equipment look record from a stream, storing a slot after both its fields were read; a
 * null stream marks the record failed.
 */
#include "Items/EquipPhoto.h"

#include "WyDataTransStream.h"

_equipPhoto_::_equipPhoto_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idRole >> ucReserve >> ucAmount;
    for (unsigned i = 0; i < ucAmount && !s.failed(); ++i) {
        uint8_t slot = 0;
        int32_t value = 0;
        s >> slot >> value;
        if (!s.failed()) mapEquip[slot] = value;
    }
    failed = s.failed();
}
