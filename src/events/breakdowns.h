#pragma once
#include "common/game.h"

namespace tarm {

// The tank ran dry during the hour; milesPerGallon is the mileage the hour was driven at.
void runOutOfFuel(Game& g, float milesPerGallon);
// The emergency barrel of fuel, with the hours it costs.
void callRoadService(Game& g);
// What the reefer burns while an orange load stands, in gallons an hour.
inline constexpr float reeferGallonsPerHour = 7;

// An orange load warms up while the reefer has no fuel.
void warmOranges(Game& g);
void blowTire(Game& g);

}  // namespace tarm
