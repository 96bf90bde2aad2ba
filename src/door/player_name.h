#pragma once
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// Re-cases a name that contains a blank (JOHN SMITH -> John Smith).
void properName(std::string& name);

// Removes control characters (below 32, and 127) so a name can never carry
// escape sequences into the status line, the scoreboard or the bulletins.
std::string stripControls(std::string_view name);

// The one way a name from outside (keyboard, caller, drop file) becomes playerName:
// control characters are stripped before anything else sees it.
void setPlayerName(Game& g, std::string_view raw);

}  // namespace tarm
