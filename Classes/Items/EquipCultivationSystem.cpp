#include "Items/EquipCultivationSystem.h"

#include "Game/src/WyActivityIndicator.h"
#include "Items/ItemEx.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

void sendRequest(WyDataTransStream& request) {
    WyEngine::WyActivityIndicator::getSingleton()->show();
    WyDataTransThread::getInstance()->transData(&request);
}

}  // namespace

void EquipCultivationSystem::showInlayWindow(ItemEx* item) {
    if (!item) return;
    m_nInlayTargetId = item->itemId;
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kInlayWindow);
    sendRequest(request);
}

void EquipCultivationSystem::extirpatePreStone(int32_t itemId) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kExtirpate) << static_cast<uint8_t>(0) << itemId;
    sendRequest(request);
}

void EquipCultivationSystem::sendQueryPrecioustoneCost(int32_t itemId) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kGemCost) << itemId;
    sendRequest(request);
}

void EquipCultivationSystem::onEquipLevUp(int32_t itemId) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kLevelUp) << itemId;
    sendRequest(request);
}
