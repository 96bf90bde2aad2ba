/*
 * Asks the player for cargo, weight, tires and route and stores the answers in g.trip, which the
 * driving loop then starts from. prepareTrip runs the questions in a fixed order, with the loading
 * step in the middle giving the truck its starting values. The cargo, weight and route questions
 * repeat until they get an answer they accept, while the tire questions are asked once and an
 * unusable count buys nothing. Money and clock changes are added to what resetTripForTitle left in
 * the same state.
 */
#include "trip/preparation.h"

#include <string>
#include <string_view>

#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "events/crashes.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"
#include "trip/dashboard.h"
#include "trip/key_choice.h"
#include "trip/routes.h"

namespace tarm {

namespace {

constexpr float newTirePrice = 200, retreadPrice = 100;
constexpr float smallestLoad = 25000, largestLoad = 50000;

const std::string indent(12, ' ');


// Nothing is put between the three pieces, so the spaces and dots that line up the menu belong in
// the arguments.
void showCargo(Game& g, std::string_view number, std::string_view name, std::string_view description) {
    colour(g, 15);
    text(g, indent + std::string(number));
    colour(g, 14);
    text(g, name);
    colour(g, 7);
    line(g, description);
    sendBlankLine(g);
}

void welcome(Game& g) {
    clearScreen(g);
    // A rule of 25 on each side of the 25-character title adds up to the 75 of the full rule drawn
    // below it.
    g.term.ruleWidth = 25;
    colour(g, 11);
    drawRule(g);
    colour(g, 15);
    text(g, "[ Welcome to Tarmacade! ]");
    colour(g, 11);
    drawRule(g);
    sendBlankLine(g);
    colour(g, 14);
    line(g, "Its 8 am Monday morning and you're at a huge Los Angeles Trucking Terminal.");
    colour(g, 11);
    g.term.ruleWidth = 75;
    drawRule(g);
    sendBlankLine(g);
    colour(g, 15);
    line(g, indent + "     Three types of Cargo are available today:");
    sendBlankLine(g);
    showCargo(g, "[1]  ", "Oranges ", "......(highest profit if they don't spoil)");
    showCargo(g, "[2]  ", "Freight Forwarding", ".....(penalty for late delivery)");
    showCargo(g, "[3]  ", "U.S. Mail", "....(lowest rate, but no hurry to arrive)");
    sendBlankLine(g);
    colour(g, 12);
    text(g, indent + "The load is due in New York City ");
    colour(g, 17);
    text(g, "4:00");
    colour(g, 12);
    line(g, " pm on Thursday!");
    sendBlankLine(g);
    colour(g, 10);
    text(g, blanks(10) + "Which cargo do you want to haul today?");
    colour(g, 15);
    text(g, " (1, 2, or 3) ");
    colour(g, 11);
}

// One time-out is enough for fallAsleep here, unlike at the weight question. It is tested before
// the key because keyFoundIn also accepts an empty key.
void chooseCargo(Game& g) {
    for (;;) {
        getKey(g);
        if (g.term.inputTimedOut != 0) fallAsleep(g);
        if (keyFoundIn("123", g.term.keyText)) break;
    }
    g.trip.cargoType = readQuantity(g.term.keyText);
    line(g, g.term.keyText);
}

// Unanswered, the weight and the quit question would take turns for ever: the second
// time-out in a row is the driver asleep. Each question starts from no time-out, or a
// yes/no time-out's -1 would hide the next one.
void ask(Game& g, void (*question)(Game&)) {
    clearTimeOut(g.term);
    question(g);
}

// Any answer in time sets the count back to 0, so only two time-outs running reach fallAsleep.
void noteTimeOut(Game& g, int& inARow) {
    if (g.term.inputTimedOut == 0) inARow = 0;
    else if (++inARow > 1) fallAsleep(g);
}

// Returns only with at least 25000 pounds. A weight of 0 leads to the quit question, and anything
// but a yes there asks for the weight again. The legal limit is only shown: 45000 is accepted as
// typed, and loadTruck cuts down what exceeds 50000.
void chooseWeight(Game& g) {
    TripState& t = g.trip;
    int timeOuts = 0;
    for (;;) {
        sendBlankLine(g);
        colour(g, 15);
        text(g, " How many pounds will you carry? ");
        colour(g, 10);
        text(g, "[Legal Limit = 40000 lbs.] ");
        colour(g, 14);
        ask(g, inputLine);
        noteTimeOut(g, timeOuts);
        t.cargoPounds = readQuantity(g.term.inputText);
        if (t.cargoPounds == 0) {
            sendBlankLine(g);
            text(g, quitPrompt);
            ask(g, askYesNo);
            if (g.term.yesAnswer != 0) quitGame(g);
            noteTimeOut(g, timeOuts);
        } else if (t.cargoPounds < smallestLoad) {
            colour(g, 12);
            line(g, "Hey, you can't make a living on half a load!!");
        } else {
            return;
        }
    }
}

void loadTruck(Game& g) {
    TripState& t = g.trip;
    clearScreen(g);
    sendBlankLine(g);
    sendBlankLine(g);
    colour(g, 13);
    line(g, blanks(16) + "Please wait... They are loading your truck now!" + std::string(crlf));
    pause(g, 4);
    purgeInput(g);
    sendBlankLine(g);
    readRouteTable(g);
    t.tireWear = 10;
    t.fuelGallons = 190;
    // Stop 0 of a route holds nothing, so the first real stop is 1.
    t.nextStop = 1;
    t.spareTires = 1;
    t.speedLimit = 66;
    if (t.cargoPounds > largestLoad) {
        t.cargoPounds = largestLoad;
        sendBlankLine(g);
        colour(g, 14);
        line(g, indent + "    50,000 lbs. of cargo has filled your trailer!");
    }
    // Loading takes an hour: after the title screen's reset, the trip clock goes from 0 to 1 and
    // the time of day from 8 to 9.
    t.clockHours += 1;
    t.hourOfDay += 1;
}

void buyTires(Game& g) {
    TripState& t = g.trip;
    colour(g, 14);
    line(g, indent + "A New tire costs $200.00.  A Retread costs $100.00.");
    sendBlankLine(g);
    colour(g, 10);
    text(g, blanks(16) + std::string(tireTypePrompt));
    colour(g, 11);
    getKey(g);
    line(g, g.term.keyText);
    // Any key other than N means a retread. The type is stored before the count is known, so it
    // changes even when no tire is bought.
    t.tireType = upperCase(g.term.keyText) == "N" ? "N" : "R";

    colour(g, 14);
    text(g, blanks(24) + "How many do you want? (1-3) ");
    colour(g, 15);
    getKey(g);
    float count = readQuantity(g.term.keyText);
    line(g, numberText(count));

    const bool retread = t.tireType == "R";
    const float price = retread ? retreadPrice : newTirePrice;
    const float wearPerTire = retread ? 3 : 4;
    // A count outside 1 to 3 leaves wear, spares and expenses as they were.
    if (count < 1 || count > 3) return;
    // Three new tires cost 200 here and 400 below, 600 in all, but only two are mounted: wear goes
    // from 10 to 10 - 4 * 2 = 2. Two retreads would leave 4.
    if (count == 3) {
        // The third tire rides along as a second spare.
        t.spareTires = 2;
        t.tripExpenses += price;
        count = 2;
    }
    t.tireWear -= wearPerTire * count;
    t.tripExpenses += price * count;
}

void fuelAndTires(Game& g) {
    sendBlankLine(g);
    colour(g, 15);
    // Only a message: resetTripForTitle has already put 190 into tripExpenses.
    line(g, indent + "You paid $190.16 for a near full tank of diesel fuel!");
    sendBlankLine(g);
    colour(g, 14);
    line(g, indent + indent + "Two of your tires are worn! ");
    sendBlankLine(g);
    colour(g, 11);
    text(g, indent + indent + "You want replacements? (Y/n) ");
    // Set before askYesNo so that the default agrees with the (Y/n) shown.
    g.term.defaultYes = TRUE_;
    colour(g, 10);
    askYesNo(g);
    if (g.term.yesAnswer != 0) buyTires(g);
}

void chooseRoute(Game& g) {
    TripState& t = g.trip;
    sendBlankLine(g);
    colour(g, 15);
    line(g, indent + "Choose the [N]orthern, [M]iddle or [S]outhern route!");
    sendBlankLine(g);
    colour(g, 14);
    text(g, indent + "       Which route do you choose? [N/M/S] ");
    do {
        colour(g, 10);
        getKey(g);
    } while (!keyFoundIn("NMS", g.term.keyText));
    sendBlankLine(g);
    // The index follows RouteTable's order: 0 middle, 1 northern, 2 southern. An empty key also
    // passes the loop above and ends up on the southern route.
    if (g.term.keyText == "N") {
        t.routeIndex = 1;
        t.routeFactor = 4;
    } else if (g.term.keyText == "M") {
        t.routeIndex = 0;
        t.routeFactor = 2;
    } else {
        t.routeIndex = 2;
        t.routeFactor = 1;
    }
}

}  // namespace

// The order matters: loadTruck caps the weight chosen before it and sets wear to 10 and spares to
// 1, which would wipe out a tire purchase made earlier.
void prepareTrip(Game& g) {
    ErrorPlace here{g, place::preparation};
    tellWhereNow(g, "choosing the cargo");
    welcome(g);
    chooseCargo(g);
    tellWhereNow(g, "choosing the weight");
    chooseWeight(g);
    tellWhereNow(g, "loading the truck");
    loadTruck(g);
    tellWhereNow(g, "fuel and tires");
    fuelAndTires(g);
    tellWhereNow(g, "choosing the route");
    chooseRoute(g);
    drawDashboard(g);
}

}  // namespace tarm
