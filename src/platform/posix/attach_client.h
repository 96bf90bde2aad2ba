#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace tarm::posix {

// The sysop's side of a node's screen socket.

// Ctrl-]: leaves the node's screen; never sent to the game.
inline constexpr char detachKey = '\x1d';
// The keys that leave the node's screen: Ctrl-] and Ctrl-C.
inline constexpr char leaveKeys[] = "\x1d\x03";

// A node's socket is trusted only when the game on it runs as `self`, the user who runs
// the tool: another user who can write the door's folder could plant a socket there
// whose bytes would reach the sysop's terminal (and be sent the sysop's keys). Who is
// on the other end is read from the connection itself (SO_PEERCRED), which the kernel
// fills and no one can forge or swap between a look at the name and the connect.

// Shows the node's local screen on this terminal (raw mode, the alternate screen) and
// sends the sysop's keys to it, until the detach key, the node ending, or a signal. The
// terminal is given back on every way out. Returns the exit status: 0 after a detach or
// the node's end, 1 when no screen could be had (nothing is shown nor sent to a socket
// of another user).
int attachToScreen(const std::string& socketPath, int inFd = 0, int outFd = 1, uid_t self = ::geteuid());

// What --nodes shows of a game that takes the connection and says nothing (stopped or stuck).
inline constexpr std::string_view notAnswering = "(not answering: stopped or stuck)";

// The sockets in the current folder that `ours` takes by name and a node of `self`
// answers, in name order, with what each node says of itself (control characters
// removed); the sockets of other users are listed as skipped, never asked.
NodeList liveNodes(const std::function<bool(const std::string&)>& ours, uid_t self = ::geteuid());

// The sockets in the current folder that `ours` takes by name and that accept a
// connection: a game is playing there, whoever runs it. Nothing is read from them.
// A game of another user than `self` names that user.
std::vector<SkippedNode> answeringSockets(const std::function<bool(const std::string&)>& ours, uid_t self = ::geteuid());

}  // namespace tarm::posix
