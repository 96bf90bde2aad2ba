#pragma once
#include "common/game.h"

namespace tarm {

void runOutOfFuel(Game& g, float milesPerGallon);
void callRoadService(Game& g);
void warmOranges(Game& g);
void blowTire(Game& g);

}  // namespace tarm
