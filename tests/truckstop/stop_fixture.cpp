/*
 * Puts a trip under way at a truck stop with known figures, and provides timed key presses and a
 * search for a clock time that makes a visit's random draws predictable.
 */
#include "stop_fixture.h"

namespace tarm::test {

StopTest::StopTest() {
    h.writeFile("TRUKSTOP.ASC", "  == TRUCK STOP ==\r\n");
    TripState& t = g().trip;
    t.clockHours = 30;
    t.fuelGallons = 100;
    t.spareTires = 0;
    t.hoursAwake = 6;
    t.hoursSinceTruckStop = 4;
}

void StopTest::press(const std::string& keys) {
    for (char c : keys) h.key(std::string(1, c), 1);
}

void StopTest::pinVisitDraws(const std::function<bool(RandomSource&)>& wanted) {
    FakeClock& clock = h.platform.fakeClock();
    for (int i = 0; i < (1 << 16); ++i) {
        const double t = 36000 + i / 32.0;
        // The trial uses a copy, so the game's generator keeps its state until the visit itself
        // reseeds it.
        RandomSource r = g().random;
        r.reseedRandom(t);
        if (wanted(r)) {
            clock.now = t;
            return;
        }
    }
    ADD_FAILURE() << "no time of day gives the draws wanted";
}

}  // namespace tarm::test
