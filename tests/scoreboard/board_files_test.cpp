#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <map>
#include <memory>
#include <set>

#include "scoreboard/board_fixture.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/recording_nodes.h"
#include "support/file_faults.h"
#include "support/folder_names.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* today = "12-20-26";  // the fake clock's date
const char* const recorded[] = {"TARMADE.DAT", "SCORBORD.ASC", "SCORBORD.SCR", "SCORBORD.HTM"};

std::map<std::string, std::string> snapshot(const Harness& h) {
    std::map<std::string, std::string> files;
    for (const char* name : recorded) files[name] = h.readFile(name);
    return files;
}

// One game's end of trip: the player's profit offered to the board.
int record(Harness& h, const std::string& player, float profit) {
    h.g().door.playerName = player;
    h.g().trip.tripProfit = profit;
    return h.run(loadAndRecord);
}

enum class Fault { fullDisk, onePageFree, sizeLimit, readOnly };

struct FaultCase {
    const char* what;
    Fault fault;
    const char* reason;
    const char* logged;  // the log's error, or nothing when the log cannot be written
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class SaveFault : public ::testing::TestWithParam<FaultCase> {};

// A disk that fills or a folder that cannot be written at the record step: the old board
// and both bulletins stay whole (none is replaced without the others), no temporary file
// is left, the player and the sysop are told, and the trap ends the game (logging it
// when the log can still be written).
TEST_P(SaveFault, LeavesTheOldBoardWholeAndSaysWhy) {
    const FaultCase& c = GetParam();
    Harness h;
    h.connectCaller();
    std::optional<TinyDisk> disk;
    if (c.fault == Fault::fullDisk || c.fault == Fault::onePageFree) {
        disk.emplace(h.dir.path(), 64 * 1024);
        if (!disk->available()) GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    h.writeFile("TARMADE.DAT", fileOf({boardLine("ACE", "01-02-25", "1000.00"), boardLine("CAT", "01-02-25", " 300.00")}));
    ASSERT_EQ(record(h, "OLD HAND", 500), -2);  // an earlier game: the board, its bulletins and lock
    const std::map<std::string, std::string> old = snapshot(h);
    ASSERT_FALSE(old.at("SCORBORD.SCR").empty());

    if (disk) disk->fill("FILLER", c.fault == Fault::onePageFree ? 1 : 0);
    std::optional<FileSizeLimit> sizeLimit;
    if (c.fault == Fault::sizeLimit) sizeLimit.emplace(1000);
    std::optional<ReadOnlyFolder> readOnly;
    if (c.fault == Fault::readOnly) {
        readOnly.emplace(h.dir.path());
        if (!readOnly->available()) GTEST_SKIP() << "cannot make a folder read-only here";
    }
    h.forgetCallerText();

    EXPECT_EQ(record(h, "NEWBIE", 777), 1);
    const std::string message = std::string("Could not save the scoreboard: ") + c.reason;
    const std::string screen = h.screenText();
    EXPECT_NE(screen.find(message, screen.rfind("Recording new score...")), std::string::npos) << screen;
    EXPECT_TRUE(contains(h.callerText(), "Recording new score...\r\n" + message + "\r\n")) << h.callerText();
    EXPECT_EQ(snapshot(h), old);
    std::set<std::string> left = namesIn(h.dir.path());
    for (const char* name : {"TARMADE.DAT", "SCORBORD.ASC", "SCORBORD.SCR", "SCORBORD.HTM", "TARMADE.LCK", "TARMADE.ERR", "TARMADE.LOG", "FILLER"})
        left.erase(name);
    EXPECT_EQ(left, std::set<std::string>{});
    if (c.logged) {
        EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), c.logged)) << h.readFile("TARMADE.ERR");
    }
}

INSTANTIATE_TEST_SUITE_P(
    SavingTheBoard, SaveFault,
    ::testing::Values(FaultCase{"FullDisk", Fault::fullDisk, "disk full", nullptr},
                      FaultCase{"OnePageFree", Fault::onePageFree, "disk full", "Error# 61 in line 746"},
                      FaultCase{"FilesLimitedInSize", Fault::sizeLimit, "disk full", "Error# 61 in line 746"},
                      FaultCase{"ReadOnlyFolder", Fault::readOnly, "permission denied", nullptr}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.what); });

