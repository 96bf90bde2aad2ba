#pragma once
#include "common/errors.h"
#include "common/game.h"

namespace tarm {

using EndReason = ProgramEnd::Reason;

// The orderly way out: exit screen, return message, endProgram. Never returns.
[[noreturn]] void leaveGame(Game& g, EndReason reason = EndReason::playedToEnd);

// The player chose to quit: leaveGame, logged as a quit.
[[noreturn]] void quitGame(Game& g);

// A pause inside an ending: the last words stay on the screens for a moment. No
// carrier check, which would turn the ending into another one.
void endingPause(Game& g, double seconds);

// Pauses 2 seconds, closes everything and ends for that reason.
[[noreturn]] void endProgram(Game& g, EndReason reason = EndReason::playedToEnd);

// The caller has gone: the last pause is kept only for a local screen someone sees
// (a terminal, or a sysop watching); a headless node lets go at once.
[[noreturn]] void endForLostCaller(Game& g);

// The end of a refused set-up, once it has been told (door/set_up_refusal.h tells it):
// endProgram as a refusal.
[[noreturn]] void endRefusedSetUp(Game& g);

// Closes the caller's line if it is open; used by every ending.
void closeCallerLine(Game& g);

}  // namespace tarm
