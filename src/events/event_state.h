#pragma once
#include <cstdint>

namespace tarm {

// What the road events keep between calls.
struct EventState {
    // Police stops so far in this run; never lowered.
    float offenseCount = 0;
    // Set when the truck left a truck stop in a slow zone: the daytime police picture
    // is the other one.
    float copPictureAlt = 0;

    // The roadside encounter in progress.
    float encounterRoll = 0;
    int16_t encounterReward = 0;
    int16_t encounterResult = 0;
};

}  // namespace tarm
