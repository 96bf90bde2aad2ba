#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/random.h"
#include "support/harness.h"

namespace tarm::test {

// The generator state whose next draw returns x (x a multiple of 2^-24).
uint32_t stateBefore(double x);

// The first generator state (from a small search) whose coming draws satisfy wanted;
// wanted gets a copy of the generator to draw from.
uint32_t findState(const std::function<bool(RandomSource&)>& wanted);

// A truck stop in monochrome play with a caller on the line, so that everything shown
// can be read back from what the caller received.
class StopTest : public ::testing::Test {
protected:
    StopTest();

    Game& g() { return h.g(); }
    const std::string& sent() { return h.callerText(); }
    int count(const std::string& needle);

    // Keys, each one second after the one before (input that purges first discards
    // keys that are already there).
    void press(const std::string& keys);
    // Keys that are there at once (before a question that does not purge).
    void pressNow(const std::string& keys) { h.keys(keys); }

    // Sets the clock so that the visit's entry reseed leaves the generator where
    // wanted says yes.
    void pinVisitDraws(const std::function<bool(RandomSource&)>& wanted);

    Harness h;
};

}  // namespace tarm::test
