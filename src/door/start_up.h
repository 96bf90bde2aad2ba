#pragma once
#include <string>

#include "common/game.h"

namespace tarm {

// The program's entry once the platform is built. Never returns: every way out
// throws ProgramEnd.
[[noreturn]] void startUp(Game& g);

// Reserves one minute and turns away a caller left with fewer than 8.
void checkMinutes(Game& g);

}  // namespace tarm
