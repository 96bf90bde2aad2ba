/*
 * Sells one new or retread tire and has it mounted, charging the trip's expenses and lowering
 * tireWear. Declining, already holding more than one spare, or giving an empty key at the type
 * prompt ends the service with no charge and no time spent.
 */
#include <string>

#include "common/numbers.h"
#include "common/tables.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "truckstop/stop_services.h"

namespace tarm {

StopNext buyTire(Game& g) {
    TripState& trip = g.trip;
    // One number sets both prices: a dear new tire goes with a dear retread.
    const float newPrice = wholePart(50 * g.random.drawRandom()) + 200;
    const float retreadPrice = wholePart(70 * g.random.lastRandom()) + 100;
    text(g, "A new tire costs " + moneyOf(newPrice) + ", and retread tire costs ");
    line(g, moneyOf(retreadPrice));

    colour(g, 11);
    text(g, "Want to buy a tire? (Y/n): ");
    g.term.defaultYes = TRUE_;
    askYesNo(g);
    if (!g.term.yesAnswer) return StopNext::menu;

    if (trip.spareTires > 1) {
        colour(g, 15);
        line(g, "You got" + numberText(trip.spareTires) + " spare tires, you don't need more now!");
        waitForKey(g);
        return StopNext::menu;
    }

    colour(g, 14);
    text(g, tireTypePrompt);
    getKey(g);
    line(g, g.term.keyText);
    if (g.term.keyText.empty()) {
        sendBlankLine(g);
        waitForKey(g);
        return StopNext::menu;
    }

    trip.tireType = upperCase(g.term.keyText);
    if (trip.tireType == "R") {
        trip.tireWear -= 3;
        trip.tripExpenses += retreadPrice;
        // The count is set, not raised, so buying with one spare on board still leaves one.
        trip.spareTires = 1;
    } else if (trip.tireType == "N") {
        trip.tireWear -= 4;
        trip.tripExpenses += newPrice;
        trip.spareTires = 1;
    }
    // A spare already on board is mounted even when nothing was bought.
    if (trip.spareTires != 0) {
        colour(g, 15);
        line(g, "Takes the mechanic 1 hour to mount, balance and install tire!");
        trip.clockHours += 1;
        trip.hoursSinceTruckStop = 0;
    }
    waitForKey(g);
    return StopNext::menu;
}

}  // namespace tarm
