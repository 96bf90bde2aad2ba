/*
 * Answers questions about the machine through system calls and the posix functions, keeping no
 * state. The posix:: prefix is needed where a member shares the function's name: a bare name would
 * find the member and recurse.
 */
#include "platform/posix/posix_machine.h"

#include <unistd.h>

#include "platform/posix/attach_client.h"
#include "platform/posix/posix_platform.h"

namespace tarm::posix {

std::unique_ptr<Platform> PosixMachine::gamePlatform() { return std::make_unique<PosixPlatform>(); }

std::optional<std::filesystem::path> PosixMachine::programPath() {
    std::error_code ec;
    // With ec passed, a failed lookup is reported there instead of thrown, and becomes nullopt.
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return program;
}

bool PosixMachine::inputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

NodeList PosixMachine::liveNodes(const SocketNameFilter& ours) { return posix::liveNodes(ours); }

std::vector<SkippedNode> PosixMachine::answeringSockets(const SocketNameFilter& ours) {
    return posix::answeringSockets(ours);
}

int PosixMachine::attachToScreen(const std::string& socketName) { return posix::attachToScreen(socketName); }

}  // namespace tarm::posix
