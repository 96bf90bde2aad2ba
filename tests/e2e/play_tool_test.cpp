// tools/play as a developer runs it from a fresh clone: it says it is building, and the
// game it starts has a door folder as --init makes one, an empty board included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "caller_ends.h"
#include "pty_session.h"
#include "board_walk.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

TEST(PlayTool, SaysItIsBuildingAndShowsAnEmptyBoard) {
    ScratchDir root;
    const fs::path source = fs::path(TARMACADE_DATA_DIR).parent_path();
    fs::create_directories(root.path() / "tools");
    fs::copy_file(source / "tools" / "play", root.path() / "tools" / "play");
    fs::copy(TARMACADE_DATA_DIR, root.path() / "data");
    // A cmake that "builds" this build's door, so the test builds nothing itself.
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "cmake") << "#!/bin/sh\n"
                                    "if [ \"$1\" = --build ]; then mkdir -p \"$2\" && ln -sf '" TARMADE_BINARY
                                    "' \"$2/tarmade\"; fi\n";
    fs::permissions(bin / "cmake", fs::perms::owner_all);
    ScopedEnv path("PATH", bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    PtySession s((root.path() / "tools" / "play").string(), {}, root.path(), 25, 80);
    walkToTheBoard(s);
    EXPECT_NE(s.transcript().find("Building the game in build/play"), std::string::npos) << s.transcript();
    EXPECT_TRUE(fs::exists(root.path() / "play" / "TARMADE.DAT"));
    s.signal(SIGTERM);
    s.waitExit();
}

// On a machine without the build tools, tools/play installs them through apt-get (which
// waits for another apt-get's lock rather than fail) before it builds: cmake, g++ and
// make, not only libsodium. Here nothing but a few shell tools is on the PATH, and a
// stand-in apt-get notes what it was asked and "installs" a cmake like the one above.
TEST(PlayTool, InstallsTheBuildToolsItNeeds) {
    ScratchDir root;
    const fs::path source = fs::path(TARMACADE_DATA_DIR).parent_path();
    fs::create_directories(root.path() / "tools");
    fs::copy_file(source / "tools" / "play", root.path() / "tools" / "play");
    fs::copy(TARMACADE_DATA_DIR, root.path() / "data");
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin);
    for (const char* tool : {"sh", "dirname", "basename", "id", "cmp", "cp", "stty", "nproc", "mkdir", "ln", "sleep"})
        for (const char* dir : {"/usr/bin", "/bin"})
            if (fs::exists(fs::path(dir) / tool) && !fs::exists(bin / tool)) fs::create_symlink(fs::path(dir) / tool, bin / tool);
    const fs::path asked = root.path() / "apt-get.log";
    std::ofstream(bin / "apt-get") << "#!/bin/sh\n"
                                      "echo \"$@\" >> '" << asked.string() << "'\n"
                                      "case \" $* \" in *\" install \"*)\n"
                                      "  printf '%s\\n' '#!/bin/sh' 'if [ \"$1\" = --build ]; then mkdir -p \"$2\" && ln -sf \""
                                   << TARMADE_BINARY << "\" \"$2/tarmade\"; fi' > '" << (bin / "cmake").string() << "'\n"
                                      "  chmod +x '" << (bin / "cmake").string() << "' ;;\n"
                                      "esac\n";
    std::ofstream(bin / "sudo") << "#!/bin/sh\nexec \"$@\"\n";
    std::ofstream(bin / "chmod") << "#!/bin/sh\nexec /bin/chmod \"$@\"\n";
    for (const char* script : {"apt-get", "sudo", "chmod"}) fs::permissions(bin / script, fs::perms::owner_all);
    ScopedEnv path("PATH", bin.string());
    PtySession s((root.path() / "tools" / "play").string(), {}, root.path(), 25, 80);
    ASSERT_TRUE(s.waitForText("Enter Name for game: ")) << s.transcript();
    std::ifstream log(asked);
    const std::string calls((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    for (const char* package : {" cmake", " g++", " make"}) EXPECT_NE(calls.find(package), std::string::npos) << calls;
    std::istringstream lines(calls);
    for (std::string call; std::getline(lines, call);)
        EXPECT_NE(call.find("-o DPkg::Lock::Timeout="), std::string::npos) << call;
    s.signal(SIGTERM);
    s.waitExit();
}

}  // namespace
}  // namespace tarm::test
