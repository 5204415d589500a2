// The calendar and escort windows the hub hands its answers to.
#pragma once
#include "Quests/BountyMissionUI.h"
#include "Quests/EscortUiController.h"
#include "Quests/EventDetailUI.h"
#include "Quests/EventUI.h"
