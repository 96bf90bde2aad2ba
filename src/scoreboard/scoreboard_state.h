#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tarm {

// The top ten in memory.
struct ScoreboardState {
    static constexpr int boardSlots = 10, candidateSlot = 11;
    // Slots 1 to 11 (index 0 is unused): 1 to 10 the board, best first; 11 holds the
    // player's line until the sort decides whether it belongs on the board.
    std::array<std::string, 12> scoreLines{};
    // Slots that take part in the sort.
    int16_t scoreCount = 11;
    // Today as mm-dd-yy, the date of a line recorded in this run.
    std::string scoreDate;
};

}  // namespace tarm
