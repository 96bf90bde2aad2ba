#include "stop_fixture.h"

#include <cmath>

namespace tarm::test {

namespace {

constexpr uint32_t mask = 0xFFFFFF;
constexpr uint32_t multiplier = 16598013, increment = 12820163;

uint32_t inverseMultiplier() {
    uint32_t x = multiplier;  // Newton's step doubles the correct low bits each time
    for (int i = 0; i < 5; ++i) x *= 2 - multiplier * x;
    return x & mask;
}

}  // namespace

uint32_t stateBefore(double x) {
    const auto next = static_cast<uint32_t>(std::floor(x * 16777216.0)) & mask;
    return static_cast<uint32_t>((static_cast<uint64_t>((next - increment) & mask) * inverseMultiplier()) & mask);
}

uint32_t findState(const std::function<bool(RandomSource&)>& wanted) {
    for (uint32_t s = 1; s <= mask; s += 4099) {
        RandomSource r;
        r.setState(s);
        if (wanted(r)) return s;
    }
    ADD_FAILURE() << "no generator state found";
    return 0;
}

StopTest::StopTest() {
    h.connectCaller();
    h.writeFile("TRUKSTOP.ASC", "  == TRUCK STOP ==\r\n");
    h.writeFile("EXITTRUK.ASC", "So long, driver.\r\n");
    TripState& t = g().trip;
    t.clockHours = 30;
    t.cargoType = 2;
    t.fuelGallons = 100;
    t.tripExpenses = 190;
    t.tireWear = 10;
    t.spareTires = 0;
    t.speedLimit = 65;
    t.hoursAwake = 6;
    t.hoursSlept = 7;
    t.hoursSinceTruckStop = 4;
    t.fatigueFactor = 1;
    t.weatherFactor = 1;
}

int StopTest::count(const std::string& needle) {
    int n = 0;
    for (std::size_t p = sent().find(needle); p != std::string::npos; p = sent().find(needle, p + 1)) ++n;
    return n;
}

void StopTest::press(const std::string& keys) {
    for (char c : keys) h.key(std::string(1, c), 1);
}

void StopTest::pinVisitDraws(const std::function<bool(RandomSource&)>& wanted) {
    FakeClock& clock = h.platform.fakeClock();
    for (int i = 0; i < (1 << 16); ++i) {
        const double t = 36000 + i / 32.0;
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
