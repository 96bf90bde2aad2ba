#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace tarm::windows {

// The sysop's side of a game's screen pipe, found by its marker in the current folder
// (see screen_pipe_name.h). A pipe is trusted only when the process serving it runs as
// the user who runs the tool: another user could make a pipe of that name, and what it
// sent would reach the sysop's console (and be sent the sysop's keys). Who serves it is
// read from the pipe itself, before one byte goes either way; the tool connects at
// identification level, so no game can act as the sysop.

// Shows the game's local screen on this console (the alternate screen, virtual
// terminal output) and sends the sysop's keys to it, until Ctrl-] or Ctrl-C, or the game
// ends. The console is given back on every way out. Returns 0 after leaving or the
// game's end, 1 when no screen could be had.
int attachToScreen(const std::string& markerName);

// The markers in the current folder that `ours` takes and whose game, of this user,
// answers, in name order, with what each says of itself; the games of other users are
// listed as skipped, never asked.
NodeList liveNodes(const std::function<bool(const std::string&)>& ours);

// The markers `ours` takes whose pipe answers: a game is playing there, whoever runs it.
std::vector<SkippedNode> answeringSockets(const std::function<bool(const std::string&)>& ours);

}  // namespace tarm::windows
