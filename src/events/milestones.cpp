/*
 * Announces each stop as the truck passes it and plays the event stored in the stop's code. The
 * whole part of the code picks the event and the fraction is its parameter: the toll in hundreds
 * of dollars, or the share of draws for which road work, radar or a reefer failure does not
 * happen. These chance tests reuse the latest random number, so a draw made elsewhere beforehand
 * decides them.
 */
#include "events/milestones.h"

#include <cmath>
#include <string>

#include "common/numbers.h"
#include "common/places.h"
#include "events/police.h"
#include "events/stop_code.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "trip/dashboard.h"

namespace tarm {

void passStop(Game& g) {
    ErrorPlace here{g, place::milestones};
    TripState& t = g.trip;
    const RouteStop& stop = g.routes.stop(t.routeIndex, t.nextStop);
    colour(g, 7);
    line(g, "You have just passed " + stop.place + ".");
    t.eventCode = stop.code;
    // Reset before the event runs, so that road work can lower it to 35 afterwards and the next
    // stop lifts it again. Radar at a stop therefore measures against 65.
    t.speedLimit = 65;
    switch (static_cast<int>(eventKind(g))) {
        case 1: advanceTimeZone(g); break;
        case 2: payToll(g); break;
        case 3: enterRoadWork(g); break;
        case 4: clockByRadar(g); break;
        case 5: stopAtWeighStation(g); break;
        case 6: waitOutRockSlide(g); break;
        case 7: failReefer(g); break;
        default: break;
    }
    // Moved on last, so the events above still find the stop just passed in nextStop.
    t.nextStop += 1;
}

void advanceTimeZone(Game& g) {
    colour(g, 15);
    line(g, "TIME ZONE changes ---> Set clock AHEAD one hour!");
    g.trip.clockHours += 1;
    pause(g, 2);
}

void payToll(Game& g) {
    // Whole cents, so a code stored as 2.7999999 still charges $80.00.
    const float toll = static_cast<float>(std::round(100.0 * 100.0 * eventFraction(g)) / 100.0);
    colour(g, 16);
    text(g, "-*<[ STOP! ]>*-");
    colour(g, 14);
    text(g, "  TOLL ROAD...  Pay toll of ");
    line(g, moneyOf(toll));
    g.trip.tripExpenses += toll;
    pause(g, 4);
}

void enterRoadWork(Game& g) {
    // A larger fraction makes the event rarer: with 0.3, draws from 0.3 up bring road work, about
    // 70 in 100.
    if (g.random.lastRandom() < eventFraction(g)) return;
    colour(g, 14);
    text(g, "Road Construction AHEAD!!  ");
    pause(g, 2);
    colour(g, 15);
    text(g, "SLOW down ---> ");
    colour(g, 17);
    text(g, "35 ");
    colour(g, 15);
    line(g, "MPH Speed Limit!");
    g.trip.speedLimit = 35;
}

void clockByRadar(Game& g) {
    TripState& t = g.trip;
    if (t.speedMph <= t.speedLimit) return;
    if (g.random.lastRandom() < eventFraction(g)) return;
    // The opening test and the reading share one number.
    const float clocked = t.speedMph - 2 + 5 * g.random.lastRandom();
    colour(g, 14);
    line(g, "You were just clocked by RADAR at" + numberText(clocked) + " mph.");
    if (clocked > t.speedLimit + 3) {
        stopForPolice(g);
        // The court ended at a key prompt; the road report starts on the next line.
        sendBlankLine(g);
    } else {
        colour(g, 15);
        line(g, "You're lucky!  You get a warning!  No ticket this time.");
    }
    pause(g, 4);
}

void failReefer(Game& g) {
    TripState& t = g.trip;
    // Only cargo types up to 1 can suffer here; oranges are type 1.
    if (t.cargoType > 1) return;
    if (g.random.lastRandom() < eventFraction(g)) return;
    colour(g, 12);
    line(g, "The trailer refrigeration unit FAILED endangering the cargo!");
    colour(g, 14);
    line(g, "The repairs take 2 hours and cost $100.00.");
    // The same draw that passed the test above, so the fraction sets a least damage: with 0.6, a
    // draw of 0.7 gives 3 points and no draw gives fewer than 3.
    t.loadDamage += wholePart(5 * g.random.lastRandom());
    t.clockHours += 2;
    t.hoursAwake += 2;
    t.tripExpenses += 100;
    waitForKey(g);
    drawDashboard(g);
    pause(g, 2);
}

}  // namespace tarm
