#pragma once
#include <cstdint>

namespace tarm {

// The game's one random source: a 24-bit linear congruential generator that starts
// from the same state at every program start, so a run is repeatable until the first
// reseed.
class RandomSource {
public:
    static constexpr uint32_t startState = 327680;

    // Advances the generator; a new number in [0, 1).
    float drawRandom();
    // The current number again, without advancing.
    float lastRandom() const;
    // Mixes the time of day (seconds since midnight) into bits 8..23 of the state.
    void reseedRandom(double secondsSinceMidnight);

    uint32_t state() const { return s_; }
    void setState(uint32_t s) { s_ = s & 0xFFFFFFu; }
    // Sets the state so that lastRandom returns x (x in [0, 1), a multiple of 2^-24).
    void setLast(double x);

private:
    uint32_t s_ = startState;
};

}  // namespace tarm
