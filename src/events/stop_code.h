#pragma once
#include "common/game.h"
#include "common/numbers.h"

namespace tarm {

// A stop's code: the whole part picks the event, the fraction is its parameter.
inline float eventKind(const Game& g) { return wholePart(g.trip.eventCode); }
inline float eventFraction(const Game& g) { return g.trip.eventCode - wholePart(g.trip.eventCode); }

}  // namespace tarm
