// Placeholder until this subsystem is built.
#include "trip/weather.h"
#include "terminal/leave_game.h"

namespace tarm {
void rateCondition(Game&) {}
void rollWeather(Game&) {}
}  // namespace tarm
