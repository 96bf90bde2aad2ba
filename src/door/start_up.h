#pragma once
#include <string>

#include "common/game.h"

namespace tarm {

// The program's entry once the platform is built. Never returns: every way out
// throws ProgramEnd.
[[noreturn]] void startUp(Game& g);

// The socket a node's local screen is watched through, for its file base or its node
// number (0: the game without a node number).
std::string screenSocketName(const std::string& fileBase);
std::string screenSocketName(int nodeNumber);

// Reserves one minute and turns away a caller left with fewer than 8.
void checkMinutes(Game& g);

}  // namespace tarm
