#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "sysop/command_line_run.h"

namespace tarm::test {
namespace {

// A machine whose folder holds the sockets a case names.
class FakeMachine : public Machine {
public:
    std::unique_ptr<Platform> gamePlatform() override { return std::make_unique<FakePlatform>(); }
    std::optional<std::filesystem::path> programPath() override { return program; }
    bool inputIsTerminal() override { return false; }
    NodeList liveNodes(const SocketNameFilter&) override { return live; }
    std::vector<SkippedNode> answeringSockets(const SocketNameFilter&) override { return answering; }
    bool windowsFolder() const override { return windows; }
    int attachToScreen(const std::string& socketName) override {
        attached.push_back(socketName);
        return 0;
    }

    std::optional<std::filesystem::path> program = "/usr/games/tarmade";
    bool windows = false;
    NodeList live;
    std::vector<SkippedNode> answering;
    std::vector<std::string> attached;
};

struct NodesCase {
    const char* name;
    NodeList live;
    std::vector<SkippedNode> answering;
    const char* out;
    const char* program = "/usr/games/tarmade";
    bool windows = false;
};

const SkippedNode gamesNode{"TARMAD2.SOK", "its game runs as games (uid 5), not as root (uid 0)", "games"};

const NodesCase nodesCases[] = {
    {"NothingHere", {}, {}, "No node is playing in this folder.\n"},
    // Root asks while the games user's node plays: the list is that user's to give.
    {"AnotherUsersGame", {{}, {gamesNode}}, {{"TARMAD2.SOK", "a game is playing there, run by games (uid 5)", "games"}},
     "No node is playing in this folder.\n"
     "Games of another user play here; only that user can list them:\n"
     "  sudo -u games /usr/games/tarmade --nodes\n"},
    // A socket another user left behind when its game was killed answers nobody.
    {"AnotherUsersSocketLeftBehind", {{}, {gamesNode}}, {}, "No node is playing in this folder.\n"},
    // On Windows the other user's account runs the list (the program's path quoted for
    // the command prompt inside runas's one command).
    {"AnotherUsersGameOnWindows",
     {{}, {gamesNode}},
     {{"TARMAD2.SOK", "a game is playing there, run by BBS\\games (S-1-5-21-1)", "BBS\\games"}},
     "No node is playing in this folder.\n"
     "Games of another user play here; only that user can list them:\n"
     "  runas /user:BBS\\games \"\\\"C:\\Door Games\\tarmade.exe\\\" --nodes\"\n",
     "C:\\Door Games\\tarmade.exe", true},
    {"OwnGamePlays", {{{"TARMAD1.SOK", {{"Player", "Road Hog"}}}}, {}}, {},
     "Node  Player\n"
     "1     Road Hog\n"},
};

class ListNodes : public testing::TestWithParam<NodesCase> {};

TEST_P(ListNodes, SaysWhoPlaysOnStandardOutput) {
    FakeMachine m;
    m.live = GetParam().live;
    m.answering = GetParam().answering;
    m.program = GetParam().program;
    m.windows = GetParam().windows;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runCommandLine(m, Installation{}, {"--nodes"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, GetParam().out);
    // Why each socket was left out stays on standard error.
    for (const SkippedNode& s : GetParam().live.skipped) EXPECT_NE(err.find(s.why), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Folders, ListNodes, testing::ValuesIn(nodesCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(AttachCommand, ANamedNodeIsAttachedWithoutAskingTheFolder) {
    FakeMachine m;
    EXPECT_EQ(runCommandLine(m, Installation{}, {"--attach", "3"}), 0);
    EXPECT_EQ(m.attached, std::vector<std::string>{"TARMAD3.SOK"});
}

}  // namespace
}  // namespace tarm::test
