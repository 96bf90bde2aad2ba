// A game's screen on a named pipe: the pipe's name, its marker in the door's folder, and
// what a connection may say and is sent.
#include "platform/windows/screen_pipe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/attach_protocol.h"
#include "platform/windows/pipe_peer.h"
#include "platform/windows/screen_offer.h"
#include "platform/windows/screen_pipe_name.h"

namespace tarm::windows {
namespace {

namespace fs = std::filesystem;

struct NameCase {
    const char* name;
    std::wstring folderA, folderB;
    std::string markerA, markerB;
    bool same;
};

class PipeNames : public testing::TestWithParam<NameCase> {};

// One folder names one pipe however its path is written; two folders never share one.
TEST_P(PipeNames, FollowTheFolderAsWindowsComparesIt) {
    const NameCase& c = GetParam();
    const auto a = pipePathFor(c.folderA, c.markerA), b = pipePathFor(c.folderB, c.markerB);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a == *b, c.same);
    EXPECT_EQ(a->rfind(L"\\\\.\\pipe\\tarmacade-", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PipeNames,
    testing::Values(NameCase{"OtherCase", L"C:\\Doors\\Tarmade", L"c:\\doors\\TARMADE", "TARMAD2.SOK", "TARMAD2.SOK", true},
                    NameCase{"TrailingSlash", L"C:\\doors\\tarmade\\", L"C:\\doors\\tarmade", "TARMAD2.SOK", "TARMAD2.SOK", true},
                    NameCase{"ForwardSlashes", L"C:/doors/tarmade", L"C:\\doors\\tarmade", "TARMAD2.SOK", "TARMAD2.SOK", true},
                    NameCase{"OtherFolder", L"C:\\doors\\tarmade", L"C:\\doors\\tarmade2", "TARMAD2.SOK", "TARMAD2.SOK", false},
                    NameCase{"OtherNode", L"C:\\doors\\tarmade", L"C:\\doors\\tarmade", "TARMAD2.SOK", "TARMAD3.SOK", false}),
    [](const testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

// A name that could reach another pipe, or none, gives no pipe.
TEST(PipeNames, RefuseNamesOutsideTheirOwnPipe) {
    for (const std::string& marker : {std::string("..\\other"), std::string("a/b"), std::string(""),
                                      std::string("TARMAD\x01.SOK"), std::string(300, 'A')})
        EXPECT_FALSE(pipePathFor(L"C:\\doors\\tarmade", marker)) << marker;
}

struct PeerCase {
    const char* name;
    PipePeer peer;
    bool mayWatch, isOurs;
};

class PipePeers : public testing::TestWithParam<PeerCase> {};

// The game lets its own user and administrators watch; the tools trust only a game of
// their own user; a peer who cannot be told is neither.
TEST_P(PipePeers, AreTrustedOnlyAsTheirUserAllows) {
    const PeerCase& c = GetParam();
    const std::string self = "S-1-5-21-1-2-3-1000";
    EXPECT_EQ(peerMayWatch(c.peer, self), c.mayWatch);
    EXPECT_EQ(gameIsOurs(c.peer, self), c.isOurs);
    EXPECT_FALSE(peerMayWatch(c.peer, "")) << "no user of our own: nobody is ours";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PipePeers,
    testing::Values(PeerCase{"SameUser", {true, "S-1-5-21-1-2-3-1000", false}, true, true},
                    PeerCase{"OtherUser", {true, "S-1-5-21-1-2-3-1001", false}, false, false},
                    PeerCase{"Administrator", {true, "S-1-5-21-1-2-3-500", true}, true, false},
                    PeerCase{"Unknown", {false, "", false}, false, false},
                    PeerCase{"UnknownThoughNamed", {false, "S-1-5-21-1-2-3-1000", true}, false, false}),
    [](const testing::TestParamInfo<PeerCase>& i) { return std::string(i.param.name); });

// Each test in a folder of its own, as a door folder.
class ScreenPipeTest : public testing::Test {
protected:
    ScreenPipeTest() {
        folder = fs::temp_directory_path() / ("pipe-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        was = fs::current_path();
        fs::current_path(folder);
    }
    ~ScreenPipeTest() override {
        fs::current_path(was);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The sysop's end, as the tools open it.
    HANDLE connect(const std::string& marker) const {
        const auto path = screenPipePath(marker);
        return path ? CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr)
                    : INVALID_HANDLE_VALUE;
    }
    static void send(HANDLE pipe, const std::string& bytes) {
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr));
    }
    // What the game sent, until it closed or a second passed with nothing.
    static std::string received(HANDLE pipe, std::size_t enough = 1 << 20) {
        std::string got;
        char buf[4096];
        for (int idle = 0; got.size() < enough && idle < 20;) {
            DWORD ready = 0;
            if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &ready, nullptr)) break;
            if (ready == 0) {
                Sleep(50);
                ++idle;
                continue;
            }
            DWORD n = 0;
            if (!ReadFile(pipe, buf, sizeof buf, &n, nullptr) || n == 0) break;
            got.append(buf, n);
        }
        return got;
    }
    fs::path folder, was;
};

TEST_F(ScreenPipeTest, AStatusQueryIsAnsweredAndTheMarkerGoesWithTheGame) {
    {
        ScreenOffer offer;
        ASSERT_TRUE(offer.offer("TARMAD2.SOK"));
        offer.publish({{"Player", "Road Hog"}, {"Where", "title menu"}});
        EXPECT_TRUE(fs::exists("TARMAD2.SOK"));
        HANDLE tool = connect("TARMAD2.SOK");
        ASSERT_NE(tool, INVALID_HANDLE_VALUE);
        send(tool, std::string(1, queryHello));
        ScreenModel model;
        for (int pass = 0; pass < 20; ++pass) {
            offer.serve(model);
            Sleep(10);
        }
        EXPECT_EQ(received(tool), "Player\tRoad Hog\nWhere\ttitle menu\nPlaying\t0 min\nSysop\t-\n");
        CloseHandle(tool);
    }
    EXPECT_FALSE(fs::exists("TARMAD2.SOK"));
}

// A name a live game answers on is left to it.
TEST_F(ScreenPipeTest, ASecondGameDoesNotTakeALiveGamesName) {
    ScreenPipe first("TARMAD2.SOK");
    ASSERT_EQ(first.outcome(), ScreenPipe::Outcome::offered);
    ScreenPipe second("TARMAD2.SOK");
    EXPECT_EQ(second.outcome(), ScreenPipe::Outcome::taken);
    EXPECT_TRUE(fs::exists("TARMAD2.SOK"));
}

// A watcher is sent the screen and its keys reach the game; a frame of a kind no tool of
// ours sends ends it.
TEST_F(ScreenPipeTest, AWatcherSeesTheScreenTypesKeysAndIsLetGoOnNonsense) {
    ScreenOffer offer;
    ASSERT_TRUE(offer.offer("TARMAD2.SOK"));
    ScreenModel model;
    model.print("How many pounds will you carry?");
    HANDLE tool = connect("TARMAD2.SOK");
    ASSERT_NE(tool, INVALID_HANDLE_VALUE);
    send(tool, encodeAttachHello(25, 80));
    for (int pass = 0; pass < 20 && !offer.watched(); ++pass) {
        offer.serve(model);
        Sleep(10);
    }
    ASSERT_TRUE(offer.watched());
    EXPECT_NE(received(tool, 100).find("How many pounds will you carry?"), std::string::npos);

    send(tool, encodeKeys("4"));
    std::optional<std::string> key;
    for (int pass = 0; pass < 20 && !key; ++pass) {
        offer.serve(model);
        key = offer.takeKey();
        Sleep(10);
    }
    EXPECT_EQ(key, std::optional<std::string>("4"));

    send(tool, "Z");
    for (int pass = 0; pass < 20 && offer.watched(); ++pass) {
        offer.serve(model);
        Sleep(10);
    }
    EXPECT_FALSE(offer.watched());
    CloseHandle(tool);
}

// A killed game's marker is cleared once nobody answers its pipe; a running game's
// stays.
TEST_F(ScreenPipeTest, OrphanMarkersOfEndedGamesAreRemoved) {
    ScreenPipe live("TARMADE-" + std::to_string(GetCurrentProcessId()) + ".SOK");
    ASSERT_EQ(live.outcome(), ScreenPipe::Outcome::offered);
    // Windows numbers processes in fours: an odd number is nobody's.
    std::ofstream("TARMADE-2000000001.SOK") << "2000000001\r\n";
    removeOrphanMarkers([](const std::string& name) -> std::optional<int> {
        if (name.rfind("TARMADE-", 0) != 0 || name.size() < 13) return std::nullopt;
        return std::stoi(name.substr(8, name.size() - 12));
    });
    EXPECT_TRUE(fs::exists(live.markerName()));
    EXPECT_FALSE(fs::exists("TARMADE-2000000001.SOK"));
}

}  // namespace
}  // namespace tarm::windows
