#pragma once
#include "common/game.h"

namespace tarm {

// Where the truck-stop menu goes after a service: back to the menu, through the
// entry again (after a sysop chat or the lounge), or out to the highway.
enum class StopNext { menu, restart, leave };

StopNext buyTire(Game& g);
StopNext eatMeal(Game& g);
StopNext buyFuel(Game& g);
StopNext flirtWithWaitress(Game& g);
StopNext useRestRoom(Game& g);
StopNext sleepAtStop(Game& g);
// The on-ramp: the speed for the coming hour; a sysop chat sends the driver back in.
StopNext leaveTruckStop(Game& g);

// Both screens' cursor to row 15, column 1, where the services write.
void cursorToServiceRow(Game& g);
// DOS-console mode keeps its own row count; the local cursor alone goes to row 15.
void localCursorToServiceRow(Game& g);

}  // namespace tarm
