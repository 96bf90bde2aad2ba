#pragma once
#include "platform/machine.h"

namespace tarm::posix {

// Linux: the game's PosixPlatform, /proc for the program's own file, the screen sockets
// of the current folder.
class PosixMachine : public Machine {
public:
    std::unique_ptr<Platform> gamePlatform() override;
    std::optional<std::filesystem::path> programPath() override;
    bool inputIsTerminal() override;
    NodeList liveNodes(const SocketNameFilter& ours) override;
    std::vector<SkippedNode> answeringSockets(const SocketNameFilter& ours) override;
    int attachToScreen(const std::string& socketName) override;
};

}  // namespace tarm::posix
