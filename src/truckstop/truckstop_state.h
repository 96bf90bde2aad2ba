#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tarm {

// What the truck stop keeps, within one visit and between visits.
struct TruckStopState {
    // One visit; the offer zeroes these before the driver walks in.
    float flirtHours = 0;          // hours wasted with the waitress, in half hours
    int16_t freeFuelGallons = 0;   // the waitress's gas ticket; 0 = none
    float fuelBeforeFreeFuel = 0;  // the tank just before the ticket was filled (never zeroed)
    float headache = 0;            // flag: knocked out by the boyfriend

    // Outlive the visit.
    float stopChoice = 0;    // last menu choice, 1..8 as the key's place in "BEFTRSQM"
    float chiliBurgers = 0;  // burgers of a big meal, until the rest room is used

    // The mechanics lounge.
    float gamblingNet = 0;      // won in the lounge during this visit
    float gamblingMinutes = 0;  // 2 a coin toss, for the whole run; an hour passes above 60
    float bet = 0;              // stake of the running game
    std::array<std::string, 2> coinFace{"tails", "heads"};
};

}  // namespace tarm
