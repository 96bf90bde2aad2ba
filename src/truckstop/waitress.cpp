/*
 * Plays one attempt to flirt with a waitress at the truck stop. One draw picks her hair colour, a
 * second her mood, and the mood leads to a snub, a put-down, a punch or free fuel. The free
 * gallons and the fuel level from before the gift stay in the stop's state, so a later punch or a
 * second win can take the ticket back by restoring that level.
 */
#include <string>

#include "common/numbers.h"
#include "common/tables.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "truckstop/stop_services.h"

namespace tarm {

namespace {

constexpr float tankWithTicket = 201;

void giveFreeFuel(Game& g, int hair) {
    TruckStopState& s = g.stop;
    // Hair 0 is worth 25 gallons and the others 50 times their number, up to 200 for hair 4.
    s.freeFuelGallons = static_cast<int16_t>(hair == 0 ? 25 : 50 * hair);
    colour(g, 15);
    text(g, "She really gets TURNED ON by you and gives you a ticket for");
    colour(g, 17);
    text(g, numberText(s.freeFuelGallons));
    colour(g, 15);
    line(g, " gallons");
    line(g, "of FREE Fuel!!");
    // Saved before the gallons are added and capped, since takeBackTicket restores this figure.
    // With 150 gallons and a ticket for 100, the sum of 250 is cut to 201, but losing the ticket
    // puts back 150.
    s.fuelBeforeFreeFuel = g.trip.fuelGallons;
    g.trip.fuelGallons += s.freeFuelGallons;
    s.flirtHours = 0;
    if (g.trip.fuelGallons > tankWithTicket) g.trip.fuelGallons = tankWithTicket;
}

void tellPutDown(Game& g) {
    colour(g, 14);
    g.random.reseedRandom(g.clock().secondsSinceMidnight());
    const auto index = static_cast<std::size_t>(wholePart(10 * g.random.drawRandom()));
    text(g, "She doesn't like your come-on and tells you... ");
    colour(g, 15);
    line(g, putDown[index]);
    g.stop.flirtHours += 0.5f;
}

// Taking the ticket back also takes any fuel bought since.
void takeBackTicket(Game& g) { g.trip.fuelGallons = g.stop.fuelBeforeFreeFuel; }

void getPunched(Game& g) {
    TruckStopState& s = g.stop;
    colour(g, 14);
    line(g, "Her mechanic Boyfriend catches on, gets jealous and PUNCHES your lights out!");
    line(g, "You are out cold...  For a solid hour...  some sleep!");
    // The saved fuel level belongs to a ticket, so it is restored only while one is held. Zeroing
    // the gallons lets a later good mood win fuel again.
    if (s.freeFuelGallons != 0) {
        pause(g, 2);
        colour(g, 13);
        line(g, "While you're out, the boyfriend pulls the ticket for your FREE gas out");
        line(g, "of your pocket!  Now you gotta Pay...");
        takeBackTicket(g);
        s.freeFuelGallons = 0;
    }
    s.flirtHours += 1;
    g.trip.hoursSlept += 1;
    s.headache = TRUE_;
}

void getKickedOut(Game& g) {
    colour(g, 15);
    line(g, "You already sweet-talked her outa some gas, you get too GREEDY and she");
    line(g, "gets real MAD and takes back her gas ticket!  You're kicked out of the");
    line(g, "Truck Stop!  You now have to LEAVE...");
    pause(g, 5);
    g.stop.flirtHours += 1;
    takeBackTicket(g);
}

}  // namespace

StopNext flirtWithWaitress(Game& g) {
    TruckStopState& s = g.stop;
    int hair = static_cast<int>(wholePart(10 * g.random.drawRandom()));
    // Draws 4 to 9 all become 4, so six in ten waitresses carry the largest ticket.
    if (hair > 3) hair = 4;
    colour(g, 15);
    text(g, "You *EYE* an attractive ");
    colour(g, 14);
    text(g, hairColour[static_cast<std::size_t>(hair)]);
    colour(g, 15);
    line(g, " waitress and start up conversation...");

    int mood = static_cast<int>(wholePart(10 * g.random.drawRandom()));
    if (mood == 9) mood = 8;
    if (mood == 0) {
        colour(g, 13);
        line(g, "She totally ignores your 'sweet-talk' and walks away!");
        s.flirtHours += 0.5f;
    } else if (mood <= 3) {
        tellPutDown(g);
    } else if (mood <= 6) {
        getPunched(g);
    } else if (s.freeFuelGallons != 0) {
        getKickedOut(g);
        return leaveTruckStop(g);
    } else {
        giveFreeFuel(g, hair);
    }
    waitForKey(g);
    return StopNext::menu;
}

}  // namespace tarm
