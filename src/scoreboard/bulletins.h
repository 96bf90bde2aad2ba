#pragma once
#include <string_view>

#include "common/game.h"

namespace tarm {

inline constexpr std::string_view plainBulletinName = "SCORBORD.ASC", colourBulletinName = "SCORBORD.SCR";

// Writes the plain pictures (SCORBORD.ASC and the configured copy) from scoreLines and
// the colour screens (SCORBORD.SCR and its copy, and the web page SCORBORD.HTM) from
// TARMADE.DAT as it stands. All are
// written before any is renamed into place, so they change together or not at all.
void writeBulletins(Game& g);

// The record step's save: the board file from scoreLines and every bulletin drawn from
// it, all written before any is renamed into place, so a full disk or a folder we may
// not write leaves the old board and bulletins whole. A failure is told to the player
// and on the local screen, then goes on to the error trap. Hold the board lock.
void writeBoardAndBulletins(Game& g);

// An empty board and its bulletins, replacing what is there: a new door folder's, or a
// board the sysop starts again. Hold the board lock.
void makeBoard(Game& g);

}  // namespace tarm
