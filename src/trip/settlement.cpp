/*
 * Settles a finished trip: shows the arrival, waits for the warehouse, pays by cargo type, takes
 * off the expenses and ends the game. The pay functions leave their amount in tripProfit, and
 * deliverLoad turns it into the net by subtracting tripExpenses, then adds the early bonus if one
 * is due. A negative net goes to badTrip, which does not return, so everything after that call
 * works with zero or more.
 */
#include "trip/settlement.h"

#include <cmath>
#include <string>

#include "common/numbers.h"
#include "common/places.h"
#include "scoreboard/scoreboard.h"
#include "terminal/status_line.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "trip/dashboard.h"

namespace tarm {

namespace {

// Hours since Monday 8 am: 75 is Thursday 11 am and 95 is Friday 7 am.
constexpr float earlyBefore = 75, freightLateFrom = 95;
constexpr float closedFrom = 10, closedThrough = 21;  // trip hours of the day: 6 pm to the 5 am hour
constexpr float truckCostBase = 85, truckCostPerDay = 85;
constexpr float spoiledAbove = 6, dumpCharge = 50;
constexpr float purseAtStart = 325;
constexpr float praiseAbove = 99, washingDishesBelow = 100;

void arrive(Game& g) {
    tellWhereNow(g, "settlement in New York City");
    TripState& t = g.trip;
    colour(g, 16);
    sendBlankLine(g);
    for (int i = 0; i < 3; ++i) {
        pause(g, 1);
        text(g, "Welcome to New York City  ");
        pause(g, 1);
    }
    pause(g, 4);
    clearScreen(g);
    // The arrival pictures are required files: a missing one goes to the trap.
    if (g.term.colourMode) {
        g.door.fileName = t.nightTime != 0 ? "NEWYORK1.SCR" : "NEWYORK2.SCR";
        showScreenFile(g);
        // The picture has taken over the screen, so these are set before drawDashboard runs below.
        t.dashboardFresh = TRUE_;
        t.nightShown = 0;
    } else {
        g.door.fileName = "NEWYORK.ASC";
        typeFile(g);
    }
    waitForKey(g);
    drawDashboard(g);
    colour(g, 15);
}

void waitForWarehouse(Game& g) {
    TripState& t = g.trip;
    const float h = hourOfDay(t.clockHours);
    if (h < closedFrom || h > closedThrough) return;
    colour(g, 14);
    line(g, "The Warehouse is CLOSED for the night!  Come back tomorrow...");
    // Moves the clock on to 8 am: arriving at hour 12 of the day, 8 pm, adds 12. The wait can cost
    // the early bonus, and deliverLoad counts the days it charges for only afterwards.
    t.clockHours += 24 - h;
    pause(g, 5);
    drawDashboard(g);
}

void payOranges(Game& g, float days) {
    TripState& t = g.trip;
    // The draw gives a factor of 0, 1 or 2, so 5 days add at most 2 points of damage. Up to 4 days
    // the product is zero or negative, and the test below keeps it from repairing the load.
    const float spoil = (days - 4) * wholePart(g.random.lastRandom() * 3);
    if (spoil > 0) t.loadDamage += spoil;
    if (t.loadDamage > spoiledAbove) {
        colour(g, 16);
        line(g, "Your Oranges have SPOILED!  Haul them to the dump!");
        t.tripProfit = -dumpCharge;
        return;
    }
    const int d = static_cast<int>(wholePart(g.random.drawRandom() * 10));
    const std::string digit = std::to_string(d);
    colour(g, 10);
    line(g, "Collect 7." + digit + " cents/lb. for good Oranges!");
    // Digit 4 builds 7.400001E-02, so 40,000 lbs. pay about $2,960.
    const float rate = static_cast<float>(readNumber("7." + digit + "00001E-02"));
    t.tripProfit = rate * t.cargoPounds;
    if (t.pocketMoney > purseAtStart) {
        const float won = t.pocketMoney - purseAtStart;
        colour(g, 15);
        line(g, "Good luck in working Truck Stop Lounges!  ");
        colour(g, 10);
        line(g, "You made" + numberText(won) + " bucks gambling!");
        // Added before the damage cut, so the percentage is taken from the winnings too. Pocket
        // money below 325 costs nothing here.
        t.tripProfit += won;
        pause(g, 2);
    }
    colour(g, 14);
    line(g, "Total for your load: " + moneyOf(t.tripProfit));
    if (t.loadDamage >= 1) {
        // Damage from 1 to 6 costs 5 to 30 percent: 3 points take 15 percent, or $444 of $2,960.
        // The printed figure is cut to three characters, the one used in the sum is not.
        const float percent = 5 * t.loadDamage;
        colour(g, 12);
        line(g, "Part of your LOAD is damaged!  Subtract" + numberText(percent).substr(0, 3) + " percent.");
        t.tripProfit -= t.tripProfit * percent / 100;
        colour(g, 15);
        line(g, "NET payment is " + moneyOf(t.tripProfit));
    }
}

void payFreight(Game& g) {
    TripState& t = g.trip;
    t.tripProfit = 0.055f * t.cargoPounds;
    colour(g, 15);
    line(g, "Collect 5.5 cents a pound for freight.");
    line(g, "Total for load = " + moneyOf(t.tripProfit));
    // 40,000 lbs. earn $2,200, or $1,980 when late.
    if (t.clockHours >= freightLateFrom) {
        t.earlyDelivery = FALSE_;
        line(g, "You're late!!  Subtract a 10 % PENALTY!");
        t.tripProfit -= t.tripProfit * 10 / 100;
    }
}

void payMail(Game& g) {
    TripState& t = g.trip;
    colour(g, 15);
    line(g, "Postmaster pays 5.45 cents/lb. on delivery.");
    t.tripProfit = 0.0545f * t.cargoPounds;
    // Mail is paid in full whatever the damage.
    t.loadDamage = 0;
}

void praise(Game& g) {
    sendBlankLine(g);
    colour(g, 17);
    line(g, blanks(18) + "----==]>>> G O O D   W O R K !! <<<[==----");
    sendBlankLine(g);
    colour(g, 11);
    sortScoreboard(g);
    recordScore(g);
}

}  // namespace

void deliverLoad(Game& g) {
    ErrorPlace here{g, place::settlement};
    TripState& t = g.trip;
    arrive(g);
    waitForWarehouse(g);

    sendBlankLine(g);
    const float days = wholeDays(t.clockHours);
    const float hours = hourOfDay(t.clockHours);
    colour(g, 13);
    text(g, "You completed your 'run' in" + numberText(days) + " days");
    line(g, hours > 1 ? " & " + numberText(hours) + " hours." : std::string("."));
    if (t.clockHours < earlyBefore) t.earlyDelivery = TRUE_;

    colour(g, 14);
    line(g, "Trip expenses totaled " + moneyOf(t.tripExpenses));
    // Three days cost 85 + 255 = $340.
    const float truck = truckCostBase + truckCostPerDay * days;
    colour(g, 15);
    line(g, "Your truck payment, insurance and taxes cost you " + moneyOf(truck));
    t.tripExpenses += truck;

    // Anything that is not freight or mail is paid as oranges.
    if (t.cargoType == 2) payFreight(g);
    else if (t.cargoType == 3) payMail(g);
    else payOranges(g, days);

    t.tripProfit -= t.tripExpenses;
    if (t.tripProfit < 0) badTrip(g);
    if (t.earlyDelivery != 0) {
        // Taken from the net, after expenses: $1,234 gives $123.
        const float bonus = wholePart(0.1f * t.tripProfit);
        colour(g, 13);
        line(g, "You get 10% bonus of $" + numberText(bonus) + " for early delivery!");
        t.tripProfit += bonus;
    }
    colour(g, 15);
    line(g, "Your net profit this trip is " + moneyOf(t.tripProfit));
    if (t.tripProfit > praiseAbove) praise(g);

    waitForKey(g);
    if (t.tripProfit < washingDishesBelow) {
        sendBlankLine(g);  // not behind the key prompt
        colour(g, 15);
        line(g, "You'd make a LOT more money washing dishes!");
    }
    pause(g, 3);
    // Must be set before leaveGame, which does not return.
    g.door.ending = GameEnding::delivered;
    leaveGame(g);
}

void badTrip(Game& g) {
    ErrorPlace here{g, place::settlement};
    TripState& t = g.trip;
    // Lets the loss print as a positive sum; from here on the sign no longer tells it from a gain,
    // only door.ending does.
    t.tripProfit = std::fabs(t.tripProfit);
    colour(g, 14);
    line(g, "Its been a BAD trip....  you lost " + moneyOf(t.tripProfit));
    colour(g, 15);
    line(g, "You are now bankrupt !!!");
    pause(g, 1);
    sendBlankLine(g);
    line(g, "Your Rig has just been repossessed!");
    pause(g, 3);
    g.door.ending = GameEnding::bankrupt;
    leaveGame(g);
}

}  // namespace tarm
