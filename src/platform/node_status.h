#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tarm {

// A game's answer to a status query: the fields the game published, then how long it
// has played and whether a sysop watches.
std::string nodeStatusText(const std::vector<std::pair<std::string, std::string>>& fields, double secondsPlayed,
                           bool watched);

// The fields of a game's answer to a status query ("label<TAB>value" lines), control
// characters removed: whatever a game says, nothing of it moves the sysop's cursor or
// rings. The same answer on every system.
std::vector<std::pair<std::string, std::string>> parseNodeStatus(const std::string& text);

}  // namespace tarm
