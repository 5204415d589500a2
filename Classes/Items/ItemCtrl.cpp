#include "Items/ItemCtrl.h"

#include "World/PurgeSingleton.h"

ItemCtrl* ItemCtrl::_singleton = nullptr;

ItemCtrl* ItemCtrl::getSingleton() {
    if (!_singleton) _singleton = new ItemCtrl();
    return _singleton;
}

void ItemCtrl::purgeSingleton() { purgeRefSingleton(_singleton); }

ItemCtrl::ItemCtrl() = default;

ItemCtrl::~ItemCtrl() {
    if (_singleton == this) _singleton = nullptr;
}
