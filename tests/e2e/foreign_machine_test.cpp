// The door built for another machine (a Raspberry Pi's arm64), run under qemu-user and
// called by the real telnet client. ./tools/run-tests builds that door and names its
// command line (emulator, its options, the door) in TARMACADE_CROSS_DOOR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "caller_ends.h"
#include "support/shell_command.h"
#include "telnet_caller.h"

namespace tarm::test {
namespace {

TEST(ForeignMachine, CrossBuiltDoorAnswersATelnetCaller) {
    const char* command = std::getenv("TARMACADE_CROSS_DOOR");
    if (!command || !*command) GTEST_SKIP() << "no cross-built door named in TARMACADE_CROSS_DOOR";
    ASSERT_TRUE(onPath("socat") && onPath("telnet")) << "./tools/run-tests installs socat and telnet";
    ScratchDir scratch;
    const std::filesystem::path door = scratch.path() / "door";
    // The foreign door makes its own folder, with the pictures it was built with.
    CommandOutput init = runCommand(std::string(command) + " --init '" + door.string() + "' 2>&1");
    ASSERT_EQ(init.status, 0) << init.text;
    ASSERT_TRUE(std::filesystem::exists(door / "TARMADE.CFG")) << init.text;

    const int port = freePort();
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    Spawned listener({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr",
                      std::string("EXEC:") + command + " /GEN COM1 9 AN"},
                     door);
    auto caller = telnetCaller(port, scratch.path(), "Enter name for game: ");
    ASSERT_TRUE(caller->screen().contains("Enter name for game: ")) << caller->screen().text();
    callToTheTitleMenuAndQuit(*caller);
}

}  // namespace
}  // namespace tarm::test
