// The pet windows whose material amounts follow every bag change: the cultivation window (4027),
// batch remodel (1015) and evolution (1016, a part of file 4027).
#pragma once
#include "Pets/PetBatchWashPulpController.h"
#include "Pets/PetEvolution.h"
#include "Pets/PetEvolutionUI.h"
