#pragma once
#include "common/game.h"

namespace tarm {

// Plays the stop just reached and advances nextStop.
void passStop(Game& g);

// The events of the stops, by the whole part of the stop's code; each reads
// trip.eventCode.
void advanceTimeZone(Game& g);     // 1
void payToll(Game& g);             // 2
void enterRoadWork(Game& g);       // 3
void clockByRadar(Game& g);        // 4
void stopAtWeighStation(Game& g);  // 5
void waitOutRockSlide(Game& g);    // 6
void failReefer(Game& g);          // 7
// The reefer drank the tank dry while the truck stood at the rock slide.
void runOutOfGasWaiting(Game& g);

}  // namespace tarm
