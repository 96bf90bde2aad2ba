#pragma once
#include "common/game.h"

namespace tarm {

// The crash banner and picture, then the story. None of these returns.
[[noreturn]] void crashTruck(Game& g);
// The crash story chosen from the driver, the weather, the route and the speed.
[[noreturn]] void reportCrash(Game& g);
// A caller who stopped answering: the driver fell asleep at the wheel.
[[noreturn]] void fallAsleep(Game& g);
// The closing lines of a lost truck, then leaveGame.
[[noreturn]] void loseTruck(Game& g);

}  // namespace tarm
