#pragma once
#include "common/game.h"

namespace tarm {

// The hour-by-hour loop, entered at the next-stop check. Never returns: it ends in
// delivery, a crash, quitting or another game-ending event.
[[noreturn]] void driveTrip(Game& g);

void checkSameSpeed(Game& g);

}  // namespace tarm
