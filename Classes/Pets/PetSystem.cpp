#include "Pets/PetSystem.h"

void PetSystem::onMsgAddPet(WyDataTransStream*) { m_record.note("onMsgAddPet"); }

void PetSystem::onMsgLookface(WyDataTransStream*) { m_record.note("onMsgLookface"); }

void PetSystem::refresh() { m_record.note("refresh"); }

void PetSystem::showPet() { m_record.note("showPet"); }
