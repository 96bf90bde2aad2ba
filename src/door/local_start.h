#pragma once
#include <cstddef>
#include <string>

#include "common/game.h"

namespace tarm {

// "/LOCAL": the sysop's keyboard and screen.
void startLocal(Game& g);

// A line typed on the local keyboard, echoed on the local screen only; at most
// maxLength characters are kept. Ends at Enter.
std::string readLocalLine(Game& g, std::size_t maxLength);

}  // namespace tarm
