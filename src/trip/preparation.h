#pragma once
#include "common/game.h"

namespace tarm {

// Cargo, weight, tires and route; returns once the first dashboard is drawn and the
// driving loop may start (or ends the game).
void prepareTrip(Game& g);

}  // namespace tarm
