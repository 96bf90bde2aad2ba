/*
 * Checks how trip time becomes a day and an hour, and what the dashboard then puts on the local
 * screen and on the caller's line. Each test sets fields of the trip state, calls the drawing
 * code, and reads back screen rows, sent bytes or changed state. State carries over between draws:
 * the first draw uses up the mark for a full redraw, so a second one exercises the in-place
 * update. The random number is set beforehand because the fuel gauge depends on it.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/harness.h"
#include "terminal/output.h"
#include "trip/dashboard.h"
#include "trip/routes.h"

namespace tarm::test {
namespace {

// Hour 0 of the trip is 8 am on Monday, so 17 gives 17 + 8 = 25, which is day 1 at 1 am. The hour
// is on a twelve-hour scale where only exact noon and midnight read 12: half an hour after noon is
// 0.5, not 12.5.
struct ClockCase {
    float clockHours, hourOfDay, dayIndex;
    const char* ampm;
};

class UpdateClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(UpdateClock, DerivesDayAndTime) {
    Harness h;
    h.g().trip.clockHours = GetParam().clockHours;
    updateClock(h.g());
    EXPECT_EQ(h.g().trip.hourOfDay, GetParam().hourOfDay);
    EXPECT_EQ(h.g().trip.dayIndex, GetParam().dayIndex);
    EXPECT_EQ(h.g().trip.ampmText, GetParam().ampm);
}

INSTANTIATE_TEST_SUITE_P(Hours, UpdateClock,
                         ::testing::Values(ClockCase{0, 8, 0, "am"}, ClockCase{4, 12, 0, "noon"},
                                           ClockCase{5, 1, 0, "pm"}, ClockCase{16, 12, 1, "midnight"},
                                           ClockCase{17, 1, 1, "am"}, ClockCase{4.5f, 0.5f, 0, "pm"},
                                           ClockCase{160, 12, 0, "midnight"},  // a week on: Monday again
                                           ClockCase{172, 12, 0, "noon"}),
                         [](const auto& tested) { return caseName(tested.index, "clock", tested.param.clockHours); });

// A trip on the middle route with a caller on the line.
class Dashboard : public ::testing::Test {
protected:
    Dashboard() {
        h.connectCaller();
        readRouteTable(g());
        g().trip.fuelGallons = 150;
        // Fixes the gauge's error: with 150 gallons in the tank the status line reads 148.
        g().random.setLast(0.5);
    }
    Game& g() { return h.g(); }
    // `from` must be a length taken earlier from the same text; a position past its end makes
    // substr throw.
    std::string sentSince(std::size_t from) { return h.callerText().substr(from); }
    void mark(int row, const char* text) {
        localLocate(g(), row, 1);
        localPrint(g(), text);
    }
    Harness h;
};

TEST_F(Dashboard, StatusLinesShowDayTimeFuelSpeedAndMiles) {
    // 52.5 + 8 = 60.5 hours, two full days and 12.5 hours, so the time shows as ".5 pm". The miles
    // left, 1616, and the odometer's 1234 add up to the route's 2850.
    g().trip.clockHours = 52.5f;  // 12.30 pm Wednesday
    g().trip.speedMph = 65;
    g().trip.odometerMiles = 1234;
    drawDashboard(g());
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, std::string(20, ' ') + "Day is: Wednesday" + std::string(12, ' ') + "Time: .5 pm" + std::string(9, ' ') + "\r\n"));
    EXPECT_TRUE(contains(sent, std::string(17, ' ') + "Fuel Left: 148 gals" + std::string(12, ' ') + "Speed: 65 mph  \r\n"));
    EXPECT_TRUE(contains(sent, std::string(18, ' ') + "Odometer: 1234" + std::string(11, ' ') + "Miles left: 1616   \r\n"));
    EXPECT_TRUE(contains(sent, std::string(78, '=') + " \r\n"));
    EXPECT_EQ(g().trip.dashboardFresh, 0);
}

// "12 midnight" is seven characters longer than "1 am", so without padding the second draw would
// leave "idnight" on the row. Comparing the whole row, not just a part of it, is what catches
// that.
TEST_F(Dashboard, InPlaceUpdateLeavesNothingOfALongerTimeBehind) {
    g().term.colourMode = -1;
    std::string picture;
    for (int i = 0; i < 10; ++i) picture += "cab\r\n";
    h.writeFile("DAY1.SCR", picture);
    g().trip.clockHours = 16;  // 12 midnight, Tuesday
    drawDashboard(g());
    g().trip.clockHours = 17;
    drawDashboard(g());
    EXPECT_EQ(h.screenRow(11), std::string(20, ' ') + "Day is: Tuesday" + std::string(14, ' ') + "Time: 1 am");
}

// The expected readings fit fuel - 4 + 5 * random, cut to a whole number and held between 0 and
// 200. For 2.5 gallons and 0.90625 that is 3.03, so the gauge shows 3, more than the tank holds,
// and the fuel stays 2.5. With a draw of 0 it is -1.5, and both gauge and tank become 0.
struct GaugeCase {
    float fuel, random;
    int16_t gauge;
    float fuelAfter;
};

class FuelGauge : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(FuelGauge, ReadsUpToFourLowOrOneHighWithinTheTank) {
    Harness h;
    readRouteTable(h.g());
    h.g().trip.fuelGallons = GetParam().fuel;
    h.g().random.setLast(GetParam().random);
    drawDashboard(h.g());
    EXPECT_EQ(h.g().trip.fuelGauge, GetParam().gauge);
    EXPECT_EQ(h.g().trip.fuelGallons, GetParam().fuelAfter);
}

// A gauge below 0 empties the tank itself.
INSTANTIATE_TEST_SUITE_P(Readings, FuelGauge,
                         ::testing::Values(GaugeCase{100, 0, 96, 100}, GaugeCase{100, 0.96875f, 100, 100},
                                           GaugeCase{2.5f, 0, 0, 0}, GaugeCase{2.5f, 0.90625f, 3, 2.5f},
                                           GaugeCase{250, 0.5f, 200, 250}),
                         [](const auto& tested) {
                             return caseName(tested.index, "fuel", tested.param.fuel, "draw", tested.param.random);
                         });

TEST_F(Dashboard, MonochromeRedrawsTheWholeScreenWithTheBuiltInPicture) {
    mark(20, "left over");
    drawDashboard(g());
    EXPECT_EQ(h.screenRow(1), std::string(26, ' ') + "Tarmacade Dashboard Display");
    for (int row = 2; row <= 10; ++row) EXPECT_EQ(h.screenRow(row).size(), 77u) << "picture line " << row - 1;
    const ScreenModel& s = g().screen();
    // Single cells pin the picture's columns: a line shifted sideways could still be 77 characters
    // long. Codes above 127 are compared as numbers.
    EXPECT_EQ(s.cell(2, 3).ch, 218);
    EXPECT_EQ(s.cell(2, 18).ch, 201);
    EXPECT_EQ(s.cell(4, 36).ch, 222);
    EXPECT_EQ(s.cell(7, 74).ch, '\\');
    EXPECT_EQ(s.cell(7, 77).ch, 179);
    EXPECT_EQ(s.cell(10, 62).ch, 188);
    EXPECT_TRUE(contains(h.screenRow(11), "Day is: Monday"));
    // The caller is sent a space after these 78 signs, but the row read back ends without it.
    EXPECT_EQ(h.screenRow(14), std::string(78, '='));
    EXPECT_EQ(h.screenRow(20), "");
}

TEST_F(Dashboard, TextOnlyPrintsTheStatusLinesAlone) {
    g().trip.textOnly = -1;
    drawDashboard(g());
    EXPECT_TRUE(contains(h.screenRow(1), "Day is: Monday"));
    EXPECT_FALSE(contains(h.screenText(), "Tarmacade Dashboard Display"));
}

// Each picture file clears the screen and names itself in row 1, so that row tells which one was
// drawn last. There is deliberately no file for Thursday, which the missing-picture test relies
// on.
class ColourDashboard : public Dashboard {
protected:
    ColourDashboard() {
        g().term.colourMode = 1;
        // Pictures leave the cursor where the status lines begin.
        for (const char* name : {"DAY0", "DAY1", "DAY2", "NITE1"})
            h.writeFile(std::string(name) + ".SCR", std::string("\x1b[2J") + name + " PICTURE\x1b[11;1H");
    }
    // Passing false for `fresh` leaves the redraw mark as the previous draw left it; it doesn't
    // clear it.
    void drawAt(float clockHours, bool fresh) {
        g().trip.clockHours = clockHours;
        if (fresh) g().trip.dashboardFresh = -1;
        drawDashboard(g());
    }
};

TEST_F(ColourDashboard, PictureOnceThenOnlyTheLowerRows) {
    drawAt(1, true);
    EXPECT_EQ(h.screenRow(1), "DAY0 PICTURE");
    EXPECT_TRUE(contains(h.screenRow(11), "Day is: Monday"));

    mark(16, "hour's message");
    mark(23, "below the cleared rows");
    // Remembers where the first draw's bytes end, since those do contain the picture and would
    // defeat the check that it isn't sent again.
    const std::size_t before = h.callerText().size();
    drawAt(2, false);
    EXPECT_EQ(h.screenRow(1), "DAY0 PICTURE");
    EXPECT_EQ(h.screenRow(16), "");
    EXPECT_EQ(h.screenRow(23), "below the cleared rows");
    EXPECT_TRUE(contains(h.screenRow(11), "Time: 10 am"));
    const std::string sent = sentSince(before);
    EXPECT_FALSE(contains(sent, "DAY0 PICTURE"));
    // Row 22 is the last one blanked, after which the cursor must return to row 11, or the status
    // lines would land below their place.
    EXPECT_TRUE(contains(sent, "\x1b[22H" + std::string(78, ' ') + "\x1b[11H"));
}

TEST_F(ColourDashboard, NightPictureFromEightPmUntilTheNextFullRedraw) {
    drawAt(11, true);  // 7 pm
    EXPECT_EQ(h.screenRow(1), "DAY0 PICTURE");
    drawAt(12, false);  // 8 pm
    EXPECT_EQ(h.screenRow(1), "NITE1 PICTURE");
    EXPECT_EQ(g().trip.nightShown, 1);

    // Changing the file between draws exposes a reload: row 1 would then read "SECOND NIGHT".
    h.writeFile("NITE1.SCR", "\x1b[2JSECOND NIGHT\x1b[11;1H");
    drawAt(13, true);  // already shown tonight: a fresh mark is not enough
    EXPECT_EQ(h.screenRow(1), "NITE1 PICTURE");
    drawAt(22, false);  // 6 am Tuesday: still night
    EXPECT_NE(g().trip.nightTime, 0);

    // Daybreak resets both night fields but draws no picture by itself; DAY1 appears only when the
    // next draw is marked fresh.
    drawAt(23, false);  // 7 am: day again, the night picture stays
    EXPECT_EQ(g().trip.nightTime, 0);
    EXPECT_EQ(g().trip.nightShown, 0);
    EXPECT_NE(h.screenRow(1), "DAY1 PICTURE");
    drawAt(24, true);
    EXPECT_EQ(h.screenRow(1), "DAY1 PICTURE");
}

TEST_F(ColourDashboard, MissingPictureLeavesOnlyTheStatusLines) {
    // 73 + 8 = 81 hours, three days and 9 hours. With no picture to move the cursor to row 11, the
    // status lines start at row 1.
    drawAt(73, true);  // no picture for Thursday
    EXPECT_TRUE(contains(h.screenRow(1), "Day is: Thursday"));
}

TEST_F(Dashboard, ClearLowerScreenBlanksRowsFifteenToClearToRowOnce) {
    mark(15, "first");
    mark(20, "last");
    mark(21, "kept");
    g().trip.clearToRow = 20;
    clearLowerScreen(g());
    EXPECT_EQ(h.screenRow(15), "");
    EXPECT_EQ(h.screenRow(20), "");
    EXPECT_EQ(h.screenRow(21), "kept");
    // The shorter range holds for one call: clearToRow goes back to 22, so a caller wanting
    // another limit must set it before each clear.
    EXPECT_EQ(g().trip.clearToRow, 22);
    EXPECT_EQ(g().term.localRow, 20);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "\x1b[15H" + std::string(78, ' ') + "\x1b[16H"));
    EXPECT_TRUE(contains(sent, "\x1b[20H" + std::string(78, ' ')));
    EXPECT_FALSE(contains(sent, "\x1b[21H"));
}

// In DOS-console mode the row moves go to the console with the blanks.
TEST_F(Dashboard, ClearLowerScreenInDosConsoleMode) {
    g().term.ansiLocal = 1;
    mark(17, "old");
    clearLowerScreen(g());
    EXPECT_EQ(h.screenRow(17), "");
    EXPECT_TRUE(contains(h.platform.fakeConsole().consoleBytes, "\x1b[17H" + std::string(78, ' ') + "\x1b[18H"));
    // The last text written is row 22's blanks with no move to a row 23 after them, which also
    // shows that 22 is the limit when no test sets one.
    EXPECT_EQ(g().term.lineText, "\x1b[22H" + std::string(78, ' '));
}

}  // namespace
}  // namespace tarm::test
