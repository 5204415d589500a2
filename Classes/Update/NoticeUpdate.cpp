#include "Update/NoticeUpdate.h"

#include "World/PurgeSingleton.h"

NoticeUpdate* NoticeUpdate::_singleton = nullptr;

NoticeUpdate* NoticeUpdate::getSingleton() {
    if (!_singleton) _singleton = new NoticeUpdate();
    return _singleton;
}

void NoticeUpdate::purgeSingleton() { purgeRefSingleton(_singleton); }

NoticeUpdate::NoticeUpdate() = default;

NoticeUpdate::~NoticeUpdate() {
    if (_singleton == this) _singleton = nullptr;
}

bool NoticeUpdate::init() { return true; }
