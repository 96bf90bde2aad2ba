/*
 * Keeps the state within 24 bits, which a float holds exactly, so dividing by 2^24 loses nothing
 * and stays below 1.
 */
#include "common/random.h"

#include <cmath>
#include <cstring>

namespace tarm {

namespace {
constexpr uint32_t mask24 = 0xFFFFFFu;
constexpr float scale = 16777216.0f;
}  // namespace

float RandomSource::drawRandom() {
    // The product can need 48 bits, hence the 64-bit step before masking.
    s_ = static_cast<uint32_t>((static_cast<uint64_t>(s_) * 16598013u + 12820163u) & mask24);
    return static_cast<float>(s_) / scale;
}

float RandomSource::lastRandom() const { return static_cast<float>(s_) / scale; }

void RandomSource::reseedRandom(double seconds) {
    uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    uint32_t hi = static_cast<uint32_t>(bits >> 48) & 0xFFFFu;
    uint32_t next = static_cast<uint32_t>(bits >> 32) & 0xFFFFu;
    // The low 8 bits survive a reseed.
    s_ = (s_ & 0xFFu) | ((hi ^ next) << 8);
}

void RandomSource::setLast(double x) {
    s_ = static_cast<uint32_t>(std::floor(x * 16777216.0)) & mask24;
}

}  // namespace tarm
