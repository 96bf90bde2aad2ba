/*
 * Settles a trip and ends the game; neither call returns.
 */
#pragma once
#include "common/game.h"

namespace tarm {

[[noreturn]] void deliverLoad(Game& g);
[[noreturn]] void badTrip(Game& g);

}  // namespace tarm
