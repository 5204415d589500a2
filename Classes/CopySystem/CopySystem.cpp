#include "CopySystem/CopySystem.h"

#include "Game/src/WyActivityIndicator.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

void CopySystem::requestMopUpCopyAward(uint32_t idCopy) {
    WyDataTransStream request(kMsgCopy);
    request << int16_t(kMopUpCode) << idCopy;
    WyDataTransThread::getInstance()->transData(&request);
    WyEngine::WyActivityIndicator::getSingleton()->show();
}
