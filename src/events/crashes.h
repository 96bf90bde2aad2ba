#pragma once
#include "common/game.h"

namespace tarm {

[[noreturn]] void crashTruck(Game& g);
[[noreturn]] void reportCrash(Game& g);
[[noreturn]] void loseTruck(Game& g);

}  // namespace tarm
