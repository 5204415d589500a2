#include "Pets/EudemonInfo.h"

#include "WyDataTransStream.h"

__SRV_EUDEMON_INFO__::__SRV_EUDEMON_INFO__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> idLookface >> idOwner >> strName >> usLevel >> uFightFlag >> usReserve1 >> ucViewFlag >>
        uReserve2 >> uReserve3 >> usType >> uReserve4 >> ucReserve5 >> nReserve6 >> idIcon >> usLife >> usMana >>
        uReserve7 >> ucEquipAmount;
    for (unsigned i = 0; i < ucEquipAmount && !s.failed(); ++i) {
        uint8_t position = 0;
        int32_t type = 0;
        s >> position >> type;
        if (!s.failed()) mapEquip[position] = type;
    }
    failed = s.failed();
}
