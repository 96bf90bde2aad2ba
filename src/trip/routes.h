#pragma once
#include "common/game.h"

namespace tarm {

// Fills g.routes from the built-in route data.
void readRouteTable(Game& g);

}  // namespace tarm
