/*
 * Rates the driver's fatigue and rolls the weather into the trip.
 */
#pragma once
#include "common/game.h"

namespace tarm {

void rateCondition(Game& g);
void rollWeather(Game& g);

}  // namespace tarm
