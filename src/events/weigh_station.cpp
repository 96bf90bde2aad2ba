#include <string>

#include "common/numbers.h"
#include "events/milestones.h"
#include "events/stop_code.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace tarm {

namespace {

constexpr float truckPounds = 19000, poundsPerGallon = 7, weightLimit = 60000;
constexpr float detourMiles = 200;
// The southern route's stops after the Louisiana border.
constexpr int firstStopPastBorder = 12;

bool stationOpen(Game& g) {
    const float r = g.random.lastRandom();
    if (g.trip.eventCode == 5) return r < 0.5f;
    return r >= eventFraction(g);
}

void fineOverweight(Game& g, float over) {
    TripState& t = g.trip;
    const float cents = wholePart(4 * g.random.lastRandom()) + 2;
    colour(g, 14);
    line(g, "Overweight fine is $200.00 plus" + numberText(cents) + " cents/pound.");
    const float fine = 200 + over * cents / 100;
    t.tripExpenses += fine;
    colour(g, 15);
    line(g, "PAY fine of " + moneyOf(fine));
    t.dashboardFresh = TRUE_;
    t.nightShown = 0;
    waitForKey(g);
    // The road report follows: start it on a line of its own, not behind the prompt.
    sendBlankLine(g);
}

// An overweight truck may not enter Louisiana: the rest of the route moves 200 miles on.
void detourThroughArkansas(Game& g) {
    TripState& t = g.trip;
    colour(g, 15);
    line(g, "You are not allowed to enter Louisiana with that load!");
    colour(g, 14);
    line(g, "Take a 200 mile detour through Arkansas with 45 mph limit.");
    t.speedLimit = 45;
    const float route = t.routeIndex;
    // A border stop at the end of the table has no leg after it to rename.
    const int border = RouteTable::stopSlot(t.nextStop);
    if (border < RouteTable::maxStops) g.routes.stop(route, border + 1).road = "Arkansas county roads";
    for (int k = firstStopPastBorder; k <= RouteTable::maxStops; ++k) g.routes.stop(route, k).mile += detourMiles;
    g.routes.miles(route) += detourMiles;
    pause(g, 4);
}

}  // namespace

void stopAtWeighStation(Game& g) {
    TripState& t = g.trip;
    if (!stationOpen(g)) return;
    colour(g, 15);
    text(g, "Weigh Station OPEN ");
    colour(g, 17);
    text(g, "---> ");
    colour(g, 15);
    line(g, "ALL TRUCKS MUST STOP!!");
    pause(g, 3);

    // The driver weighs 0 to 225 pounds, in steps of 25.
    const float weight = truckPounds + t.cargoPounds + poundsPerGallon * t.fuelGallons +
                         25 * wholePart(10 * g.random.lastRandom());
    colour(g, 11);
    text(g, "Scale weighs truck with cargo, fuel and driver:");
    line(g, numberText(weight) + " pounds.");
    const float over = wholePart(weight - weightLimit);
    if (over < 1) {
        colour(g, 17);
        line(g, "You're...  Ok!");
        return;
    }
    if (t.eventCode == 5) detourThroughArkansas(g);
    else fineOverweight(g, over);
}

}  // namespace tarm
