#pragma once
#include "common/game.h"

namespace tarm {

// The mechanics lounge. It never goes back to the truck-stop menu: when it returns,
// the visit starts again at its entry.
void visitLounge(Game& g);

// Settle a coin toss at even money.
void winBet(Game& g);
void loseBet(Game& g);
// The purse, and the toss's two minutes on the lounge clock.
void showPocketMoney(Game& g);

}  // namespace tarm
