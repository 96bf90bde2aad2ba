#pragma once
#include "common/game.h"

namespace tarm {

// The orderly way out: exit screen, return message, endProgram. Never returns.
[[noreturn]] void leaveGame(Game& g);

// Pauses 2 seconds, closes everything and ends with status 0.
[[noreturn]] void endProgram(Game& g);

// Closes the caller's line if it is open; used by every ending.
void closeCallerLine(Game& g);

}  // namespace tarm
