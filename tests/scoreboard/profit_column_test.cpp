#include <gtest/gtest.h>

#include <cfloat>
#include <random>

#include "scoreboard/board_fixture.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/score_lines.h"
#include "scoreboard/scoreboard.h"

namespace tarm::test {
namespace {

struct ProfitCase {
    float profit;
    const char* column;  // what follows the "$"
    float readBack;
};

// Profits that fit keep the 7-character column; larger ones keep every digit and widen
// the line, and read back as the same amount.
TEST(ProfitColumn, TwoDecimalsInSevenCharactersOrWiderWhenTooLarge) {
    const ProfitCase cases[] = {
        {123.456f, " 123.45", 123.45f},          {100, " 100.00", 100},
        {2500.5f, "2500.50", 2500.5f},           {9999.99f, "9999.99", 9999.99f},
        {12345.67f, "12345.67", 12345.67f},      {999999.9f, "999999.90", 999999.9f},
        {1234567, "1234567.00", 1234567},        {123456789.0f, "123456792.00", 123456789.0f},
    };
    for (const ProfitCase& c : cases) {
        EXPECT_EQ(profitText(c.profit), c.column) << c.profit;
        EXPECT_EQ(lineValue(scoreLine("X", "12-20-26", profitText(c.profit))), c.readBack) << c.profit;
    }
}

TEST(ProfitColumn, ALargeProfitRanksAndIsRememberedWhole) {
    Harness h;
    h.writeFile("TARMADE.DAT", fileOf({boardLine("ACE", "01-02-25", "9999.99")}));
    h.g().door.playerName = "BIG RIG";
    h.g().trip.tripProfit = 12345.67f;
    ASSERT_EQ(h.run(loadAndRecord), -2);
    EXPECT_EQ(linesOf(h.readFile("TARMADE.DAT")),
              (std::vector<std::string>{boardLine("BIG RIG", "12-20-26", "12345.67"), boardLine("ACE", "01-02-25", "9999.99")}));
    // The plain picture keeps its right bar in column 63 for the wider line.
    EXPECT_EQ(linesOf(h.readFile("SCORBORD.ASC"))[5].substr(62), "\xb3\xdb");

    // The next trip reads the wide line back as the whole amount.
    Harness next;
    next.writeFile("TARMADE.DAT", h.readFile("TARMADE.DAT"));
    next.g().door.playerName = "BIG RIG";
    next.g().trip.tripProfit = 12000;
    ASSERT_EQ(next.run(loadAndRecord), -2);
    EXPECT_TRUE(contains(next.screenText(), "Sorry BIG RIG, you didn't beat your old score of 12345.67")) << next.screenText();
}

TEST(DamagedBoard, LinesOfAnyShapeAreReadAsText) {
    const std::pair<std::string, float> values[] = {
        {"", 0},          {"X", 0},           {"1", 1},           {"abc.de", 0},
        {"HAND EDITED 1234.5", 1234.5f},      {"...\xba  xx-xx-xx  $abc.de", 0},
        {std::string(20, '\xff') + "\xba  12-20-26  $12z45678", 12},  // own layout, read from the "$"
        {"9.9E+99", FLT_MAX},                 {"-9E+99", -FLT_MAX},
    };
    for (const auto& [line, value] : values) EXPECT_EQ(lineValue(line), value) << line;
}

// Whatever the file holds, start-up and the record step run through and leave a board
// of at most ten lines and both bulletins.
TEST(DamagedBoard, AnyContentSurvivesLoadRecordAndBulletins) {
    std::vector<std::string> files = {
        std::string("X\r\n\r\n\r\nshort\n") + std::string(5000, 'A') + "\r\nNAME ONLY\r\n" +
            "\"QUOTED, NAME\xba  12-20-26  $ 900.00\r\n" + std::string("\0\0\0\xba", 4) + "\r\nafter\x1a" + "9000000.00\r\n",
        "\r\r\r\n\xba\xba\xba\n,,,,,,\n$$$$$$$$$\n-\n.\n+\nE99\n",
    };
    std::mt19937 rng(20261220);
    for (int n = 0; n < 40; ++n) {
        std::string bytes(rng() % 2000, '\0');
        for (char& b : bytes) b = static_cast<char>(rng() % 8 == 0 ? '\n' : rng() % 256);
        files.push_back(bytes);
    }
    for (const std::string& content : files) {
        Harness h;
        h.writeFile("TARMADE.DAT", content);
        h.g().door.playerName = "NEW DRIVER";
        h.g().trip.tripProfit = 5000000;
        ASSERT_EQ(h.run(loadAndRecord), -2);
        const std::vector<std::string> after = linesOf(h.readFile("TARMADE.DAT"));
        EXPECT_LE(after.size(), 10u);
        EXPECT_EQ(after.at(0), boardLine("NEW DRIVER", "12-20-26", "5000000.00"));
        EXPECT_EQ(linesOf(h.readFile("SCORBORD.ASC")).size(), 21u);
        EXPECT_EQ(linesOf(h.readFile("SCORBORD.SCR")).size(), 19u);
    }
}

}  // namespace
}  // namespace tarm::test
