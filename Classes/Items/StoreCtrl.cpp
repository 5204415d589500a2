#include "Items/StoreCtrl.h"

#include "World/PurgeSingleton.h"

StoreCtrl* StoreCtrl::_singleton = nullptr;

StoreCtrl* StoreCtrl::getSingleton() {
    if (!_singleton) _singleton = new StoreCtrl();
    return _singleton;
}

void StoreCtrl::purgeSingleton() { purgeRefSingleton(_singleton); }

StoreCtrl::StoreCtrl() = default;

StoreCtrl::~StoreCtrl() {
    if (_singleton == this) _singleton = nullptr;
}

bool StoreCtrl::init() { return true; }
