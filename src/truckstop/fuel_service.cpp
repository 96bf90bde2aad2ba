/*
 * Sells diesel at the truck stop, adding the bill to the trip's expenses and the gallons to the
 * tank. An answer of zero buys nothing and costs no time, but the expense total and the spill
 * check still follow.
 */
#include <string>

#include "common/numbers.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "truckstop/stop_services.h"

namespace tarm {

StopNext buyFuel(Game& g) {
    TripState& trip = g.trip;
    // The price reuses the last random number instead of drawing one: 0.5 gives 17 + 85 = 102
    // cents, so 50 gallons cost 51 dollars.
    const float cents = wholePart(35 * g.random.lastRandom()) + 85;
    colour(g, 11);
    text(g, "A gal. of diesel fuel costs " + moneyOf(cents / 100));
    colour(g, 15);
    text(g, "  How many gallons:");
    colour(g, 14);
    inputLine(g);

    // Three characters: at most 999 gallons.
    const float gallons = readQuantity(g.term.inputText.substr(0, 3));
    if (gallons > 0) {
        // Each purchase takes an hour, whatever its size.
        trip.clockHours += 1;
        const float bill = cents * gallons / 100;
        colour(g, 10);
        line(g, "Pay " + moneyOf(bill));
        trip.tripExpenses += bill;
        trip.fuelGallons += gallons;
    }
    sendBlankLine(g);
    if (g.term.ansiLocal) localCursorToServiceRow(g);
    colour(g, 13);
    text(g, "   Ok, so far this trip, you've spent ");
    colour(g, 15);
    line(g, moneyOf(trip.tripExpenses));

    // The tank is cut to 200 only when the visit ends.
    if (trip.fuelGallons > 201) {
        colour(g, 14);
        text(g, "Your fuel tank only holds 200 gals --");
        colour(g, 16);
        text(g, numberText(wholePart(trip.fuelGallons - 200)));
        colour(g, 14);
        line(g, " gallons spilled!");
    }
    waitForKey(g);
    return StopNext::menu;
}

}  // namespace tarm
