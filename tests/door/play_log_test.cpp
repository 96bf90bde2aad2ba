/*
 * Plays games to their different endings and reads back the line the play log gains for each. A
 * table row prepares the harness, its body runs the real game code under the harness's run, and
 * the log is then split into lines and compared field by field. The later tests call the log
 * writer directly or limit the disk, to check name conversion, writers in several processes at
 * once, a write that fails, and which file is written. Each test makes its own harness, so line
 * counts start from an empty log.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/errors.h"
#include "door/play_log.h"
#include "door/start_up.h"
#include "events/crashes.h"
#include "events/police.h"
#include "support/case_name.h"
#include "support/file_faults.h"
#include "support/trip_under_way.h"
#include "terminal/input.h"
#include "terminal/status_line.h"
#include "trip/routes.h"
#include "trip/settlement.h"

namespace tarm::test {
namespace {

// The log's lines, which end in LF alone (the door's own file, not a DOS one).
std::vector<std::string> logLines(const Harness& h) {
    std::vector<std::string> lines;
    const std::string text = h.readFile(std::string(playLogName));
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    // A final LF adds no empty line: "a\nb\n" gives "a" and "b". Text after the last LF still
    // counts as a line, so a cut-off line is returned, not dropped.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

struct EndingCase {
    // Used as the gtest name, so it must be unique and hold only letters and digits. The test also
    // compares it with "QuitAtTheTitle" and "Refused" to choose which fields to expect, so
    // renaming those rows changes what is checked.
    const char* name;
    std::function<void(Harness&)> setUp;  // keys, files, state
    std::function<void(Game&)> body;       // runs to the ending
    int status;
    // Matched only from the start of its field, so a row may give just the beginning, as the
    // profit row does by stopping before the amount.
    const char* ending;  // what the line says of it
};

const EndingCase endingCases[] = {
    {"QuitAtTheTitle",
     [](Harness& h) {
         h.writeFile("TARMADE.CFG", "");
         // Replaces the harness's Game, so the name and speed the test stored earlier are gone.
         // The log must show the typed name as "Bo Smith" and the speed as "Local".
         h.game = std::make_unique<Game>(h.platform, "/LOCAL NODE 3");
         h.writeFile("TARMAD3.CFG", "");
         h.keys("BO SMITH\r");
         h.key("Q", 1);
     },
     [](Game& g) { startUp(g); }, 0, "quit"},
    {"DeliveredAtAProfit",
     [](Harness& h) {
         h.copyAllData();
         TripState& t = h.g().trip;
         t.cargoType = 3;
         t.cargoPounds = 40000;
         t.clockHours = 60;
         t.odometerMiles = 2880;
     },
     [](Game& g) {
         readRouteTable(g);
         deliverLoad(g);
     },
     0, "reached New York with a profit of $ "},
    {"Bankrupt", [](Harness& h) { h.g().trip.tripProfit = -512.5f; }, [](Game& g) { badTrip(g); }, 0,
     "reached New York with a loss of $ 512.50, bankrupt"},
    {"Crashed", [](Harness& h) { h.keys(" "); }, [](Game& g) { loseTruck(g); }, 0, "crashed"},
    {"Asleep", [](Harness& h) { h.g().trip.fatigueFactor = 100; h.keys(" "); }, [](Game& g) { loseTruck(g); }, 0,
     "fell asleep at the wheel"},
    {"Jailed",
     [](Harness& h) {
         h.g().events.offenseCount = 4;
         h.g().trip.speedMph = 80;
     },
     [](Game& g) { stopForPolice(g); }, 0, "jailed"},
    {"OutOfTime", [](Harness& h) { h.g().door.minutesLeft = 0; }, [](Game& g) { checkTimeLeft(g); }, 0,
     "out of time"},
    {"CarrierLost", [](Harness& h) { h.platform.fakeChannel().carrierOn = false; },
     [](Game& g) { checkCarrier(g); }, 0, "caller hung up"},
    {"SysopPressedEsc", [](Harness& h) { h.key("\x1b"); }, [](Game& g) { waitForKey(g); }, 0, "sysop ended it"},
    {"TurnedAway", [](Harness& h) { h.g().door.minutesLeft = 8; }, [](Game& g) { checkMinutes(g); }, 0,
     "turned away (too few minutes)"},
    {"Refused",
     [](Harness& h) {
         h.game = std::make_unique<Game>(h.platform, "/NOSUCH");
         h.writeFile("TARMADE.CFG", "");
     },
     [](Game& g) { startUp(g); }, 2, "refused"},
    {"Trapped", [](Harness&) {}, [](Game&) { throw GameError{err::diskFull, "test"}; }, 1,
     "failed (see the error log)"},
    {"EndedBySignal", [](Harness& h) { h.platform.endSignalAtIdleCall = 1; }, [](Game& g) { waitForKey(g); },
     128 + 15, "ended by signal 15"},
    // The BBS's hang-up signal, as the platform tells it: an ordinary ending, as a dropped
    // line is.
    {"HungUpBySignal",
     [](Harness& h) {
         // The same trigger as in EndedBySignal, but the reason hungUp turns status 143 (128 + 15)
         // into 0 and gives the wording of CarrierLost.
         h.platform.endSignalAtIdleCall = 1;
         h.platform.endBySignal = ProgramEnd{.reason = ProgramEnd::Reason::hungUp};
     },
     [](Game& g) { waitForKey(g); }, 0, "caller hung up"},
};

class PlayLogEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(PlayLogEnding, WritesOneWholeLineSayingHowTheGameEnded) {
    const EndingCase& c = GetParam();
    TripUnderWay h;
    // Set before setUp runs, so that a row can still override them or replace the whole Game.
    h.g().door.playerName = "Rosie Ruiz";
    h.g().door.baudText = "38400";
    c.setUp(h);
    EXPECT_EQ(h.run(c.body), c.status);
    const std::vector<std::string> lines = logLines(h);
    // Exactly one line: an ending that passes through several exit steps must not be logged twice.
    ASSERT_EQ(lines.size(), 1u) << h.readFile(std::string(playLogName));
    const std::string& l = lines[0];
    // The date with its four-digit year first, so the log sorts by time.
    EXPECT_EQ(l.substr(0, 20), "2026-12-20 " + h.g().clock().timeText() + " ") << l;
    EXPECT_TRUE(contains(l, " | " + std::string(c.ending))) << l;
    EXPECT_TRUE(l.ends_with(" min")) << l;
    if (std::string(c.name) == "QuitAtTheTitle") {
        EXPECT_TRUE(contains(l, " | node 3 | Bo Smith | Local | quit | ")) << l;
    } else if (std::string(c.name) != "Refused") {
        // These rows set no node number, so the label is 0 and the process id, which tells such
        // games apart.
        const std::string label = "0-" + std::to_string(h.platform.fakeProcessId);
        EXPECT_TRUE(contains(l, " | node " + label + " | Rosie Ruiz | 38400 | ")) << l;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, PlayLogEnding, testing::ValuesIn(endingCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(PlayLog, CountsTheWholeMinutesPlayed) {
    TripUnderWay h;
    // 754 / 60 is 12.57, so the expected 12 shows that the minutes are cut off; rounding would
    // give 13.
    h.g().term.startTimer = static_cast<float>(h.g().clock().secondsSinceMidnight() - 754);  // 12 min 34 s
    h.g().trip.fatigueFactor = 100;
    h.keys(" ");
    h.run([](Game& g) { loseTruck(g); });
    ASSERT_EQ(logLines(h).size(), 1u);
    EXPECT_TRUE(logLines(h)[0].ends_with(" | fell asleep at the wheel | 12 min")) << logLines(h)[0];
}

// A name as the board keeps it (CP437) is written as --nodes shows it, in UTF-8, and
// whatever it holds the line keeps its six fields.
struct NameCase {
    const char* name;
    std::string cp437;
    std::string logged;
};

// In CP437 byte 82 hex is é and 84 hex is ä. The literal is split before "ber" because b and e are
// hex digits and would be read as part of the escape. A bar in a name becomes the broken bar
// U+00A6.
const NameCase nameCases[] = {
    {"Plain", "Rosie Ruiz", "Rosie Ruiz"},
    {"UpperHalf", "Jos\x82 \x84" "ber", "Jos\u00e9 \u00e4ber"},
    {"Separator", "Evil | node 9 | x", "Evil \u00a6 node 9 \u00a6 x"},
    {"BarsOnly", "||", "\u00a6\u00a6"},
};

class PlayLogName : public testing::TestWithParam<NameCase> {};

TEST_P(PlayLogName, IsUtf8AndOneField) {
    TripUnderWay h;
    h.g().door.playerName = GetParam().cp437;
    // The speed carries a bar too, since it comes from outside just as the name does.
    h.g().door.baudText = "384|00";
    appendPlayLog(h.g(), 0);
    const std::vector<std::string> lines = logLines(h);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& l = lines[0];
    EXPECT_TRUE(contains(l, " | " + GetParam().logged + " | 384\u00a600 | ended | ")) << l;
    // Six fields have five separators. Left unchanged, the name "Evil | node 9 | x" would add two
    // more and make seven.
    std::size_t separators = 0;
    for (std::size_t at = 0; (at = l.find(" | ", at)) != std::string::npos; at += 3) ++separators;
    EXPECT_EQ(separators, 5u) << l;
}

INSTANTIATE_TEST_SUITE_P(Names, PlayLogName, testing::ValuesIn(nameCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Eight nodes ending at once, each with many games: every line arrives whole.
TEST(PlayLog, LinesOfNodesEndingAtOnceNeverMix) {
    TripUnderWay h;
    constexpr int nodes = 8, gamesEach = 200;
    std::vector<pid_t> children;
    for (int node = 1; node <= nodes; ++node) {
        // Each child gets its own copy of the game but shares the harness's folder, so the log
        // file is all they contend for. It leaves through _exit, which skips destructors and the
        // remaining tests.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Game& g = h.g();
            g.door.nodeNumber = static_cast<int16_t>(node);
            g.door.baudText = "38400";
            // A long name makes a line that a torn write would show.
            g.door.playerName = std::string(60, static_cast<char>('A' + node));
            for (int i = 0; i < gamesEach; ++i) appendPlayLog(g, 0);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // All writers must have finished before the log is read, or the count of 1600 lines could fall
    // short.
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> lines = logLines(h);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(nodes * gamesEach));
    for (const std::string& l : lines) {
        const std::size_t at = l.find(" | node ");
        ASSERT_NE(at, std::string::npos) << l;
        // The node number starts 8 characters on, after " | node ", and stoi stops at the space
        // behind it. It tells which letter the name must repeat: node 1 has 60 times B, node 8 has
        // I.
        const int node = std::stoi(l.substr(at + 8));
        EXPECT_TRUE(contains(l, " | node " + std::to_string(node) + " | " +
                                    std::string(60, static_cast<char>('A' + node)) + " | 38400 | ended | "))
            << l;
    }
}

// A log the disk cannot take costs the game nothing: it ends as it would have.
TEST(PlayLog, AFullDiskNeverStopsTheGame) {
    TripUnderWay h;
    h.g().trip.fatigueFactor = 100;
    h.keys(" ");
    int status = -1;
    {
        // The block keeps the limit to the game's run, so the checks below work without it.
        FileSizeLimit full(0);
        status = h.run([](Game& g) { loseTruck(g); });
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(h.readFile(std::string(playLogName)), "");
    // The failed write is not reported as a game error either; the status stays 0, as for the same
    // ending with room on the disk.
    EXPECT_FALSE(h.exists("TARMADE.ERR"));
}

// The log is the door's own file, always TARMADE.LOG: an ending never searches the
// folder for another spelling of it, and a link planted at its name is not followed.
TEST(PlayLog, IsTheDoorsOwnFileByItsOwnName) {
    Harness h;
    // Differs from the log's name only in case, so the test needs a file system that tells the two
    // apart.
    h.writeFile("tarmade.log", "someone else's\r\n");
    appendPlayLog(h.g(), 0);
    EXPECT_EQ(h.readFile("tarmade.log"), "someone else's\r\n");
    EXPECT_EQ(logLines(h).size(), 1u);

    // The log written above must go first, because create_symlink fails when the name is taken.
    std::filesystem::remove(std::string(playLogName));
    h.writeFile("victim.sh", "echo hello\n");
    std::filesystem::create_symlink("victim.sh", std::string(playLogName));
    // The harness returns -2 when the body comes back without ending the program, so refusing the
    // link did not stop the game.
    EXPECT_EQ(h.run([](Game& g) { appendPlayLog(g, 0); }), -2);  // the game goes on
    EXPECT_EQ(h.readFile("victim.sh"), "echo hello\n");
}

}  // namespace
}  // namespace tarm::test
