// Seam of the skill system: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include <cstdint>
#include <vector>

#include "World/GameSingleton.h"
#include "WyString.h"

// One title of the hero; the rest of the record comes with the skill system.
struct _stTitleAmendInfo_ {
    WyString name;
};

class SkillSystem : public GameSingleton<SkillSystem> {
public:
    // The hero's titles (empty until the skill system fills it).
    const std::vector<_stTitleAmendInfo_>& titleDataToRole() const { return m_titles; }
    // Asks for the list of skills to study.
    void queryStudySkillList(int a, uint8_t b, uint8_t c);

private:
    std::vector<_stTitleAmendInfo_> m_titles;
};
