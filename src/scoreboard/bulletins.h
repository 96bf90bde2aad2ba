#pragma once
#include <string>

#include "common/game.h"

namespace tarm {

// Writes the plain pictures (SCORBORD.ASC and the configured copy) from scoreLines and
// the colour screens (SCORBORD.SCR and its copy) from TARMADE.DAT. The record step calls
// it with the board lock held; each file is replaced whole.
void writeBulletins(Game& g);

// Writes one colour screen at path from the lines of TARMADE.DAT.
void writeColourBulletin(Game& g, const std::string& path);

}  // namespace tarm
