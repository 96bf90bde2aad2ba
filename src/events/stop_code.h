#pragma once
#include <algorithm>

#include "common/game.h"
#include "common/numbers.h"

namespace tarm {

// A stop's code: the whole part picks the event, the fraction is its parameter.
inline float eventKind(const Game& g) { return wholePart(g.trip.eventCode); }
inline float eventFraction(const Game& g) { return g.trip.eventCode - wholePart(g.trip.eventCode); }

// The route arrays are indexed by whole numbers; the game state keeps reals. A value
// outside the table is held at its edge instead of reading past the arrays.
inline int routeSlot(const Game& g) {
    return std::clamp(static_cast<int>(g.trip.routeIndex), 0, RouteTable::routeCount - 1);
}
inline int stopSlot(float stop) { return std::clamp(static_cast<int>(stop), 0, RouteTable::maxStops); }

}  // namespace tarm
