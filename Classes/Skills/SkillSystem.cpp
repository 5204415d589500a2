#include "Skills/SkillSystem.h"

#include "World/PurgeSingleton.h"

SkillSystem* SkillSystem::_singleton = nullptr;

SkillSystem* SkillSystem::getSingleton() {
    if (!_singleton) _singleton = new SkillSystem();
    return _singleton;
}

void SkillSystem::purgeSingleton() { purgeRefSingleton(_singleton); }

SkillSystem::SkillSystem() = default;

SkillSystem::~SkillSystem() {
    if (_singleton == this) _singleton = nullptr;
}

void SkillSystem::queryStudySkillList(int, uint8_t, uint8_t) {}
