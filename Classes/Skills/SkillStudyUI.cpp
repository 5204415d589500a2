#include "Skills/SkillStudyUI.h"

#include "World/ShellHelpers.h"

void SkillStudyUI::setMultipageSelect(unsigned) {}

void SkillStudyUI::showSkillList(WyDataTransStream*) {
    if (!getCurentSceneWindowController(kTag)) pushWindowControllerToCurentScene(this);
}

void SkillStudyUI::updateStudySkill(int32_t) {}
