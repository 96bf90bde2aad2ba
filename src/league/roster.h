#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "league/league_keys.h"

namespace tarm {

// One board of the league's roster: its number, its public key, the newest state number
// the hub holds of it (0: none yet) and its board's name as that state gives it.
struct RosterEntry {
    int board = 0;
    PublicKey key{};
    uint64_t newest = 0;
    std::string name;
    bool operator==(const RosterEntry&) const = default;
};

// "board B NEWEST KEY NAME" (the name left out while the hub has no state of it).
std::string rosterLine(const RosterEntry& entry);
// The rest of such a line after "board "; nothing when it is out of shape.
std::optional<RosterEntry> readRosterLine(std::string_view rest);

// The league's boards as ranges, "1-40,42,50-51": short for the usual league of boards
// numbered one after another, and at most a few dozen kilobytes for any set of 1-9999.
std::string boardRanges(const std::set<int>& boards);
// Ranges read back; nothing when out of shape, out of order, or outside 1-9999.
std::optional<std::set<int>> readBoardRanges(std::string_view text);

}  // namespace tarm
