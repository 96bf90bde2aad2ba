#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tarm {

// The top ten in memory.
struct ScoreboardState {
};

}  // namespace tarm
