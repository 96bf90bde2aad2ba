/*
 * Puts the game in the middle of a trip by setting the trip fields directly, without running the
 * preparation; fields not named here keep the values of a new Game.
 */
#include "support/trip_under_way.h"

namespace tarm::test {

TripUnderWay::TripUnderWay() {
    connectCaller();
    writeFile("EXITTRUK.ASC", "EXIT SCREEN\r\n");
    TripState& t = g().trip;
    t.cargoType = 2;
    t.cargoPounds = 40000;
    t.routeIndex = 0;
    t.routeFactor = 2;
    t.clockHours = 10;
    t.hoursAwake = 5;
    t.hoursSlept = 7;
    t.speedMph = 60;
    t.speedLimit = 65;
    t.fuelGallons = 150;
    t.tireWear = 10;
    t.spareTires = 1;
    t.fatigueFactor = 1;
    t.weatherFactor = 1;
    t.tripExpenses = 190;
    t.nextStop = 1;
}

}  // namespace tarm::test
