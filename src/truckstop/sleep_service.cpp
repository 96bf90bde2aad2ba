/*
 * Lets the driver sleep 1 to 12 hours at the truck stop. The clock moves by the hours asked for,
 * while the rest credited may be less by day. With cargo type 1 the refrigeration burns fuel for
 * the whole sleep.
 */
#include "common/numbers.h"
#include "events/breakdowns.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "truckstop/stop_services.h"

namespace tarm {

namespace {

// The trip's hour 0 is 8 am: hours 12 to 21 of the day are 8 pm to 5 am.
bool daytime(float hourOfTripDay) { return hourOfTripDay > 21 || hourOfTripDay < 12; }

}  // namespace

StopNext sleepAtStop(Game& g) {
    TripState& trip = g.trip;
    colour(g, 10);
    text(g, "Do you want to get some sleep? (Y/n) ");
    colour(g, 14);
    g.term.defaultYes = TRUE_;
    askYesNo(g);
    if (!g.term.yesAnswer) return StopNext::menu;

    text(g, "How many hours of rest do you want? (1-12): ");
    inputLine(g);
    const float hours = readQuantity(g.term.inputText);
    if (hours < 1 || hours > 12) return StopNext::menu;

    colour(g, 10);
    text(g, "Sleeping...");
    colour(g, 9);
    line(g, "     ZZZZZzzzzzzzzz....!");
    // Taken before the clock moves on, because the hour of falling asleep alone decides whether
    // the sleep counts as daytime.
    const float startHour = hourOfDay(trip.clockHours);
    trip.clockHours += hours;
    pause(g, 4);

    const bool oranges = trip.cargoType == 1;
    if (oranges) {
        trip.fuelGallons -= reeferGallonsPerHour * hours;
        if (trip.fuelGallons < 0) {
            colour(g, 17);
            line(g, "Your RAN out of Gas while asleep!!!");
            // The tank is set back to zero before warmOranges runs and before the fuel report
            // below.
            trip.fuelGallons = 0;
            pause(g, 3);
            warmOranges(g);
            sendBlankLine(g);  // the sleep report goes on below its key prompt
        }
    }

    float realSleep = hours;
    if (daytime(startHour)) {
        // About half the hours count, and at least one: 1 gives 1.1 and so 1, while 8 gives 4.6
        // and so 4.
        realSleep = wholePart(hours / 2 + 0.6f);
        colour(g, 12);
        text(g, "Thanks to the daytime noises, you only get");
        colour(g, 14);
        text(g, numberText(realSleep));
        colour(g, 12);
        line(g, " hours real sleep");
    }
    trip.hoursSlept += realSleep;
    // Only more than 3 real hours clear the wakefulness. By day 6 hours give 3 and merely halve
    // it, while 7 give 4 and clear it.
    if (realSleep > 3) trip.hoursAwake = 0;
    else trip.hoursAwake /= 2;

    colour(g, 15);
    line(g, "Time to hit the ON RAMP!  Lets EXIT outa here.");
    if (oranges) {
        colour(g, 14);
        line(g, "You had to leave the refrigeration unit running while resting.");
        colour(g, 13);
        text(g, "You now have");
        colour(g, 15);
        text(g, numberText(wholePart(trip.fuelGallons)));
        colour(g, 13);
        line(g, " gallons of fuel left.");
    }
    waitForKey(g);
    return StopNext::menu;
}

}  // namespace tarm
