#include "Skills/SkillDetailUI.h"

bool SkillDetailUI::init(WyDataTransStream*) { return false; }

void SkillDetailUI::showPreViewMaxLevInfo(WyDataTransStream*) {}
