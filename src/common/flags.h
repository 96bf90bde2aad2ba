#pragma once

namespace tarm {

// Flags are numbers: TRUE is -1, FALSE is 0, and any non-zero value counts as set.
constexpr float TRUE_ = -1.0f;
constexpr float FALSE_ = 0.0f;

}  // namespace tarm
