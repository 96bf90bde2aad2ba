#include "event_harness.h"

#include <stdexcept>

namespace tarm::test {

EventHarness::EventHarness() {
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

int EventHarness::sentCount(const std::string& needle) {
    const std::string& s = callerText();
    int n = 0;
    for (std::size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + needle.size())) ++n;
    return n;
}

void EventHarness::pinReseed(double delay, uint32_t highBits, const std::function<bool(RandomSource)>& wanted) {
    FakeClock& clock = platform.fakeClock();
    for (double start = clock.now; start < clock.now + 86400; start += 1) {
        for (uint32_t low = 0; low < 256; ++low) {
            RandomSource r;
            r.setState((highBits & ~0xFFu) | low);
            r.reseedRandom(start + delay);
            if (wanted(r)) {
                clock.now = start;
                g().random.setState((highBits & ~0xFFu) | low);
                return;
            }
        }
    }
    throw std::runtime_error("no clock time gives the wanted draws");
}

uint32_t findState(const std::function<bool(RandomSource)>& wanted) {
    for (uint32_t s = 0; s < (1u << 24); ++s) {
        RandomSource r;
        r.setState(s);
        if (wanted(r)) return s;
    }
    throw std::runtime_error("no generator state gives the wanted draws");
}

uint32_t stateBeforeDraw(float lo, float hi) {
    return findState([=](RandomSource r) {
        float x = r.drawRandom();
        return x >= lo && x < hi;
    });
}

}  // namespace tarm::test
