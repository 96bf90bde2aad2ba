/*
 * Offers a truck stop, runs the visit and settles its after-effects.
 */
#pragma once
#include "common/game.h"

namespace tarm {

void offerTruckStop(Game& g);
void visitTruckStop(Game& g);

}  // namespace tarm
