#pragma once
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// The program's entry once the platform is built. Never returns: every way out
// throws ProgramEnd.
[[noreturn]] void startUp(Game& g);

// Pauses 2 seconds, closes everything and ends with status 0.
[[noreturn]] void endProgram(Game& g);

// door.fileMissing / door.fileExists for door.fileName.
void fileCheck(Game& g);

// Re-cases a name that contains a blank (JOHN SMITH -> John Smith).
void properName(std::string& name);

// Removes control characters (below 32, and 127) so a name can never carry
// escape sequences into the status line, the scoreboard or the bulletins.
std::string stripControls(std::string_view name);

// The one way a name from outside (keyboard, caller, drop file) becomes playerName:
// control characters are stripped before anything else sees it.
void setPlayerName(Game& g, std::string_view raw);

// Opens the caller's line and loads the scoreboard.
void openPort(Game& g);

}  // namespace tarm
