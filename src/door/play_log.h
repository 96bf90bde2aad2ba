#pragma once
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// The play log: one line per game in the door's folder, shared by every node.
inline constexpr std::string_view playLogName = "TARMADE.LOG";

// What the log says of how the game ended: the ending the game decided, or, when it
// decided none, what the exit status tells.
std::string endingText(Game& g, int status);

// The game's line: date and time, node, player, speed, the ending, minutes played.
std::string playLogLine(Game& g, int status);

// Appends the game's line in one write, so lines of nodes ending at once never mix. A
// log that cannot be written (a full disk, a folder we may not write) costs the game
// nothing: the line is lost, the game's own ending stands.
void appendPlayLog(Game& g, int status);

}  // namespace tarm
