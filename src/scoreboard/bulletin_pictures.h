#pragma once
#include <array>
#include <string>

#include "scoreboard/scoreboard_state.h"

namespace tarm {

// The bytes of the plain picture (SCORBORD.ASC): the truck, its trailer the board
// drawn from slots 1 to 10.
std::string plainBulletin(const ScoreboardState& board);

// One place of the colour screen: the name (20 characters) and the rest of its line
// (date and profit, 20 characters for a line of the usual width).
struct ColourEntry {
    std::string name;
    std::string rest;
};
using ColourEntries = std::array<ColourEntry, ScoreboardState::boardSlots>;

// The bytes of the colour screen (SCORBORD.SCR) for places 1 to 10.
std::string colourBulletin(const ColourEntries& places);

}  // namespace tarm
