#pragma once
#include "common/game.h"

namespace tarm {

// Runs a sysop chat until the sysop presses F9 again.
void sysopChat(Game& g);

}  // namespace tarm
