#pragma once
#include <string>
#include <string_view>

#include "common/control_chars.h"
#include "common/game.h"

namespace tarm {

// Re-cases a name that contains a blank (JOHN SMITH -> John Smith).
void properName(std::string& name);

// The one way a name from outside (keyboard, caller, drop file) becomes playerName:
// control characters are stripped before anything else sees it.
void setPlayerName(Game& g, std::string_view raw);

}  // namespace tarm
