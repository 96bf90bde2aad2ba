// The door built for another machine (a Raspberry Pi's arm64): run under qemu-user and
// called by the real telnet client, and packaged for that machine. ./tools/run-tests
// makes that build and names its folder in TARMACADE_CROSS_BUILD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "caller_ends.h"
#include "support/shell_command.h"
#include "telnet_caller.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class ForeignMachine : public testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("TARMACADE_CROSS_BUILD");
        if (!dir || !*dir) GTEST_SKIP() << "no cross build named in TARMACADE_CROSS_BUILD";
        build = dir;
        // The emulator's command line and the door, as the cross build wrote them.
        std::ifstream command(build / "door-command");
        std::getline(command, door);
        ASSERT_FALSE(door.empty()) << "no door-command in " << build;
    }
    CommandOutput run(const std::string& command) { return runCommand(command + " 2>&1"); }
    fs::path build;
    std::string door;  // the command that starts the foreign door here
    ScratchDir scratch;
};

TEST_F(ForeignMachine, CrossBuiltDoorAnswersATelnetCaller) {
    ASSERT_TRUE(onPath("socat") && onPath("telnet")) << "./tools/run-tests installs socat and telnet";
    const fs::path folder = scratch.path() / "door";
    // The foreign door makes its own folder, with the pictures it was built with.
    CommandOutput init = run(door + " --init " + quoted(folder));
    ASSERT_EQ(init.status, 0) << init.text;
    ASSERT_TRUE(fs::exists(folder / "TARMADE.CFG")) << init.text;

    const int port = freePort();
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    Spawned listener({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr",
                      "EXEC:" + door + " /GEN COM1 9 AN"},
                     folder);
    auto caller = telnetCaller(port, scratch.path(), "Enter name for game: ");
    ASSERT_TRUE(caller->screen().contains("Enter name for game: ")) << caller->screen().text();
    callToTheTitleMenuAndQuit(*caller);
}

// The package for that machine: named and marked by Debian's name for it, its Depends
// from that machine's libraries, the door stripped by that machine's tools, and
// nothing lintian calls wrong.
TEST_F(ForeignMachine, CrossBuiltPackageIsMadeForItsMachine) {
    const fs::path packages = scratch.path() / "packages";
    CommandOutput pack = run("cpack -G DEB -B " + quoted(packages) + " --config " + quoted(build / "CPackConfig.cmake"));
    ASSERT_EQ(pack.status, 0) << pack.text;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(packages))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << pack.text;
    std::string machine = run("dpkg-deb -f " + quoted(deb) + " Architecture").text;
    if (machine.ends_with('\n')) machine.pop_back();
    std::string host = run("dpkg --print-architecture").text;
    if (host.ends_with('\n')) host.pop_back();
    EXPECT_NE(machine, host);
    EXPECT_TRUE(deb.filename().string().ends_with("_" + machine + ".deb")) << deb.filename();
    const std::string depends = run("dpkg-deb -f " + quoted(deb) + " Depends").text;
    for (const char* library : {"libc6 (>= ", "libstdc++6 (>= ", "libgcc-s1 (>= "})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    EXPECT_EQ(depends.find(':'), std::string::npos) << "a library named for another machine: " << depends;
    EXPECT_EQ(depends.find("-cross"), std::string::npos) << "a cross compiler's library: " << depends;

    const fs::path root = scratch.path() / "unpacked";
    ASSERT_EQ(run("dpkg-deb -x " + quoted(deb) + " " + quoted(root)).status, 0);
    CommandOutput sections = run("readelf -S " + quoted(root / "usr/games/tarmade"));
    ASSERT_EQ(sections.status, 0) << sections.text;
    EXPECT_EQ(sections.text.find(".symtab"), std::string::npos) << "the door is not stripped";

    ASSERT_TRUE(onPath("lintian")) << "lintian is missing; ./tools/run-tests installs it";
    CommandOutput check = run("lintian --fail-on error,warning --no-tag-display-limit " + quoted(deb));
    EXPECT_EQ(check.status, 0) << check.text;
}

}  // namespace
}  // namespace tarm::test
