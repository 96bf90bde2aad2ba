#pragma once
#include <cstdint>
#include <functional>

#include "common/random.h"
#include "support/random_states.h"
#include "support/trip_under_way.h"

namespace tarm::test {

// A trip under way, for the road events.
struct EventHarness : TripUnderWay {
    // Sets the clock and the generator so that a reseed made `delay` seconds from now
    // leaves the generator where `wanted` says (it gets a copy just after the reseed).
    // The bits above the low byte of the state before the reseed are `highBits`.
    void pinReseed(double delay, uint32_t highBits, const std::function<bool(RandomSource)>& wanted);
};

}  // namespace tarm::test
