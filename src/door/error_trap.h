#pragma once
#include <functional>

#include "common/errors.h"
#include "common/game.h"

namespace tarm {

// Exit status (common/errors.h): exitGameOver for a game played, a hang-up or a caller
// turned away, exitSetUpRefused for a refusal before play, exitTrapped after a failure
// the trap caught or when the error log itself could not be written.

// The trap: logs, shows the message on the local screen only, hands it to the log
// printer, closes the caller's line and ends with status 1 without the 2-second pause.
[[noreturn]] void trapError(Game& g, const GameError& e);

// Runs the program body under the trap, as main does: a failure reaches the trap,
// ProgramEnd gives the exit status.
int runProgram(Game& g, const std::function<void()>& body);

}  // namespace tarm
