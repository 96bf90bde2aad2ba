#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarm {

// The sysop's list of the games playing in a door folder, the same on every system:
// each game answers a status query with "label<TAB>value" lines.

struct NodeStatus {
    std::string socketName;
    std::vector<std::pair<std::string, std::string>> fields;
};

// A game left out of the list, and why.
struct SkippedNode {
    std::string socketName;
    std::string why;
};

struct NodeList {
    std::vector<NodeStatus> nodes;
    std::vector<SkippedNode> skipped;
};

// The fields of a status answer, control characters removed: whatever a game says,
// nothing of it moves the sysop's cursor or rings.
std::vector<std::pair<std::string, std::string>> parseNodeStatus(const std::string& text);

// The table's widest row.
inline constexpr std::size_t nodeTableWidth = 80;
// One heading row and one row per node, columns as wide as their widest entry, within
// nodeTableWidth: while it is wider, the widest column is cut (its cut entries end in
// '~').
std::string nodeTable(const std::vector<NodeStatus>& nodes);
// "skipped NAME: why" lines for the sysop.
std::string skippedText(const std::vector<SkippedNode>& skipped);

}  // namespace tarm
