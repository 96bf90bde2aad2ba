#pragma once
#include "common/game.h"

namespace tarm {

// The orderly way out: exit screen, return message, endProgram. Never returns.
[[noreturn]] void leaveGame(Game& g);

}  // namespace tarm
