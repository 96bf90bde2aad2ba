#pragma once
#include "common/game.h"

namespace tarm {

// The broken-down convertible, armed by a passing blonde the hour before. Does not
// return when the truck is stolen.
void roadsideEncounter(Game& g);
// Picks and tells how helping her ends; sets encounterReward and encounterResult.
void roadsideOutcome(Game& g);

}  // namespace tarm
