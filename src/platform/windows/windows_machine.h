#pragma once
#include <string>
#include <vector>

#include "platform/machine.h"

namespace tarm::windows {

// Windows: the game's WindowsPlatform, the program's own file from the system, the
// screen pipes of the current folder.
class WindowsMachine : public Machine {
public:
    std::unique_ptr<Platform> gamePlatform() override;
    std::optional<std::filesystem::path> programPath() override;
    bool inputIsTerminal() override;
    NodeList liveNodes(const SocketNameFilter& ours) override;
    std::vector<SkippedNode> answeringSockets(const SocketNameFilter& ours) override;
    int attachToScreen(const std::string& socketName) override;
    bool windowsFolder() const override { return true; }
};

// The program's arguments as typed, in UTF-8 (the narrow argv would be in the console's
// code page, and lose what it cannot show).
std::vector<std::string> commandArguments();

// Standard output and standard error write bytes as they are (msvcrt would turn LF
// into CR LF on its own).
void binaryStandardStreams();

}  // namespace tarm::windows
