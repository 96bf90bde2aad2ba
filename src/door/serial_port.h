#pragma once
#include "common/game.h"

namespace tarm {

// Opens the caller's line at the caller's speed (or the locked one) unless the game is
// local or the line is open already. A speed outside 300..115200 ends the program.
void openCallerLine(Game& g);

}  // namespace tarm