// A board shared through a link (several doors, one board) stays shared and keeps its
// permissions: the file the link points to is replaced in its own folder, and the lock
// lies beside it, so doors in different folders take turns on the one board.
TEST(SavingTheBoard, ThroughALinkKeepsTheBoardShared) {
    Harness h;
    fs::create_directories("SHARED");
    h.writeFile("SHARED/BOARD.DAT", fileOf({boardLine("ACE", "01-02-25", "1000.00")}));
    ASSERT_EQ(::chmod("SHARED/BOARD.DAT", 0444), 0);
    fs::create_symlink("SHARED/BOARD.DAT", "TARMADE.DAT");
    ASSERT_EQ(record(h, "NEWBIE", 777), -2);
    EXPECT_TRUE(fs::is_symlink("TARMADE.DAT"));
    EXPECT_EQ(linesOf(h.readFile("SHARED/BOARD.DAT")),
              (std::vector<std::string>{boardLine("ACE", "01-02-25", "1000.00"), boardLine("NEWBIE", today, " 777.00")}));
    struct stat st {};
    ASSERT_EQ(::stat("SHARED/BOARD.DAT", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(namesIn("SHARED"), (std::set<std::string>{"BOARD.DAT", "TARMADE.LCK"}));
    EXPECT_FALSE(fs::exists("TARMADE.LCK"));
}

TEST(SavingTheBoard, DoorsSharingOneBoardLoseNoLine) {
    Harness h;
    fs::create_directories("SHARED");
    h.writeFile("SHARED/BOARD.DAT", fileOf({boardLine("OLD TIMER", "01-02-25", " 150.00")}));
    for (const char* door : {"DOOR1", "DOOR2"}) {
        fs::create_directories(door);
        fs::create_symlink("../SHARED/BOARD.DAT", fs::path(door) / "TARMADE.DAT");
    }
    StartGate gate;
    ASSERT_GE(gate.fds[0], 0);
    std::vector<pid_t> nodes;
    for (int n = 1; n <= 6; ++n) {
        fs::current_path(h.dir.path() / (n % 2 ? "DOOR1" : "DOOR2"));
        nodes.push_back(startRecordingNode({"NODE " + std::to_string(n), static_cast<float>(1000 + 10 * n)}, &gate));
    }
    fs::current_path(h.dir.path());
    gate.open();
    for (pid_t pid : nodes) EXPECT_TRUE(nodeSucceeded(pid));

    std::vector<std::string> expected;
    for (int n = 6; n >= 1; --n) expected.push_back(boardLine("NODE " + std::to_string(n), today, std::to_string(1000 + 10 * n) + ".00"));
    expected.push_back(boardLine("OLD TIMER", "01-02-25", " 150.00"));
    EXPECT_EQ(linesOf(h.readFile("SHARED/BOARD.DAT")), expected);
    for (const char* door : {"DOOR1", "DOOR2"}) EXPECT_TRUE(fs::is_symlink(fs::path(door) / "TARMADE.DAT")) << door;
}

// A board line far longer than any score line (a damaged file) is left off the board and
// the sysop told; it never reaches the new board or the bulletins.
TEST(LoadingTheBoard, LeavesOffALineTooLongToBeAScore) {
    Harness h;
    const std::string ace = boardLine("ACE", "01-02-25", "1000.00"), cat = boardLine("CAT", "01-02-25", " 300.00");
    h.writeFile("TARMADE.DAT", ace + "\r\n" + std::string(10'000'000, 'Z') + "\r\n" + cat + "\r\n");
    ASSERT_EQ(record(h, "NEWBIE", 777), -2);
    EXPECT_TRUE(contains(h.screenText(), "TARMADE.DAT line 2 is too long for a score; left off the board")) << h.screenText();
    EXPECT_EQ(linesOf(h.readFile("TARMADE.DAT")), (std::vector<std::string>{ace, boardLine("NEWBIE", today, " 777.00"), cat}));
    EXPECT_LT(h.readFile("SCORBORD.ASC").size(), 2000u);
    EXPECT_LT(h.readFile("SCORBORD.SCR").size(), 3000u);
}

}  // namespace
}  // namespace tarm::test
