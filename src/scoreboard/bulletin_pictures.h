#pragma once
#include <array>
#include <string>

#include "scoreboard/scoreboard_state.h"

namespace tarm {

// The words on the trailer's title and heading rows. The board's own are the defaults;
// the league's bulletins draw the same truck with theirs. Widths: title texts 15 and at
// most 21, the plain heading at most 19, the colour one at most 17, the right heading
// at most 18 characters.
struct BulletinWords {
    std::string titleLeft = "Tarmacade's Top", titleRight = "Ten Drivers Log";
    std::string plainHeading = "# 1 Super Driver", colourHeading = "Super Trucker", profitHeading = "Trip Profits";
};

// The bytes of the plain picture (SCORBORD.ASC): the truck, its trailer the board
// drawn from slots 1 to 10.
std::string plainBulletin(const ScoreboardState& board, const BulletinWords& words = {});

// One place of the colour screen: the name (20 characters) and the rest of its line
// (date and profit, 20 characters for a line of the usual width).
struct ColourEntry {
    std::string name;
    std::string rest;
};
using ColourEntries = std::array<ColourEntry, ScoreboardState::boardSlots>;

// The bytes of the colour screen (SCORBORD.SCR) for places 1 to 10.
std::string colourBulletin(const ColourEntries& places, const BulletinWords& words = {});

}  // namespace tarm
