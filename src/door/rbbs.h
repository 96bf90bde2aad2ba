#pragma once
#include <string>
#include <vector>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// RBBS-PC's and QuickBBS's DORINFO1.DEF: the system's name on line 1, port on
// line 4, speed on line 5, first and last name on lines 7 and 8, graphics on line 10,
// minutes on line 12.
DropFields parseRbbs(const std::vector<std::string>& lines);

// "/RBBS and /QBBS".
void startRbbs(Game& g);

}  // namespace tarm
