#pragma once
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// A set-up the game cannot play from (no configuration file, a bad command line, a bad
// drop path, a drop file it cannot use, a bad speed): the message goes to the local
// screen (the caller is sent nothing) and, when no terminal shows that screen, as one
// plain line to standard error; into the error log as a dated line (when the folder
// takes it) and to the log printer. Then the program ends as a refused set-up (exit
// status 2). A bell (door.bell, so HORN OFF silences it) may come first, and for a sysop
// at a terminal a pause and the exit screen.
struct Refusal {
    std::string message;
    bool bell = false;
    double pauseSeconds = 0;
    std::string hint = {};  // a line after it for whoever reads the screen or standard error; never logged
    bool goodbyeAtTerminal = false;  // a sysop at a terminal sees the exit screen, as after a game
};

[[noreturn]] void refuseSetUp(Game& g, const Refusal& refusal);

// The refusal the start-up owes (door.refusalDue: the node's configuration file is
// missing), with the line that names --help.
[[noreturn]] void refuseAsDue(Game& g);

}  // namespace tarm
