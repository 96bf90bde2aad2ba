#pragma once
#include <cstdint>
#include <string>

#include "common/flags.h"

namespace tarm {

// The game state of one trip. Start values are those of program start; the title
// screen and trip preparation reset their own.
struct TripState {
    // Trip and load.
    float cargoType = 0;
    float cargoPounds = 0;
    float routeIndex = 0;
    float routeFactor = 0;
    std::string tireType;
    float loadDamage = 0;
    float earlyDelivery = 0;
    float tripProfit = 0;

    // Clock and position.
    float clockHours = 0;
    float hourOfDay = 0;
    float dayIndex = 0;
    std::string ampmText;
    float odometerMiles = 0;
    float nextStop = 0;
    float eventCode = 0;
    float speedMph = 0;
    float speedLimit = 0;
    float lastSpeed = 0;
    float sameSpeedCount = 0;
    float sameSpeedCrash = 0;

    // Truck.
    float fuelGallons = 0;
    float hourFuelUse = 0;
    float tireWear = 0;
    float spareTires = 0;

    // Driver.
    float hoursAwake = 0;
    float hoursSlept = 0;
    float fatigueFactor = 0;
    std::string conditionText;
    float weatherFactor = 0;
    std::string weatherText;

    // Money.
    float tripExpenses = 0;
    float pocketMoney = 325;

    // Flow and display.
    float hoursSinceTruckStop = 0;
    float encounterPending = 0;
    float quitRequested = 0;
    float textOnly = 0;
    float dashboardFresh = TRUE_;
    float nightTime = 0;
    float nightShown = 0;
    int16_t fuelGauge = 0;
    float clearToRow = 22;
};

}  // namespace tarm
