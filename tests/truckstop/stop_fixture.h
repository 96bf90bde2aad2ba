#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/random.h"
#include "support/random_states.h"
#include "support/trip_under_way.h"

namespace tarm::test {

// A truck stop 30 hours into a trip under way, in monochrome play, the tank at 100
// gallons and no spare tire; everything shown can be read back from what the caller
// received.
class StopTest : public ::testing::Test {
protected:
    StopTest();

    Game& g() { return h.g(); }
    const std::string& sent() { return h.callerText(); }
    int count(const std::string& needle) { return h.sentCount(needle); }

    // Keys, each one second after the one before (input that purges first discards
    // keys that are already there).
    void press(const std::string& keys);
    // Keys that are there at once (before a question that does not purge).
    void pressNow(const std::string& keys) { h.keys(keys); }

    // Sets the clock so that the visit's entry reseed leaves the generator where
    // wanted says yes.
    void pinVisitDraws(const std::function<bool(RandomSource&)>& wanted);

    TripUnderWay h;
};

}  // namespace tarm::test
