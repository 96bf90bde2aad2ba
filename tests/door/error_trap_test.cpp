/*
 * Makes errors happen inside the harness's run and checks what the trap leaves behind: the error
 * log, the local screen, the log printer, the caller's line and the exit status. Most tests set a
 * place number, throw a GameError or provoke a failure, and read the results once run has
 * returned. The log line's format is also tested without a run. The Retry tests script read
 * failures on the fake channel beforehand, and show that both the error number and the place
 * decide whether an operation repeats or the game ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/case_name.h"
#include "common/files.h"
#include "door/error_trap.h"
#include "door/start_up.h"
#include "common/error_log.h"
#include "common/places.h"
#include "common/retry.h"
#include "terminal/leave_game.h"
#include "support/harness.h"
#include "terminal/input.h"

namespace tarm::test {
namespace {

// 03-14-1991, 14:05:33 on the test clock.
void setMarch14(Harness& h) {
    h.platform.fakeClock().date = "03-14-1991";
    // Seconds since midnight: 50400 + 300 + 33 = 50733, which the log prints as 14:05:33.
    h.platform.fakeClock().now = 14 * 3600 + 5 * 60 + 33;
}

// The line is compared whole, so the blank that ends a line without a tail counts too.
struct LogCase {
    int16_t number;
    int place;
    const char* line;
};

class ErrorLogLine : public testing::TestWithParam<LogCase> {};

TEST_P(ErrorLogLine, DateTimeNumberPlaceAndTail) {
    Harness h;
    setMarch14(h);
    // Set directly on the game, because errorLogLine takes the place from there and not from the
    // GameError.
    h.g().errorPlace = GetParam().place;
    EXPECT_EQ(errorLogLine(h.g(), GameError{GetParam().number, ""}), GetParam().line);
}

// The path tail needs both error 53 and place 746 or 747: 53 at 6910 and 61 at 747 each go without
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorLogLine,
    testing::Values(LogCase{53, 6910, "03-14-91 14:05:33  Error# 53 in line 6910 "},
                    LogCase{53, 746, "03-14-91 14:05:33  Error# 53 in line 746 Bad Path\\Filespec"},
                    LogCase{53, 747, "03-14-91 14:05:33  Error# 53 in line 747 Bad Path\\Filespec"},
                    LogCase{61, 747, "03-14-91 14:05:33  Error# 61 in line 747 "},
                    LogCase{5, 0, "03-14-91 14:05:33  Error# 5 in line 0 "}),
    [](const auto& tested) {
        return caseName(tested.index, "error", tested.param.number, "line", tested.param.place);
    });

// The message need only appear somewhere on the screen and in the printer line, while the logged
// part must match exactly.
struct TrapCase {
    int16_t number;
    int place;
    const char* message;
    const char* logged;  // what the log adds to its line: the hint and the reason
};

class Trap : public testing::TestWithParam<TrapCase> {};

// The message goes to the local screen and the log printer, never to the caller.
TEST_P(Trap, LogsShowsLocallyAndEndsWithStatusOne) {
    const TrapCase& c = GetParam();
    Harness h;
    setMarch14(h);
    // With no caller connected, the check below that the caller saw nothing would prove nothing.
    h.connectCaller();
    // The file name feeds the "not found" messages and the port text feeds the hint at 6655; the
    // other rows ignore them.
    h.g().door.fileName = "CALLER.TXT";
    h.g().door.portConfigText = "COM3:2400";
    h.g().door.logFlag = -1;
    h.g().door.logDevice = "LPT1";
    int status = h.run([&](Game& g) {
        // The throw destroys this object before run can handle the error, so the place number has
        // to outlive it to reach the log.
        ErrorPlace here{g, c.place};
        throw GameError{c.number, "scripted"};
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(h.readFile("TARMADE.ERR"), "03-14-91 14:05:33  Error# " + std::to_string(c.number) + " in line " +
                                             std::to_string(c.place) + " " + c.logged + "\r\n");
    EXPECT_TRUE(contains(h.screenText(), c.message)) << h.screenText();
    ASSERT_EQ(h.platform.fakeLog().lines.size(), 1u);
    EXPECT_TRUE(contains(h.platform.fakeLog().lines[0], c.message));
    EXPECT_TRUE(h.callerText().empty());
    EXPECT_TRUE(h.platform.fakeChannel().closed);
    EXPECT_EQ(h.platform.fakeClock().slept, 0);  // no 2-second pause
}

INSTANTIATE_TEST_SUITE_P(
    Table, Trap,
    testing::Values(TrapCase{53, 6910, "CALLER.TXT not found (Callerfile)", " (Callerfile): scripted"},
                    TrapCase{53, 3300, "CALLER.TXT not found", "scripted"},
                    TrapCase{68, 6655, "Error# 68 in line 6655  (COM3:2400) port cfg", " (COM3:2400) port cfg: scripted"},
                    TrapCase{68, 6650, "Error# 68 in line 6650  (Gamedata)", " (Gamedata): scripted"},
                    TrapCase{68, 6899, "in line 6899  (WWIV cfg)", " (WWIV cfg): scripted"},
                    TrapCase{68, 6906, "in line 6906  (WC30 cfg)", " (WC30 cfg): scripted"},
                    TrapCase{68, 6907, "in line 6907  (SPIT cfg)", " (SPIT cfg): scripted"}),
    [](const auto& tested) {
        return caseName(tested.index, "error", tested.param.number, "line", tested.param.place);
    });

TEST(Trap, PlaceWithoutHintShowsTheLogLineAlone) {
    Harness h;
    setMarch14(h);
    EXPECT_EQ(h.run([](Game& g) {
        ErrorPlace here{g, place::titleMenu};
        throw GameError{err::diskFull, ""};
    }),
              1);
    // The log form ends in a blank after 3300; the screen row is compared without it.
    EXPECT_EQ(h.screenRow(1), "03-14-91 14:05:33  Error# 61 in line 3300");
}

// The output operations carry their own place code, not their caller's.
TEST(Trap, AMissingExitScreenIsLoggedAtTheOutputPlaceWithTheReason) {
    Harness h;
    EXPECT_EQ(h.run([](Game& g) {
        ErrorPlace here{g, place::titleMenu};
        leaveGame(g);
    }),
              1);
    const std::string log = h.readFile("TARMADE.ERR");
    EXPECT_TRUE(contains(log, "  Error# 53 in line 5630 ")) << log;
    EXPECT_TRUE(contains(log, "EXITTRUK.ASC: No such file or directory\r\n")) << log;
    EXPECT_TRUE(contains(h.screenText(), "EXITTRUK.ASC not found"));
}

TEST(Trap, NodeWritesItsOwnLog) {
    Harness h("/LOCAL NODE 2");
    // The node digit replaces the last letter of the base name, in the configuration file as in
    // the log.
    h.writeFile("TARMAD2.CFG", "");
    h.keys("\r");
    h.key("Q", 1);  // the exit screen is missing, which the trap reports
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), 1);
    EXPECT_TRUE(contains(h.readFile("TARMAD2.ERR"), "  Error# 53 in line"));
    EXPECT_FALSE(h.exists("TARMADE.ERR"));
    EXPECT_TRUE(contains(h.screenText(), "EXITTRUK.ASC not found"));
}

TEST(Trap, LogThatCannotBeWrittenEndsAtOnce) {
    Harness h;
    // A directory under the log's name makes opening the log fail. The printer then stays empty
    // although its flag is on, and the status is still 1.
    std::filesystem::create_directory(h.dir.path() / "TARMADE.ERR");
    h.g().door.logFlag = -1;
    EXPECT_EQ(h.run([](Game&) { throw GameError{err::deviceIo, ""}; }), 1);
    EXPECT_TRUE(h.platform.fakeLog().lines.empty());
}

TEST(Trap, LibraryFailuresAreTrappedToo) {
    Harness h;
    // The start position is at least 10 in a string of 3, so substr throws std::out_of_range,
    // which is no GameError; it is logged as error 5.
    EXPECT_EQ(h.run([](Game& g) { (void)std::string("abc").substr(g.door.commandLine.size() + 10); }), 1);
    EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), "Error# 5 in line"));
}

// A device error while pending input is discarded is logged and the purge runs again;
// the game carries on where it was.
TEST(Retry, DeviceErrorInPurgeInputIsLoggedAndRetried) {
    Harness h;
    h.connectCaller();
    h.platform.fakeChannel().failReadsWith = err::deviceIo;
    // Only the first read fails, so the second attempt finds the line working and the byte still
    // waiting.
    h.platform.fakeChannel().failReadCount = 1;
    h.callerBytes("x");
    int placeAfter = 0;
    // The body returns normally here, without a trap or an exit, and run reports that as -2.
    EXPECT_EQ(h.run([&](Game& g) {
        ErrorPlace here{g, place::titleMenu};
        purgeInput(g);
        // Read before the body ends, to show that purgeInput puts back the place it replaced with
        // its own 5600.
        placeAfter = g.errorPlace;
    }),
              -2);
    // The first 17 characters are date, blank and time (8 + 1 + 8). Comparing all the rest also
    // rules out a second line.
    EXPECT_EQ(h.readFile("TARMADE.ERR").substr(17), "  Error# 57 in line 5600 scripted line fault\r\n");  // one line
    EXPECT_EQ(placeAfter, place::titleMenu);
    EXPECT_FALSE(h.platform.fakeChannel().input.due());  // the retry did discard the byte
    EXPECT_TRUE(h.callerText().empty());
    EXPECT_EQ(h.screenText().find_first_not_of("\n "), std::string::npos);  // nothing shown
}

TEST(Retry, DeviceErrorInTheKeyWaitIsNotRetried) {
    Harness h;
    h.connectCaller();
    h.platform.fakeChannel().failReadsWith = err::deviceIo;
    h.platform.fakeChannel().failReadCount = 1;
    // One failure ends the game although the next read would succeed: place 5621 is not retried,
    // even for error 57.
    EXPECT_EQ(h.run([](Game& g) { getKey(g); }), 1);
    EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), "Error# 57 in line 5621 scripted line fault\r\n"));
    EXPECT_TRUE(contains(h.screenText(), "Error# 57 in line 5621"));
}

TEST(Retry, OtherErrorsAtRetryPlacesAreNotRetried) {
    Harness h;
    h.connectCaller();
    // Same place as the retried purge, 5600, but error 24 instead of 57.
    h.platform.fakeChannel().failReadsWith = err::deviceTimeout;
    h.platform.fakeChannel().failReadCount = 1;
    EXPECT_EQ(h.run([](Game& g) { purgeInput(g); }), 1);
    EXPECT_TRUE(contains(h.screenText(), "Error# 24 in line 5600"));
}

TEST(Retry, LineThatKeepsFailingEndsThroughTheTrap) {
    Harness h;
    h.connectCaller();
    h.platform.fakeChannel().failReadsWith = err::deviceIo;
    h.platform.fakeChannel().failReadCount = 1000;
    EXPECT_EQ(h.run([](Game& g) { purgeInput(g); }), 1);
    std::string log = h.readFile("TARMADE.ERR");
    // Each failed attempt logs one line, and the total is exactly retryLimit with the ending
    // through the trap included. The scripted failure count must stay at or above that limit, or
    // the line would recover first.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), retryLimit);
}

}  // namespace
}  // namespace tarm::test
