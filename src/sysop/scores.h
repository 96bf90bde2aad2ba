#pragma once
#include <optional>
#include <string>

#include "common/game.h"

namespace tarm {

// The top ten from TARMADE.DAT as text for a shell, one place a line as the bulletins
// show it (place, name, date, profit), in UTF-8. A folder with no board shows ten
// empty places: ask noBoardHere first.
std::string scoresText(Game& g);

// What to tell a sysop who asks for the scores where there is no board (a folder that
// is not the door's), or nothing when the board is there.
std::optional<std::string> noBoardHere();

// Starts the board again under its lock: a dated copy of TARMADE.DAT is kept beside it
// (TARMADE-yyyymmdd-hhmmss.DAT, or with -2, -3, ... when a copy of that second is there:
// none is ever written over), then an empty board and its bulletins replace the old
// ones. Returns what was done, for the sysop.
std::string resetScores(Game& g);

}  // namespace tarm
