#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tarm {

// The fields of a game's answer to the sysop's status query ("label<TAB>value" lines),
// control characters removed: whatever a game says, nothing of it moves the sysop's
// cursor or rings. The same on every system.
std::vector<std::pair<std::string, std::string>> parseNodeStatus(const std::string& text);

}  // namespace tarm
