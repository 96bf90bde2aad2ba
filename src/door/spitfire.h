#pragma once
#include <string>
#include <vector>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// Spitfire's SFDOORS.DAT: name on line 2, speed and port on lines 5 and 6,
// minutes on line 7 (line 8 holds the seconds since midnight), colour on line 10.
// The name is kept as written.
DropFields parseSpitfire(const std::vector<std::string>& lines);

// "/SPIT".
void startSpitfire(Game& g);

}  // namespace tarm
