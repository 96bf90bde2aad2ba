/*
 * Runs the trip as a cycle of one-hour turns: report the road, settle a speed, drive the hour,
 * then see whether a stop was reached. The steps share the trip state and hand control on by
 * returning the next step, so the loop itself has no exit and a quit or an exhausted time limit
 * leaves it by an exception. The speed chosen before the hour feeds its crash, radar, fuel and
 * distance sums. The risk tests reuse the last random number drawn, so an extra draw before them
 * changes their outcome.
 */
#include "trip/driving_loop.h"

#include <cmath>
#include <string>

#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "events/breakdowns.h"
#include "events/crashes.h"
#include "events/milestones.h"
#include "events/police.h"
#include "events/roadside.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"
#include "trip/dashboard.h"
#include "trip/settlement.h"
#include "trip/weather.h"
#include "truckstop/truck_stop.h"

namespace tarm {

namespace {

constexpr float truckStopPeriod = 3;  // offered when the hours since the last one exceed it
constexpr float slowest = 20, fastest = 110;
constexpr float roadMaximumFactor = 1.75f;
constexpr float sameSpeedLimit = 8;
constexpr float crashScale = 10000000;
constexpr float blowoutScale = 25000;
constexpr float radarMargin = 10;
constexpr float constructionLimit = 40, afterConstruction = 45;

// The loop's steps; each returns the one that follows.
enum class Step { hourlyPrompt, driveHour, nextStopCheck };

void reportRoad(Game& g) {
    TripState& t = g.trip;
    colour(g, 15);
    const std::string& road = g.routes.stop(t.routeIndex, t.nextStop).road;
    tellWhereNow(g, "driving on " + road);
    text(g, "You're cruising on " + road);
    // The sentence is still open on the screen here; conditionText is read only after this call.
    rateCondition(g);
    colour(g, 14);
    line(g, ".  You feel " + t.conditionText);
    rollWeather(g);
    colour(g, 13);
    line(g, "The current weather is " + t.weatherText);
}

// A truck-stop hour: the speed set when leaving the stop is driven as it stands.
Step truckStopHour(Game& g) {
    TripState& t = g.trip;
    offerTruckStop(g);
    // Speed 0 after the stop brings up the quit question. Any answer but Y still drives the hour:
    // no miles, no fuel, but the clock moves on.
    if (t.speedMph == 0) {
        text(g, quitPrompt);
        inputLine(g);
        if (upperCase(g.term.inputText) == "Y") t.quitRequested = TRUE_;
    }
    if (t.quitRequested != 0) quitGame(g);
    return Step::driveHour;
}

// The passing car; a blonde arms the roadside encounter for the next hour.
void passingCar(Game& g) {
    TripState& t = g.trip;
    // Only a draw from 0.4 up to 0.5 brings a car; otherwise encounterPending keeps its value.
    if (wholePart(g.random.drawRandom() * 10) != 4) return;
    g.random.reseedRandom(g.clock().secondsSinceMidnight());
    const auto h = static_cast<std::size_t>(wholePart(g.random.drawRandom() * 5));
    line(g, "A fabulous looking " + std::string(hairColour[h]) + " in a convertable smiles at you and passes...");
    t.encounterPending = h == 4 ? TRUE_ : FALSE_;
}

// Asks until a speed is accepted; ends the game on a time-out, a crash or "q".
void askSpeed(Game& g) {
    TripState& t = g.trip;
    for (;;) {
        colour(g, 11);
        text(g, "How fast do you wish to drive? ");
        colour(g, 9);
        text(g, "[20-110 mph] ");
        colour(g, 15);
        inputLine(g);
        if (g.term.inputTimedOut != 0) {
            t.fatigueFactor = 100;
            crashTruck(g);
        }
        t.speedMph = readQuantity(g.term.inputText);
        if (t.speedMph > fastest) t.speedMph = fastest;
        // Runs before the range checks, so a refused speed counts as an entry too, and a repeat is
        // judged on the speed asked for, not the one the road allows.
        checkSameSpeed(g);
        if (t.sameSpeedCrash != 0) crashTruck(g);
        if (!g.term.inputText.empty() && (g.term.inputText[0] == 'Q' || g.term.inputText[0] == 'q')) quitGame(g);
        if (t.speedMph < slowest) {
            colour(g, 12);
            line(g, "Come on!  You have to go at least 20 mph!");
            pause(g, 3);
            continue;
        }
        // A limit of 55 gives 96.25, cut to 96. A faster entry is lowered and accepted, while one
        // that is too slow is asked again.
        const float roadMaximum = wholePart(roadMaximumFactor * t.speedLimit);
        if (t.speedMph > roadMaximum) {
            t.speedMph = roadMaximum;
            colour(g, 14);
            text(g, "Hey!  This old rig can only go");
            colour(g, 16);
            text(g, numberText(t.speedMph));
            colour(g, 14);
            line(g, " mph on this road!");
            pause(g, 3);
        }
        return;
    }
}

Step hourlyPrompt(Game& g) {
    TripState& t = g.trip;
    reportRoad(g);
    // Counted before the test: from 0, three hours ask for a speed and the fourth goes to the
    // truck stop.
    t.hoursSinceTruckStop += 1;
    if (t.hoursSinceTruckStop > truckStopPeriod) return truckStopHour(g);
    pause(g, 1);
    // askSpeed crashes the truck on any nonzero time-out, so the hour starts with none.
    clearTimeOut(g.term);
    if (t.encounterPending != 0) roadsideEncounter(g);
    passingCar(g);
    checkTimeLeft(g);
    askSpeed(g);
    return Step::driveHour;
}

// Miles per gallon: best at the limit, 2 once 13 mph or more off it either way.
float mileage(const TripState& t) {
    float off = std::fabs(t.speedLimit - t.speedMph);
    // The cap keeps the divisor in driveHour above zero; uncapped, 22.5 mph off would give 0.
    if (off > 12) off = 12.5f;
    return 4.5f - 0.2f * off;
}

// The hour's three tests share the number drawn for the passing car.
Step driveHour(Game& g) {
    TripState& t = g.trip;
    // Speed counts squared: 60 mph with both factors at 1 gives 3600, so only a draw below 0.00036
    // crashes.
    const float crashRisk = t.speedMph * t.speedMph * t.fatigueFactor * t.weatherFactor;
    if (g.random.lastRandom() * crashScale < crashRisk) crashTruck(g);

    // The 100 added gives a new trip some risk: the root is 10 at mile 0 and 50 at mile 2400.
    const float blowoutRisk = std::sqrt(t.odometerMiles + 100) * t.tireWear;
    if (g.random.lastRandom() * t.routeFactor * blowoutScale < blowoutRisk) blowTire(g);

    // With a limit of 55 and a routeFactor of 2, radar is tested above 63 mph.
    if (t.speedMph > t.speedLimit - t.routeFactor + radarMargin) testRadarTrap(g);

    t.clockHours += 1;
    t.hoursAwake += 1;
    // A limit under 40 lasts one hour. The radar test above used it, but the mileage below is
    // already measured from 45.
    if (t.speedLimit < constructionLimit) t.speedLimit = afterConstruction;

    const float milesPerGallon = mileage(t);
    t.hourFuelUse = t.speedMph / milesPerGallon;
    t.fuelGallons -= t.hourFuelUse;
    if (t.fuelGallons < 0) runOutOfFuel(g, milesPerGallon);

    t.odometerMiles = wholePart(t.odometerMiles + t.speedMph);
    if (t.odometerMiles > g.routes.miles(t.routeIndex)) deliverLoad(g);
    drawDashboard(g);
    return Step::nextStopCheck;
}

// At most one stop is passed per driving hour.
Step nextStopCheck(Game& g) {
    const TripState& t = g.trip;
    if (g.routes.stop(t.routeIndex, t.nextStop).mile <= t.odometerMiles) passStop(g);
    return Step::hourlyPrompt;
}

}  // namespace

void driveTrip(Game& g) {
    ErrorPlace here{g, place::drivingLoop};
    // Starting here lets a stop already reached be passed before the first road report reads
    // nextStop.
    Step step = Step::nextStopCheck;
    for (;;) {
        switch (step) {
            case Step::hourlyPrompt: step = hourlyPrompt(g); break;
            case Step::driveHour: step = driveHour(g); break;
            case Step::nextStopCheck: step = nextStopCheck(g); break;
        }
    }
}

void checkSameSpeed(Game& g) {
    TripState& t = g.trip;
    if (t.speedMph == t.lastSpeed) t.sameSpeedCount += 1;
    else t.sameSpeedCount = 0;
    t.lastSpeed = t.speedMph;
    // The first entry of a speed counts 0, so the ninth in a row reaches 8. The flag then makes
    // askSpeed crash the truck.
    if (t.sameSpeedCount < sameSpeedLimit) return;
    line(g, "You've been driving at the same speed too long!");
    t.fatigueFactor = 25;
    t.speedMph = 60;
    t.sameSpeedCrash = TRUE_;
}

}  // namespace tarm
