#pragma once
#include "common/game.h"

namespace tarm {

// "/GEN": port and speed from the command line.
void startFromCommandLine(Game& g);

}  // namespace tarm
