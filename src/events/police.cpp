/*
 * Plays out a speeding stop, from the radar test to the court. testRadarTrap decides whether the
 * truck is caught and hands over to stopForPolice, which raises offenseCount before anything reads
 * it. That one count then sets the hours lost, the size of the fine and the way the case ends: a
 * fine below four, a chance to bribe the judge at four, jail from five on. Jail ends the game
 * through repossessTruck, so nothing after that call runs.
 */
#include "events/police.h"

#include <string>

#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "events/crashes.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"

namespace tarm {

namespace {

void showCopPicture(Game& g) {
    TripState& t = g.trip;
    if (t.nightTime != 0) {
        t.nightShown = 0;
        g.door.fileName = "COPNITE.SCR";
    } else {
        g.door.fileName = "COPDAY.SCR";
        t.dashboardFresh = TRUE_;
        if (g.events.copPictureAlt != 0) g.door.fileName = "FUZZ2.SCR";
    }
    clearScreen(g);
    showScreenFile(g);
    pause(g, 3);
    waitForKey(g);
    sendBlankLine(g);
}

// The count indexes ordinalText directly. stopForPolice raises it before this call and jails at 5,
// so 1 to 4 arrive here.
void announceHearing(Game& g) {
    const float offense = g.events.offenseCount;
    sendBlankLine(g);
    if (g.term.ansiLocal) localLocate(g, 13, 1);
    line(g, "You see a Justice of the Peace for your " + std::string(ordinalText[static_cast<std::size_t>(offense)]) +
                " offense.");
    colour(g, 15);
    text(g, "You have to wait");
    colour(g, 14);
    text(g, numberText(offense));
    colour(g, 15);
    line(g, " hours for your hearing.");
    pause(g, 2);
}

void fineDriver(Game& g) {
    TripState& t = g.trip;
    const float offense = g.events.offenseCount;
    g.random.reseedRandom(g.clock().secondsSinceMidnight());
    // With both draws at 0.5, a second offense and routeIndex 3, perMph is 10 and base is (10 + 3)
    // * 5 = 65; at 75 in a 55 zone the total is 10 * 20 + 65 = 265. The floors of 1 keep a low
    // draw from making either part free.
    float perMph = wholePart(g.random.drawRandom() * offense * 10);
    if (perMph < 1) perMph = 1;
    float base = wholePart((g.random.drawRandom() * offense * 10 + t.routeIndex) * 5);
    if (base < 1) base = 1;
    const float over = t.speedMph - t.speedLimit;

    colour(g, 10);
    text(g, "The fine is " + moneyOf(base) + ", plus ");
    line(g, moneyOf(perMph) + " for each mph over the" + numberText(t.speedLimit) + " mph speed limit.");
    const float total = perMph * over + base;
    colour(g, 13);
    text(g, "Your fine totals to ");
    colour(g, 14);
    line(g, moneyOf(total));
    t.tripExpenses += total;
    pause(g, 1);
    purgeInput(g);
    sendBlankLine(g);
    waitForKey(g);
}

// Asks until the answer is Y or N; a time-out is neither, and a second one in a row
// is the driver asleep: an empty chair is asked no more.
bool wantsToBribe(Game& g) {
    for (int timeOuts = 0;;) {
        sendBlankLine(g);
        colour(g, 14);
        line(g, "You're in ..DEEP.. trouble now!");
        colour(g, 15);
        text(g, "Want to try and bribe the Judge? (Y/N): ");
        colour(g, 11);
        purgeInput(g);
        // Cleared before each question, so the test below sees a time-out of this answer and not
        // of an earlier one.
        clearTimeOut(g.term);
        askYesNo(g);
        if (g.term.inputTimedOut != 0 && ++timeOuts > 1) fallAsleep(g);
        const std::string answer = upperCase(g.term.keyText);
        if (answer == "Y") return true;
        if (answer == "N") return false;
    }
}

// True when the judge takes the money.
bool bribeJudge(Game& g) {
    // For draws from 0 up to but not including 1 the roll is 0 to 9, and 6 to 9 win: four chances
    // in ten.
    const float roll = wholePart(10 * g.random.drawRandom());
    colour(g, 11);
    if (roll > 5) {
        line(g, "You slip him a hundred dollar bill and he says 'now get outa here'!");
        line(g, "You are successful! Be more careful, you might not so lucky next TIME!!");
        pause(g, 5);
        g.trip.tripExpenses += 100;
        waitForKey(g);
        return true;
    }
    line(g, "UH OH!  It doesn't work and the Judge gets REAL mad!");
    return false;
}

[[noreturn]] void sendToJail(Game& g) {
    line(g, "You are sentenced to 30 days in the slammer for RECKLESS driving!");
    line(g, "OH NO!  Now your I.C.C. driver's license has been REVOKED!!!");
    pause(g, 4);
    waitForKey(g);
    // The ending has to be set first, because repossessTruck leaves the game and does not come
    // back.
    g.door.ending = GameEnding::jailed;
    repossessTruck(g);
}

}  // namespace

void testRadarTrap(Game& g) {
    ErrorPlace here{g, place::police};
    const TripState& t = g.trip;
    const float over = t.speedMph - t.speedLimit;
    // At 70 in a 55 zone with routeFactor 1 the excess is 15 + 2 - 5 = 12, and 144 catches the
    // truck when the random number is 0.16 or less. Squaring drops the sign, so the test is meant
    // for a truck well over the limit.
    const float excess = over + 2 * t.routeFactor - 5;
    if (excess * excess >= 900 * g.random.lastRandom()) stopForPolice(g);
}

void stopForPolice(Game& g) {
    ErrorPlace here{g, place::police};
    TripState& t = g.trip;
    text(g, "UH Oh...  There's 'Smokey' behind you with his lights on!");
    colour(g, 16);
    line(g, "  Pull it Over!");
    pause(g, 4);
    g.events.offenseCount += 1;
    if (g.term.colourMode) showCopPicture(g);
    if (g.events.offenseCount >= 5) sendToJail(g);

    announceHearing(g);
    // The same number of hours that announceHearing named: a third offense costs three, on the
    // clock and in time awake.
    t.clockHours += g.events.offenseCount;
    t.hoursAwake += g.events.offenseCount;
    if (g.events.offenseCount < 4) {
        fineDriver(g);
        return;
    }
    // A refusal to bribe skips the judge's roll and goes straight to jail, as a failed bribe does.
    if (wantsToBribe(g) && bribeJudge(g)) return;
    sendToJail(g);
}

void repossessTruck(Game& g) {
    ErrorPlace here{g, place::police};
    sendBlankLine(g);
    line(g, "Your Rig has just been repossessed!");
    pause(g, 3);
    leaveGame(g);
}

}  // namespace tarm
