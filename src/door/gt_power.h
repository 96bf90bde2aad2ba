#pragma once
#include <string_view>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// GT Power's drop file: the first line, fields cut at blanks: 2 and 3 the
// name, 5 the speed, 6 the graphics word, 8 the minutes. The upper-cased command line
// picks port 2 to 4 with "/2", "/3", "/4". The name is kept as written.
DropFields parseGtPower(std::string_view firstLine, std::string_view commandLine);

// "/GTP".
void startGtPower(Game& g);

}  // namespace tarm
