#pragma once
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// A set-up the game cannot play from (a bad drop path, a drop file it cannot use): the
// message goes to the local screen (the caller is sent nothing), into the error log as a
// dated line and to the log printer, then the program ends as a refused set-up
// (refuseSetUp, exit status 2). A bell (door.bell, so HORN OFF silences it) and a pause
// may come before the end.
struct Refusal {
    std::string message;
    bool bell = false;
    double pauseSeconds = 0;
};

[[noreturn]] void refuseSetUp(Game& g, const Refusal& refusal);

}  // namespace tarm
