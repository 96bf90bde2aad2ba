// The game's quantities are single-precision floats, and a fine, a fuel bill or a clock
// reading must come out the same on every machine the door is built for. Each step of
// a sum of products rounds on its own: a compiler that fuses a multiply and an add
// (as GCC does on arm64 unless told not to) skips one rounding and moves results.
#include <gtest/gtest.h>

namespace tarm::test {
namespace {

// Shaped as the game's own sums are (a fine: per-mph times mph over, plus the base).
[[gnu::noipa]] float productPlus(float a, float b, float c) { return a * b + c; }
[[gnu::noipa]] float lessProduct(float c, float a, float b) { return c - a * b; }

TEST(FloatSteps, AProductRoundsBeforeItIsAdded) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 exactly, which rounds to 1 + 2^-11.
    const float a = 1.0f + 0x1p-12f;
    EXPECT_EQ(productPlus(a, a, -1.0f), 0x1p-11f);
    EXPECT_EQ(lessProduct(1.0f, a, a), -0x1p-11f);
}

}  // namespace
}  // namespace tarm::test
