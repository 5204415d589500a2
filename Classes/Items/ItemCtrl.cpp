#include "Items/ItemCtrl.h"

#include <cstdint>

#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

void ItemCtrl::seeItemDetailInfoByItemTypeId(int typeId) {
    WyDataTransStream stream(kItemDetailMessage);
    stream << static_cast<uint8_t>(kQueryByItemTypeId) << static_cast<int32_t>(typeId);
    WyDataTransThread::getInstance()->transData(&stream);
}
