#pragma once
#include "common/game.h"

namespace tarm {

void roadsideEncounter(Game& g);
void roadsideOutcome(Game& g);

}  // namespace tarm
