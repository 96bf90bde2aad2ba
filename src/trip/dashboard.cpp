/*
 * Draws the trip's dashboard: a picture on top, then status rows for day, time, fuel, speed and
 * miles. updateClock turns the trip's clock hours into the day, hour and am/pm text that the night
 * test, the choice of picture file and the status rows read, so it has to run first. In colour the
 * picture comes from a file and is repainted only when dashboardFresh or the night marker asks for
 * it; otherwise the rows under it are rewritten in place. Without colour the screen is cleared and
 * drawn again on every call. Drawing can also change the trip itself, because a gauge reading
 * below zero empties the tank.
 */
#include "trip/dashboard.h"

#include <span>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "common/places.h"
#include "common/file_check.h"
#include "common/tables.h"
#include "terminal/output.h"

namespace tarm {

namespace {

constexpr std::size_t timeWidth = 20;  // "Time: 12 midnight" and its three blanks


// Blanks that pad a field to `width`; none when the text is already that wide.
std::string padTo(std::size_t width, std::size_t used) { return blanks(used < width ? width - used : 0); }

// The monochrome picture, written as runs: {count, byte}.
struct Run {
    int count;
    // Unsigned, because the box-drawing codes go up to 254 and a signed char would reject them as
    // narrowing inside the braces.
    unsigned char ch;
};
constexpr unsigned char sp = ' ', us = '_', sl = '/', bs = '\\';

// The counts of every row add up to 77 columns, here 2+1+10+1+3+1+43+1+3+1+10+1. A changed run
// needs its neighbour adjusted, or the right-hand borders no longer line up.
constexpr Run monoLine1[] = {{2, sp}, {1, 218}, {10, 196}, {1, 191}, {3, sp}, {1, 201}, {43, 205},
                             {1, 187}, {3, sp}, {1, 218}, {10, 196}, {1, 191}};
constexpr Run monoLine2[] = {{2, sp}, {1, 179}, {1, 178}, {9, sp},   {1, 198}, {3, 205}, {1, 185}, {43, sp},
                             {1, 204}, {3, 205}, {1, 181}, {6, sp}, {2, 178}, {2, sp},   {1, 179}};
constexpr Run monoLine3[] = {{2, sp},  {1, 179}, {2, 178}, {8, sp},   {1, 179}, {3, sp},   {1, 186},
                             {16, us}, {1, 220}, {1, 222}, {1, 220},  {1, 178}, {4, us},   {1, 177},
                             {1, 221}, {1, 220}, {1, 219}, {1, us},   {1, 220}, {13, us},  {1, 186},
                             {3, sp},  {1, 179}, {5, sp},  {3, 178},  {1, 177}, {1, sp},   {1, 179}};
constexpr Run monoLine4[] = {{2, sp},  {1, 179}, {10, us}, {1, 179}, {3, sp},  {1, 186}, {5, sp},
                             {1, 221}, {1, sp},  {1, 250}, {11, sp}, {1, sl},  {1, sp},  {1, 179},
                             {1, sp},  {1, bs},  {3, sp},  {1, 250}, {12, sp}, {1, 254}, {2, sp},
                             {1, 186}, {3, sp},  {1, 179}, {10, us}, {1, 179}};
constexpr Run monoLine5[] = {{2, sp}, {1, 179}, {1, sp},  {1, 250}, {1, sp},  {1, sl},  {1, 179}, {1, bs},
                             {2, sp}, {1, 250}, {1, sp},  {1, 179}, {3, sp},  {1, 186}, {2, sp},  {1, 178},
                             {5, sp}, {1, 250}, {8, sp},  {1, sl},  {7, sp},  {1, bs},  {7, sp},  {1, 221},
                             {2, sp}, {1, 250}, {6, sp},  {1, 186}, {3, sp},  {1, 179}, {1, 254}, {3, sp},
                             {1, sl}, {1, 179}, {1, bs},  {2, sp},  {1, 250}, {1, 179}};
constexpr Run monoLine6[] = {{2, sp},  {1, 179}, {1, sp},  {1, sl},  {2, sp},  {1, 186}, {2, sp},  {1, bs},
                             {1, 254}, {1, sp},  {1, 179}, {3, sp},  {1, 186}, {1, sp},  {3, 178}, {2, sp},
                             {1, 250}, {8, sp},  {1, sl},  {5, sp},  {1, 186}, {5, sp},  {1, bs},  {12, sp},
                             {1, 178}, {2, sp},  {1, 186}, {3, sp},  {1, 179}, {3, sp},  {1, sl},  {1, sp},
                             {1, 186}, {1, sp},  {1, bs},  {2, sp},  {1, 179}};
constexpr Run monoLine7[] = {{2, sp},  {1, 179}, {4, sp},  {1, 186}, {4, sp},  {1, bs},  {1, 179},
                             {3, sp},  {1, 186}, {2, sp},  {1, 178}, {3, sp},  {1, 250}, {6, sp},
                             {1, sl},  {15, sp}, {1, bs},  {5, sp},  {1, 250}, {3, sp},  {3, 178},
                             {1, sp},  {1, 186}, {3, sp},  {1, 179}, {1, sp},  {1, 254}, {1, sl},
                             {2, sp},  {1, 186}, {2, sp},  {1, bs},  {1, 250}, {1, 179}};
constexpr Run monoLine8[] = {{2, sp},  {1, 179}, {4, sp},  {1, 186}, {5, sp},  {1, 198}, {3, 205},
                             {1, 185}, {11, sp}, {1, sl},  {9, sp},  {1, 186}, {9, sp},  {1, bs},
                             {5, sp},  {1, 250}, {2, sp},  {1, 178}, {2, sp},  {1, 204}, {3, 205},
                             {1, 181}, {1, sp},  {1, sl},  {3, sp},  {1, 186}, {3, sp},  {1, bs},
                             {1, 179}};
constexpr Run monoLine9[] = {{2, sp}, {1, 192}, {10, 196}, {1, 217}, {3, sp}, {1, 200}, {43, 205},
                             {1, 188}, {3, sp}, {1, 192}, {10, 196}, {1, 217}};

constexpr std::span<const Run> monoPicture[] = {monoLine1, monoLine2, monoLine3, monoLine4, monoLine5,
                                                monoLine6, monoLine7, monoLine8, monoLine9};

std::string expand(std::span<const Run> runs) {
    std::string s;
    for (const Run& r : runs) s.append(static_cast<std::size_t>(r.count), static_cast<char>(r.ch));
    return s;
}

bool isNight(const TripState& t) {
    return t.nightTime != 0;
}

// Night runs from 8 pm through midnight to the 6 am hour; noon and midnight never
// start or end it.
void followNight(TripState& t) {
    // Only 8 to 11 pm switches night on; the hours after midnight merely leave it on.
    if (t.ampmText == "pm" && t.hourOfDay > 7) t.nightTime = TRUE_;
    // The afternoon test ends a night even when the clock jumps over the whole morning, say from
    // 11 pm to 2 pm.
    if (isNight(t) && ((t.ampmText == "pm" && t.hourOfDay < 8) ||
                       (t.ampmText == "am" && t.hourOfDay > 6 && t.hourOfDay != 12))) {
        t.nightTime = FALSE_;
        t.nightShown = 0;
    }
}

// Colour play: the whole picture when something spoilt it, else only the lower rows.
void drawColourPicture(Game& g) {
    TripState& t = g.trip;
    g.door.fileName = "DAY" + numberTextBare(t.dayIndex) + ".SCR";
    followNight(t);
    if (isNight(t)) {
        g.door.fileName = "NITE1.SCR";
        // The night picture is drawn once per night.
        if (t.nightShown != t.dayIndex + 1) {
            // The marker is the day index plus one, so that 0 can mean no night picture has been
            // shown: index 0 stores 1.
            t.nightShown = t.dayIndex + 1;
            t.dashboardFresh = TRUE_;
        } else {
            t.dashboardFresh = FALSE_;
        }
    }
    if (t.dashboardFresh != 0) {
        clearScreen(g);
        if (t.textOnly == 0) {
            fileCheck(g);
            if (g.door.fileExists) showScreenFile(g);
        }
    } else {
        // Blanking leaves the cursor on a lower row, so it comes before the move to row 11. Rows
        // 11 to 14 are not blanked; drawStatusLines overwrites them.
        clearLowerScreen(g);
        localLocate(g, 11, 1);
        g.term.localRow = 11;
        sendToCaller(g, std::string(csi) + "11H");
    }
}

// Fills three rows and a rule. The padding puts the left-hand colons in column 27 and the
// right-hand ones in column 54: "Day is:" ends at 17+10, and "Time:" starts after 28+21 columns.
void drawStatusLines(Game& g) {
    TripState& t = g.trip;
    const std::string_view day = dayName[static_cast<std::size_t>(t.dayIndex)];
    text(g, blanks(17) + "   Day is: " + std::string(day));
    // The lines are rewritten in place between full redraws: blank out what a longer
    // time ("12 midnight") left behind.
    std::string time = "Time:" + numberText(t.hourOfDay) + " " + t.ampmText + "   ";
    if (time.size() < timeWidth) time.resize(timeWidth, ' ');
    line(g, padTo(21, day.size()) + time);
    // After a picture file localRow holds a count of its line feeds, which need not match the real
    // row, so the fuel line is pinned to row 12.
    if (g.term.ansiLocal) {
        localLocate(g, 12, 1);
        g.term.localRow = 12;
    }

    text(g, blanks(17) + "Fuel Left:");
    // The gauge reads up to 4 gallons low or 1 high.
    float gauge = wholePart(t.fuelGallons - 4 + g.random.lastRandom() * 5);
    if (gauge > 200) gauge = 200;
    // A reading below zero really empties the tank: 2 gallons with a random value of 0 gives -2,
    // so the gauge and the fuel both become 0. The cap of 200 above changes only the reading.
    if (gauge < 0) {
        gauge = 0;
        t.fuelGallons = 0;
    }
    t.fuelGauge = roundToInt16(gauge);
    const std::string fuel = numberText(t.fuelGauge);
    // The blanks at the end wipe what a longer number left, as when 100 mph drops to 65.
    line(g, fuel + " gals" + padTo(16, fuel.size()) + "Speed:" + numberText(t.speedMph) + " mph  ");

    const std::string odometer = numberText(t.odometerMiles);
    text(g, blanks(18) + "Odometer:" + odometer);
    const float milesLeft = g.routes.miles(t.routeIndex) - t.odometerMiles;
    line(g, padTo(16, odometer.size()) + "Miles left:" + numberText(milesLeft) + "   ");

    g.term.ruleWidth = 78;
    colour(g, 11);
    // The rule's 78 characters and the one blank after them make 79, so the row does not wrap and
    // play text starts on row 15.
    drawRule(g);
    sendBlankLine(g);
}

}  // namespace

// With 0 clock hours it is 8 am on day 0; with 29 the sum is 37, which is day 1, 1 pm. Days wrap
// to 0..6 because they index dayName and name the picture files.
void updateClock(Game& g) {
    TripState& t = g.trip;
    // The trip starts at 8 am on a Monday.
    t.dayIndex = wholeDays(t.clockHours + 8);
    t.hourOfDay = hourOfDay(t.clockHours + 8);
    while (t.dayIndex > 6) t.dayIndex = t.dayIndex - 7;
    t.ampmText = "am";
    if (t.hourOfDay == 12) t.ampmText = "noon";
    if (t.hourOfDay > 12) {
        t.hourOfDay = t.hourOfDay - 12;
        t.ampmText = "pm";
    }
    // Tested last: hour 0 becomes 12 here, which the noon test would otherwise relabel.
    if (t.hourOfDay == 0) {
        t.hourOfDay = 12;
        t.ampmText = "midnight";
    }
}

void drawDashboard(Game& g) {
    updateClock(g);
    redrawDashboard(g);
}

// Uses the day and hour as they stand; drawDashboard is the entry that refreshes them.
void redrawDashboard(Game& g) {
    ErrorPlace here{g, place::dashboard};
    TripState& t = g.trip;
    if (g.term.colourMode == 0) {
        clearScreen(g);
        if (t.textOnly == 0) drawMonoDashboard(g);
    } else {
        drawColourPicture(g);
    }
    drawStatusLines(g);
    // The next colour redraw keeps the picture unless dashboardFresh is set again before it.
    t.dashboardFresh = FALSE_;
}

// Blanks rows 15 to clearToRow inclusive, using lineText as scratch. The caller is sent cursor
// sequences whatever the colour mode, so this suits only a terminal that obeys them.
void clearLowerScreen(Game& g) {
    TripState& t = g.trip;
    const std::string blankRow = blanks(78);
    for (int r = 15; static_cast<float>(r) <= t.clearToRow; ++r) {
        localLocate(g, r, 1);
        g.term.localRow = static_cast<int16_t>(r);
        const std::string move = std::string(csi) + std::to_string(r) + "H";
        if (g.term.ansiLocal) {
            g.term.lineText = move + blankRow;
            consoleWrite(g, g.term.lineText);
        } else {
            g.term.lineText = blankRow;
            localPrint(g, g.term.lineText);
        }
        sendToCaller(g, move + blankRow);
    }
    // A larger extent holds for one call, then the default of rows 15 to 22 returns.
    t.clearToRow = 22;
}

// On a freshly cleared local screen the title takes row 1 and the nine picture rows 2 to 10, so
// the status rows start on row 11 as in colour.
void drawMonoDashboard(Game& g) {
    line(g, blanks(26) + "Tarmacade Dashboard Display");
    for (std::span<const Run> runs : monoPicture) line(g, expand(runs));
}

}  // namespace tarm
