/*
 * Searches for a clock time and generator state whose reseed gives the draws a test wants. It
 * tries each whole second of one day with all 256 low bytes, keeps the first match and throws if
 * there is none.
 */
#include "event_harness.h"

#include <stdexcept>

namespace tarm::test {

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

}  // namespace tarm::test
