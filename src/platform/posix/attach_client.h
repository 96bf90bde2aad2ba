#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarm::posix {

// The sysop's side of a node's screen socket.

// Ctrl-]: leaves the node's screen; never sent to the game.
inline constexpr char detachKey = '\x1d';
// The keys that leave the node's screen: Ctrl-] and Ctrl-C.
inline constexpr char leaveKeys[] = "\x1d\x03";

// Shows the node's local screen on this terminal (raw mode, the alternate screen) and
// sends the sysop's keys to it, until the detach key, the node ending, or a signal. The
// terminal is given back on every way out. Returns the exit status: 0 after a detach or
// the node's end, 1 when no screen could be had.
int attachToScreen(const std::string& socketPath, int inFd = 0, int outFd = 1);

struct NodeStatus {
    std::string socketName;
    std::vector<std::pair<std::string, std::string>> fields;
};

// The sockets in the current folder that `ours` takes by name and a node answers, in
// name order, with what each node says of itself.
std::vector<NodeStatus> liveNodes(const std::function<bool(const std::string&)>& ours);
// One heading row and one row per node, columns as wide as their widest entry.
std::string nodeTable(const std::vector<NodeStatus>& nodes);

}  // namespace tarm::posix
