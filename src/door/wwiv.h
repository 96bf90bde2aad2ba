#pragma once
#include <string>
#include <vector>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// WWIV's CHAIN.TXT: alias on line 2, ANSI and remote flags on lines 14 and
// 15, seconds left on line 16, speed and port on lines 20 and 21.
DropFields parseWwiv(const std::vector<std::string>& lines);

// "/WWIV".
void startWwiv(Game& g);

}  // namespace tarm
