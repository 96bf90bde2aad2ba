#pragma once
#include "common/game.h"

namespace tarm {

// Opens the caller's line at the caller's speed (or the locked one) unless the game is
// local or the line is open already. A speed outside 300..115200 ends the program.
void openCallerLine(Game& g);

// Closes the caller's line if it is open; used by every ending.
void closeCallerLine(Game& g);

}  // namespace tarm
