#pragma once
#include <string>
#include <vector>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// Wildcat!'s CALLINFO.BBS: name on line 1, minutes on line 5, colour on line 6,
// LOCAL on line 28, port on line 29 ("COM2", or the bare digit "2"), speed on
// line 31.
DropFields parseWildcat(const std::vector<std::string>& lines);

// Wildcat! 3's USERINFO.DAT and the environment's WCPORTID (strings of the
// form NAME=value): name on line 1, speed on line 2, colour on line 4, minutes on line 8
// (line 9 is a Y/N flag). The name is kept as written.
DropFields parseWildcat3(const std::vector<std::string>& lines, const std::vector<std::string>& environment);

// "/WC" and "/WC3".
void startWildcat(Game& g);
void startWildcat3(Game& g);

}  // namespace tarm
