#pragma once
#include <string>
#include <vector>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// Phoenix's drop file: name, speed and port on lines 1 to 3, local flag on
// line 5, minutes on line 8, colour on line 9. The name is kept as written.
DropFields parsePhoenix(const std::vector<std::string>& lines);

// "/PHX".
void startPhoenix(Game& g);

}  // namespace tarm
