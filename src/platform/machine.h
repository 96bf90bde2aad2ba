#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace tarm {

// A game's screen socket as the sysop's node list shows it.
struct NodeStatus {
    std::string socketName;
    std::vector<std::pair<std::string, std::string>> fields;  // label, value, in order
};

// A socket left out of the list, and why.
struct SkippedNode {
    std::string socketName;
    std::string why;
    // The user the game there runs as, when it is not the one asking; empty otherwise.
    std::string otherUser = {};
};

struct NodeList {
    std::vector<NodeStatus> nodes;
    std::vector<SkippedNode> skipped;
};

// Which socket names are a game's.
using SocketNameFilter = std::function<bool(const std::string&)>;

// What the program needs of the machine before any game: a game's platform, and the
// few facts and connections the sysop's commands use. main builds the one of its system
// and hands it to the command line's dispatch, which is the same on every system.
class Machine {
public:
    virtual ~Machine() = default;
    // The platform one game plays on (or a sysop's tool works through).
    virtual std::unique_ptr<Platform> gamePlatform() = 0;
    // The running program's own file, as a whole path; nothing when the system cannot tell.
    virtual std::optional<std::filesystem::path> programPath() = 0;
    // Standard input is a terminal, where a sysop can answer a question.
    virtual bool inputIsTerminal() = 0;
    // The sockets in the current folder that `ours` takes by name whose game runs as this
    // user, with what each says of itself, in name order; the others are skipped, never asked.
    virtual NodeList liveNodes(const SocketNameFilter& ours) = 0;
    // The sockets in the current folder that `ours` takes by name and that accept a
    // connection: a game plays there, whoever runs it. Nothing is read from them.
    virtual std::vector<SkippedNode> answeringSockets(const SocketNameFilter& ours) = 0;
    // Shows that game's local screen on this terminal with its sysop keys, until the sysop
    // leaves or the game ends; returns the exit status (0 left or ended, 1 no screen).
    virtual int attachToScreen(const std::string& socketName) = 0;
    // A door folder here is started the Windows way: the BBS runs the program itself
    // (a batch file would not pass it the caller's socket), and a batch file is only for
    // the sysop's local play.
    virtual bool windowsFolder() const { return false; }
};

}  // namespace tarm
