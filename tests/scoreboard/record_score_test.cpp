/*
 * Checks what the end of a trip does to the score board, both in the text the player sees and in
 * TARMADE.DAT afterwards. A table of outcomes feeds one parameterised test, which writes the
 * starting file, runs load and record in a fresh Harness, then compares the screen, the board file
 * and the bulletins. Two further tests look at the slots right after loading and at a board that
 * changes between load and record.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>

#include "scoreboard/board_fixture.h"
#include "scoreboard/scoreboard.h"

namespace tarm::test {
namespace {

constexpr const char* today = "12-20-26";  // the fake clock's date

// A full board: 1000.00 down to 550.00 in steps of 50.
std::vector<std::string> fullBoard() {
    std::vector<std::string> lines;
    for (int k = 0; k < 10; ++k) {
        // The column is seven characters wide: 1000.00 fills it and 950.00 gets one leading space.
        // The text must not be longer than that, as the subtraction is unsigned.
        const std::string profit = std::to_string(1000 - 50 * k) + ".00";
        lines.push_back(boardLine("DRIVER " + std::to_string(k + 1), "01-02-25", std::string(7 - profit.size(), ' ') + profit));
    }
    return lines;
}

// What is left of the full board once a newcomer has pushed out the 550.00 line; withLine then
// puts the newcomer in its place.
std::vector<std::string> topNine() {
    std::vector<std::string> lines = fullBoard();
    lines.pop_back();
    return lines;
}

// `at` counts from 0 and may equal the size, which appends: position 10 of the full board makes an
// eleventh line. The list is taken by value, so the caller's board stays as it was.
std::vector<std::string> withLine(std::vector<std::string> lines, std::size_t at, const std::string& line) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return lines;
}

// A case without `after` also expects no recording message and no bulletins. A board rewritten
// with the same lines is a different outcome: its `after` is set and equals its `before`.
struct Outcome {
    const char* what;
    std::optional<std::vector<std::string>> before;  // none: no board file
    const char* player;
    float profit;
    std::vector<const char*> shown;                    // texts the screen shows, in order
    std::optional<std::vector<std::string>> after;     // none: the file is left untouched
};

const std::vector<Outcome>& outcomes() {
    // Worked numbers: 750.75 against an old 500.00 is 250.75 better and is shown as 250. BOB's 900
    // is measured against BOBBY JONES's 800.00 and takes over that line. 777.70 falls between
    // 800.00 at position 4 and 750.00 at position 5, so it goes in at 5 and 550.00 drops off.
    // 549.99 is turned away with a message, while 550 is announced as recorded yet leaves the same
    // ten lines, because a tie ranks below the line already there.
    static const std::vector<Outcome> cases = {
        {"missing board", std::nullopt, "NEW GUY", 250, {"File TARMADE.DAT not found!", "Recording new score..."},
         std::vector<std::string>{boardLine("NEW GUY", today, " 250.00")}},
        {"empty board file", std::vector<std::string>{}, "NEW GUY", 100.01f, {"Recording new score..."},
         std::vector<std::string>{boardLine("NEW GUY", today, " 100.01")}},
        {"own score beaten",
         std::vector<std::string>{boardLine("ACE", "01-02-25", "1000.00"), boardLine("BOB SMITH", "01-02-25", " 500.00")},
         "BOB SMITH", 750.75f, {"Hey! You beat your old score by $ 250 bucks", "Recording new score..."},
         std::vector<std::string>{boardLine("ACE", "01-02-25", "1000.00"), boardLine("BOB SMITH", today, " 750.75")}},
        {"own score equalled",
         std::vector<std::string>{boardLine("BOB SMITH", "01-02-25", " 500.00")}, "BOB SMITH", 500,
         {"Hey! You beat your old score by $ 0 bucks", "Recording new score..."},
         std::vector<std::string>{boardLine("BOB SMITH", today, " 500.00")}},
        {"own score not beaten",
         std::vector<std::string>{boardLine("BOB SMITH", "01-02-25", " 500.50")}, "BOB SMITH", 499.99f,
         {"Sorry BOB SMITH, you didn't beat your old score of 500.5"}, std::nullopt},
        {"shorter name matches a longer one",
         std::vector<std::string>{boardLine("BOBBY JONES", "01-02-25", " 800.00"), boardLine("CAT", "01-02-25", " 700.00")},
         "BOB", 900, {"Hey! You beat your old score by $ 100 bucks"},
         std::vector<std::string>{boardLine("BOB", today, " 900.00"), boardLine("CAT", "01-02-25", " 700.00")}},
        {"full board, below the tenth", fullBoard(), "NEWBIE", 549.99f,
         {"Sorry NEWBIE, you didn't make the TOP TEN!", "Try again sometime...!"}, std::nullopt},
        {"full board, equal to the tenth stays out", fullBoard(), "NEWBIE", 550, {"Recording new score..."}, fullBoard()},
        {"full board, enters in the middle", fullBoard(), "NEWBIE", 777.7f, {"Recording new score..."},
         withLine(topNine(), 5,
                  boardLine("NEWBIE", today, " 777.70"))},
        {"lines after the tenth are ignored", withLine(fullBoard(), 10, boardLine("LATE", "01-02-25", "9000.00")),
         "NEWBIE", 2000, {"Recording new score..."},
         withLine(topNine(), 0,
                  boardLine("NEWBIE", today, "2000.00"))},
        {"a blank-led line is an empty slot, dropped on rewrite",
         std::vector<std::string>{boardLine("ACE", "01-02-25", "1000.00"), "   9999.00", boardLine("CAT", "01-02-25", " 300.00")},
         "DOG", 400, {"Recording new score..."},
         std::vector<std::string>{boardLine("ACE", "01-02-25", "1000.00"), boardLine("DOG", today, " 400.00"),
                                  boardLine("CAT", "01-02-25", " 300.00")}},
    };
    return cases;
}

class RecordOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(RecordOutcome, TellsThePlayerAndLeavesTheBoard) {
    const Outcome& c = GetParam();
    Harness h;
    // Without `before` no file is written at all; an empty list still creates the file, which is
    // how the missing and the empty board differ.
    if (c.before) h.writeFile("TARMADE.DAT", fileOf(*c.before));
    h.g().door.playerName = c.player;
    h.g().trip.tripProfit = c.profit;
    EXPECT_EQ(h.run(loadAndRecord), -2);

    const std::string screen = h.screenText();
    std::size_t from = 0;
    for (const char* s : c.shown) {
        const std::size_t at = screen.find(s, from);
        ASSERT_NE(at, std::string::npos) << s << "\n" << screen;
        // The next search starts where this text was found, so the texts must appear in the listed
        // order.
        from = at;
    }
    if (c.after) {
        EXPECT_EQ(linesOf(h.readFile("TARMADE.DAT")), *c.after);
        EXPECT_TRUE(h.exists("SCORBORD.ASC") && h.exists("SCORBORD.SCR"));
    } else {
        EXPECT_FALSE(contains(screen, "Recording new score..."));
        // A refused score must not create a board that was missing before.
        EXPECT_EQ(h.exists("TARMADE.DAT"), c.before.has_value());
        if (c.before) {
            // Compared as whole bytes, not as lines, so a changed line end would fail too.
            EXPECT_EQ(h.readFile("TARMADE.DAT"), fileOf(*c.before));
        }
        EXPECT_FALSE(h.exists("SCORBORD.ASC") || h.exists("SCORBORD.SCR"));
    }
}

// Test names may not hold spaces or commas, so only letters and digits of `what` are kept: "own
// score beaten" becomes "ownscorebeaten". Two cases must therefore differ in more than
// punctuation.
INSTANTIATE_TEST_SUITE_P(Scoreboard, RecordOutcome, ::testing::ValuesIn(outcomes()),
                         [](const ::testing::TestParamInfo<Outcome>& param) {
                             std::string n;
                             for (const char* p = param.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// Slots count from 1: the one line on file lands in slot 1, slot 2 keeps the empty shape, and slot
// 11, past the ten ranked places, holds the player's own line with a profit of zero. The name is
// cut to 20 characters in the door data as well, so both agree.
TEST(Scoreboard, LoadPadsTheNameAndPreparesTheCandidateSlot) {
    Harness h;
    h.writeFile("TARMADE.DAT", fileOf({boardLine("ACE", "01-02-25", "1000.00")}));
    h.g().door.playerName = "A NAME LONGER THAN TWENTY";
    loadScoreboard(h.g());
    EXPECT_EQ(h.g().door.playerName, "A NAME LONGER THAN T");
    EXPECT_EQ(h.g().board.scoreLines[1], boardLine("ACE", "01-02-25", "1000.00"));
    EXPECT_EQ(h.g().board.scoreLines[2], std::string(20, ' ') + "\xba" + std::string(20, ' '));
    EXPECT_EQ(h.g().board.scoreLines[11], boardLine("A NAME LONGER THAN T", today, "   0.00"));
    EXPECT_EQ(h.g().board.scoreDate, today);
    EXPECT_EQ(h.g().board.scoreCount, 11);
}

// The board loaded at start-up is stale by the time the trip ends: the record step
// ranks against the file as it is then.
TEST(Scoreboard, RecordRanksAgainstTheBoardOtherNodesWroteSinceStartUp) {
    struct Case {
        std::vector<std::string> written;  // by another node after our load
        float profit;
        const char* shown;
        std::vector<std::string> after;
    };
    // In the first case 950 must land above OTTO's 900.00, a line the loaded board never had. In
    // the second, ZED's own 2000.00 appears only after loading; ranking on the loaded board would
    // have recorded 950.
    const Case cases[] = {
        {{boardLine("ACE", "01-02-25", "1000.00"), boardLine("OTTO", "12-19-26", " 900.00")}, 950,
         "Recording new score...",
         {boardLine("ACE", "01-02-25", "1000.00"), boardLine("ZED", today, " 950.00"), boardLine("OTTO", "12-19-26", " 900.00")}},
        {{boardLine("ZED", "12-19-26", "2000.00"), boardLine("ACE", "01-02-25", "1000.00")}, 950,
         "Sorry ZED, you didn't beat your old score of 2000",
         {boardLine("ZED", "12-19-26", "2000.00"), boardLine("ACE", "01-02-25", "1000.00")}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.writeFile("TARMADE.DAT", fileOf({boardLine("ACE", "01-02-25", "1000.00")}));
        h.g().door.playerName = "ZED";
        h.g().trip.tripProfit = c.profit;
        EXPECT_EQ(h.run([&](Game& g) {
                      loadScoreboard(g);
                      // The write has to sit between load and sort, as that is the gap in which
                      // another node can change the file.
                      h.writeFile("TARMADE.DAT", fileOf(c.written));
                      sortScoreboard(g);
                      recordScore(g);
                  }),
                  -2);
        EXPECT_TRUE(contains(h.screenText(), c.shown)) << h.screenText();
        EXPECT_EQ(linesOf(h.readFile("TARMADE.DAT")), c.after);
    }
}

}  // namespace
}  // namespace tarm::test
