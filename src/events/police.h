#pragma once
#include "common/game.h"

namespace tarm {

// The hourly radar test, made while the truck is well over the limit.
void testRadarTrap(Game& g);
// The pull-over and the court. Returns after a fine or a bribe that works; jail ends
// the game.
void stopForPolice(Game& g);
[[noreturn]] void repossessTruck(Game& g);

}  // namespace tarm
