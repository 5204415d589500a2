#include "Items/PreciouStoneSystem.h"

#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

void PreciouStoneSystem::sendQueryPreciouStoneInfo(int32_t itemId) {
    WyDataTransStream request(kGemMessage);
    request << static_cast<uint8_t>(kQueryInfo) << itemId;
    WyDataTransThread::getInstance()->transData(&request);
}

void PreciouStoneSystem::onSendPreciousStoneResolve(uint32_t itemId) {
    WyDataTransStream request(kGemMessage);
    request << static_cast<uint8_t>(kResolve) << itemId;
    WyDataTransThread::getInstance()->transData(&request);
}
