#pragma once
#include "common/game.h"

namespace tarm {

// Empties the board, reads TARMADE.DAT into it (a missing file is an empty board),
// builds scoreDate, makes playerName 20 characters and puts the player's placeholder
// into slot 11.
void loadScoreboard(Game& g);

// Stable sort of slots 1 to scoreCount, largest value first.
void sortScoreboard(Game& g);

// The record step for tripProfit: under the board lock it re-reads the file (other
// nodes may have recorded since start-up), ranks this trip's line and, when the board
// changed, replaces the file and writes the bulletins; then it tells the player. When
// another node keeps the lock for 30 seconds the score is not recorded: the player is
// told so and the error log gets a line.
void recordScore(Game& g);

}  // namespace tarm
