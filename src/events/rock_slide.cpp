/*
 * Holds the truck at a blocked tunnel for a random whole number of hours. The wait moves the clock
 * and, for cargo type 1, burns fuel before the driver's sleep is credited; the dashboard is
 * redrawn last, after a key press.
 */
#include "common/numbers.h"
#include "events/breakdowns.h"
#include "events/milestones.h"
#include "events/stop_code.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "trip/dashboard.h"

namespace tarm {

namespace {

// Half the wait, rounded, is slept; a long enough sleep leaves the driver rested.
void sleepThroughWait(Game& g, float wait) {
    TripState& t = g.trip;
    // Halves round up: a wait of 3 gives 1.5 + 0.5, so 2 hours, while a wait of 0 or 1 gives none
    // and leaves hoursAwake alone.
    const float sleep = wait > 1 ? wholePart(wait / 2 + 0.5f) : 0;
    if (sleep > 3) t.hoursAwake = 0;
    else if (sleep > 0) t.hoursAwake = t.hoursAwake / 2;
    t.hoursSlept += sleep;
    colour(g, 10);
    line(g, "While you were waiting, you got" + numberText(sleep) + " hours of sleep!");
}

}  // namespace

void waitOutRockSlide(Game& g) {
    TripState& t = g.trip;
    // With a fraction of 0.25, a roll below 0.25 returns here, before any trip state has changed.
    if (g.random.lastRandom() < eventFraction(g)) return;
    const float wait = wholePart(6 * g.random.lastRandom());
    colour(g, 15);
    line(g, "A rock slide has blocked the Alleghany tunnel entrance.");
    colour(g, 14);
    line(g, "The highway department will have it cleared in" + numberText(wait) + " hours.");
    t.clockHours += wait;
    pause(g, 5);
    if (t.cargoType == 1) {
        t.fuelGallons -= reeferGallonsPerHour * wait;
        if (t.fuelGallons <= 1) runOutOfGasWaiting(g);
    }
    sleepThroughWait(g, wait);
    waitForKey(g);
    drawDashboard(g);
}

void runOutOfGasWaiting(Game& g) {
    colour(g, 14);
    line(g, "You ran out of GAS while waiting!!");
    callRoadService(g);
    sendBlankLine(g);  // end the road service's key prompt line
    pause(g, 5);
}

}  // namespace tarm
