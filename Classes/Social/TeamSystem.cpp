#include "Social/TeamSystem.h"

#include <string>

void TeamSystem::note(const char* call, int a, int b) {
    m_record.note(std::string(call) + " " + std::to_string(a) + " " + std::to_string(b));
}

void TeamSystem::setUserBlood(int roleId, int value) { note("setUserBlood", roleId, value); }

void TeamSystem::setUserMaxBlood(int roleId, int value) { note("setUserMaxBlood", roleId, value); }

void TeamSystem::setUserMana(int roleId, int value) { note("setUserMana", roleId, value); }

void TeamSystem::setUserMaxMana(int roleId, int value) { note("setUserMaxMana", roleId, value); }

void TeamSystem::showTeamWindow(int page) { m_record.note("showTeamWindow " + std::to_string(page)); }
