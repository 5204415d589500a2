#include "World/AutoFindRoad.h"

#include "World/PurgeSingleton.h"

AutoFindRoad* AutoFindRoad::_singleton = nullptr;

AutoFindRoad* AutoFindRoad::getSingleton() {
    if (!_singleton) _singleton = new AutoFindRoad();
    return _singleton;
}

void AutoFindRoad::purgeSingleton() { purgeRefSingleton(_singleton); }

AutoFindRoad::AutoFindRoad() = default;

AutoFindRoad::~AutoFindRoad() {
    if (_singleton == this) _singleton = nullptr;
}
