#pragma once
#include <cstdint>

namespace tarm {

// What the truck stop keeps between visits.
struct TruckStopState {
};

}  // namespace tarm
