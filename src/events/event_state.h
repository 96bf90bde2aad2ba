#pragma once
#include <cstdint>

namespace tarm {

// What the road events keep between calls.
struct EventState {
    float offenseCount = 0;
};

}  // namespace tarm
