#include "Items/SetEquipmentCtrl.h"

#include "World/PurgeSingleton.h"

SetEquipmentCtrl* SetEquipmentCtrl::_singleton = nullptr;

SetEquipmentCtrl* SetEquipmentCtrl::getSingleton() {
    if (!_singleton) _singleton = new SetEquipmentCtrl();
    return _singleton;
}

void SetEquipmentCtrl::purgeSingleton() { purgeRefSingleton(_singleton); }

SetEquipmentCtrl::SetEquipmentCtrl() = default;

SetEquipmentCtrl::~SetEquipmentCtrl() {
    if (_singleton == this) _singleton = nullptr;
}
