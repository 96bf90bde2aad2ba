#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/random.h"
#include "support/harness.h"

namespace tarm::test {

// A game in text play with a caller on the line, so everything shown is in
// callerText(), and a trip under way on the middle route.
struct EventHarness : Harness {
    EventHarness();
    // How often needle was sent to the caller.
    int sentCount(const std::string& needle);
    // Sets the clock and the generator so that a reseed made `delay` seconds from now
    // leaves the generator where `wanted` says (it gets a copy just after the reseed).
    // The bits above the low byte of the state before the reseed are `highBits`.
    void pinReseed(double delay, uint32_t highBits, const std::function<bool(RandomSource)>& wanted);
};

// The first generator state for which `wanted` holds on a generator set to it.
uint32_t findState(const std::function<bool(RandomSource)>& wanted);

// The state whose next drawRandom lies in [lo, hi).
uint32_t stateBeforeDraw(float lo, float hi);

}  // namespace tarm::test
