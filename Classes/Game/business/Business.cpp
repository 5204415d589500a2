#include "Game/business/Business.h"

#include "World/PurgeSingleton.h"

Business* Business::_singleton = nullptr;

Business* Business::getSingleton() {
    if (!_singleton) _singleton = new Business();
    return _singleton;
}

void Business::purgeSingleton() { purgeRefSingleton(_singleton); }

Business::Business() = default;

Business::~Business() {
    if (_singleton == this) _singleton = nullptr;
}
