#include "door/player_name.h"

#include "common/numbers.h"

namespace tarm {

void setPlayerName(Game& g, std::string_view raw) { g.door.playerName = stripControls(raw); }

void properName(std::string& name) {
    std::size_t blank = name.find(' ');
    if (blank == std::string::npos) return;
    // A blank in the first two places leaves no first name to re-case.
    if (blank <= 1) {
        name = name.substr(0, 18) + std::string(10, ' ');
        return;
    }
    std::string recased = name.substr(0, 1) + lowerCase(name.substr(1, blank - 1)) + " ";
    if (blank + 1 < name.size()) recased += name[blank + 1] + lowerCase(name.substr(blank + 2));
    name = recased;
}

}  // namespace tarm
