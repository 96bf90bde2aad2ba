#pragma once
#include "common/game.h"

namespace tarm {

void testRadarTrap(Game& g);
void stopForPolice(Game& g);
[[noreturn]] void repossessTruck(Game& g);

}  // namespace tarm
