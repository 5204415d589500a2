#include "Skills/SkillStudyUI.h"

void SkillStudyUI::setMultipageSelect(unsigned) {}
