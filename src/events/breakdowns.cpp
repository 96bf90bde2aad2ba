/*
 * Plays the delays that stop the truck on the road: an empty tank, a warming load and a blown
 * tire. Running dry leads on to the road service, which refills the tank and then checks whether
 * the load suffered. A blown tire takes one of two ways out, depending on whether a spare is
 * carried. Lost time is added to both the clock and the driver's waking hours, and money to the
 * trip's expenses, so a stop also tires the driver.
 */
#include "events/breakdowns.h"

#include <string>

#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "trip/dashboard.h"

namespace tarm {

namespace {

// The messages below spell out 55 gallons, $200, $400 and 4 hours as plain text, so a change here
// needs the same change there.
constexpr float barrelGallons = 55, barrelPrice = 200;
constexpr float towHours = 4, towPrice = 400;

void changeSpare(Game& g) {
    TripState& t = g.trip;
    // Every spare carried is used up by one blowout.
    t.tireWear -= 2 * t.spareTires;
    t.spareTires = 0;
    // Reuses the latest draw instead of making one: 0.3 gives 1 hour and the outside tire, 0.7
    // gives 2 hours and the inside one.
    const float hours = wholePart(2 * g.random.lastRandom()) + 1;
    const char* side = hours == 1 ? "outside" : "inside";
    colour(g, 14);
    text(g, "It took");
    colour(g, 15);
    text(g, numberText(hours));
    colour(g, 14);
    line(g, std::string(" hours to change the ") + side + " tire.");
    t.clockHours += hours;
    t.hoursAwake += hours;
    pause(g, 2);
    waitForKey(g);
}

void callTowTruck(Game& g) {
    TripState& t = g.trip;
    colour(g, 10);
    line(g, "Your spare has already been used, you have to call a tow truck from");
    text(g, "town to deliver a new tire for you.");
    colour(g, 14);
    text(g, "  This road service call cost ");
    colour(g, 15);
    line(g, "$400.00");
    colour(g, 14);
    line(g, "and you have wasted 4 hours!");
    t.clockHours += towHours;
    t.hoursAwake += towHours;
    t.tripExpenses += towPrice;
    pause(g, 4);
    waitForKey(g);
}

}  // namespace

void runOutOfFuel(Game& g, float milesPerGallon) {
    ErrorPlace here{g, place::breakdowns};
    TripState& t = g.trip;
    // The hour's use has already been taken off the tank, so adding it back gives what was really
    // there: a use of 10 with -8 left means 2 gallons, or 10 miles at 5 miles a gallon. This must
    // come before the tank is set to zero.
    const float gallonsHad = t.hourFuelUse + t.fuelGallons;
    t.fuelGallons = 0;
    t.speedMph = 0;
    const float milesMade = milesPerGallon * gallonsHad;
    t.odometerMiles = wholePart(t.odometerMiles + milesMade);
    const std::string milesText = numberText(milesMade).substr(0, 5);

    if (g.term.colourMode) {
        clearLowerScreen(g);
        localLocate(g, 15, 1);
        sendToCaller(g, std::string(csi) + "15H");
    }
    colour(g, 12);
    line(g, "UH OH!!  After" + milesText + " more miles, you run out of fuel!!");
    pause(g, 1);
    callRoadService(g);
}

void callRoadService(Game& g) {
    ErrorPlace here{g, place::breakdowns};
    TripState& t = g.trip;
    colour(g, 14);
    line(g, "Emergency Road Services charge you $200 for a 55 gal. barrel of fuel.");
    t.fuelGallons = barrelGallons;
    // Gives 0 to 7 whole hours, with 0 raised to 1 so that the service always costs time.
    float lost = wholePart(8 * g.random.drawRandom());
    if (lost < 1) lost = 1;
    t.clockHours += lost;
    t.hoursAwake += lost;
    t.tripExpenses += barrelPrice;
    colour(g, 15);
    line(g, "You also wasted" + numberText(lost) + " hours by your carelessness!");
    pause(g, 3);
    warmOranges(g);
}

void warmOranges(Game& g) {
    ErrorPlace here{g, place::breakdowns};
    TripState& t = g.trip;
    if (t.cargoType == 1) {
        // After a road service call this is the draw that set the lost hours, so long waits and
        // damage go together: 0.9 costs 7 hours and 2 points of damage, 0.2 costs 1 hour and none.
        t.loadDamage += wholePart(3 * g.random.lastRandom());
        colour(g, 14);
        text(g, "HEY, sitting with the refer unit OFF is damaging the ");
        colour(g, 18);
        line(g, "Oranges!");
    }
    // Outside the test on purpose of flow: the road service relies on this pause and key prompt
    // for other cargoes too.
    pause(g, 5);
    waitForKey(g);
}

void blowTire(Game& g) {
    ErrorPlace here{g, place::breakdowns};
    colour(g, 17);
    text(g, "****<<<[ K A P O W !!! ]>>>****  ");
    pause(g, 1);
    colour(g, 15);
    line(g, "OH NO!  You just blew a TIRE!!");
    pause(g, 1);
    if (g.trip.spareTires != 0) changeSpare(g);
    else callTowTruck(g);
}

}  // namespace tarm
