#pragma once
#include <string>
#include <vector>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// GAP's DOOR.SYS: port on line 1, speed on line 5, name on line 10, minutes on
// line 19, graphics on line 20.
DropFields parseGap(const std::vector<std::string>& lines);

// "/GAP".
void startGap(Game& g);

}  // namespace tarm
