/*
 * Finds generator states that lead to wanted draws, either by running one step of a 24-bit linear
 * congruential generator backwards or by trying states in turn.
 */
#include "support/random_states.h"

#include <cmath>
#include <stdexcept>

namespace tarm::test {

namespace {

constexpr uint32_t multiplier = 16598013u, increment = 12820163u, mask = 0xFFFFFFu;

}  // namespace

uint32_t stateDrawing(double x) {
    // The inverse of the multiplier modulo 2^32 (Newton's step doubles the good bits).
    uint32_t inverse = multiplier;
    // An odd number is its own inverse modulo 8, so 3 bits are right at the start; the steps give
    // 6, 12, 24, 48 and so cover 32.
    for (int i = 0; i < 5; ++i) inverse *= 2u - multiplier * inverse;
    const auto wanted = static_cast<uint32_t>(std::floor(x * 16777216.0)) & mask;
    return ((wanted - increment) * inverse) & mask;
}

uint32_t findState(const std::function<bool(RandomSource&)>& wanted) {
    for (uint32_t s = 0; s <= mask; ++s) {
        RandomSource r;
        r.setState(s);
        if (wanted(r)) return s;
    }
    throw std::runtime_error("no generator state gives the wanted draws");
}

}  // namespace tarm::test
