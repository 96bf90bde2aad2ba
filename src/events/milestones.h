#pragma once
#include "common/game.h"

namespace tarm {

// Plays the stop just reached and advances nextStop.
void passStop(Game& g);

}  // namespace tarm
