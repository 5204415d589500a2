#include "Skills/SkillSystem.h"

void SkillSystem::queryStudySkillList(int, uint8_t, uint8_t) {}
