#pragma once
#include <cstdint>
#include <functional>

#include "common/random.h"

namespace tarm::test {

// Pinning the random numbers a test meets, through the real generator.

// The generator state whose next drawRandom returns x (x a multiple of 2^-24; a
// value between two multiples gives the lower one).
uint32_t stateDrawing(double x);

// The first generator state, counting from 0, for which `wanted` holds; `wanted` gets
// a generator set to that state to draw from. Throws when no state will do.
uint32_t findState(const std::function<bool(RandomSource&)>& wanted);

}  // namespace tarm::test
