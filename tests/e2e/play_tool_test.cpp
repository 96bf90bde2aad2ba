// tools/play as a developer runs it from a fresh clone: it says it is building, and the
// game it starts has a door folder as --init makes one, an empty board included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace tarm::test
