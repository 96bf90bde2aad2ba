#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// The start paths that fill the door fields themselves.
void startLocal(Game& g);            // "/LOCAL": the sysop's keyboard and screen
void startFromCommandLine(Game& g);  // "/GEN": port and speed from the command line

using StartPath = void (*)(Game&);

struct ConnectionSwitch {
    std::string_view text;
    StartPath start;  // nullptr: that BBS's drop-file reader is not in this build
};

// Searched in this order; the first one found anywhere in the command line wins.
// "/WC3" stands before "/WC" because it contains it.
inline constexpr std::array<ConnectionSwitch, 12> connectionSwitches = {{
    {"/LOCAL", startLocal},
    {"/WC3", nullptr},
    {"/WC", nullptr},
    {"/RBBS", nullptr},
    {"/QBBS", nullptr},
    {"/GTP", nullptr},
    {"/GAP", nullptr},
    {"/PHX", nullptr},
    {"/PCB", nullptr},
    {"/WWIV", nullptr},
    {"/SPIT", nullptr},
    {"/GEN", startFromCommandLine},
}};

// The switch of an upper-cased command line, or nullptr when it has none.
const ConnectionSwitch* findSwitch(std::string_view commandLine);

// length characters from a 1-based position; whatever lies past the end reads as nothing.
std::string textAt(std::string_view s, std::size_t position, std::size_t length);

// A line typed on the local keyboard, echoed on the local screen only; at most
// maxLength characters are kept. Ends at Enter.
std::string readLocalLine(Game& g, std::size_t maxLength);

// Reserves one minute and turns away a caller left with fewer than 8.
void checkMinutes(Game& g);

// "Bad command line, check game doc's!" on the local screen, then endProgram.
[[noreturn]] void refuseCommandLine(Game& g);

}  // namespace tarm
