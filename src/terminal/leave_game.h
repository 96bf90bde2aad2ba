#pragma once
#include "common/game.h"

namespace tarm {

// Exit statuses, so a BBS or a script can tell a broken set-up from a game.
constexpr int exitGameOver = 0;      // a game played, or a caller turned away for lack of time
constexpr int exitTrapped = 1;       // a failure the error trap caught
constexpr int exitSetUpRefused = 2;  // the door refused to start: command line, configuration, port

// The orderly way out: exit screen, return message, endProgram. Never returns.
[[noreturn]] void leaveGame(Game& g, int status = exitGameOver);

// The player chose to quit: leaveGame, logged as a quit.
[[noreturn]] void quitGame(Game& g);

// A pause inside an ending: the last words stay on the screens for a moment. No
// carrier check, which would turn the ending into another one.
void endingPause(Game& g, double seconds);

// Pauses 2 seconds, closes everything and ends with status.
[[noreturn]] void endProgram(Game& g, int status = exitGameOver);

// The caller has gone: the last pause is kept only for a local screen someone sees
// (a terminal, or a sysop watching); a headless node lets go at once.
[[noreturn]] void endForLostCaller(Game& g);

// A refusal before play: endProgram with exitSetUpRefused.
[[noreturn]] void refuseSetUp(Game& g);

// Closes the caller's line if it is open; used by every ending.
void closeCallerLine(Game& g);

}  // namespace tarm
