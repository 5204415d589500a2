#include "Social/MailSystem.h"

#include "World/PurgeSingleton.h"

MailSystem* MailSystem::_singleton = nullptr;

MailSystem* MailSystem::getSingleton() {
    if (!_singleton) _singleton = new MailSystem();
    return _singleton;
}

void MailSystem::purgeSingleton() { purgeRefSingleton(_singleton); }

MailSystem::MailSystem() = default;

MailSystem::~MailSystem() {
    if (_singleton == this) _singleton = nullptr;
}
