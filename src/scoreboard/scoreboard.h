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
// nodes may have recorded since start-up), ranks this trip's line, tells the player,
// and when the board changed replaces the file and writes the bulletins.
void recordScore(Game& g);

}  // namespace tarm
