#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace tarm {

// What the sysop's --nodes and --attach print of the games in a folder.

// The table's widest row.
inline constexpr std::size_t nodeTableWidth = 80;
// One heading row and one row per node, columns as wide as their widest entry, within
// nodeTableWidth: while it is wider, the widest column is cut (its cut entries end in
// '~').
std::string nodeTable(const std::vector<NodeStatus>& nodes);
// "skipped NAME: why" lines for the sysop.
std::string skippedText(const std::vector<SkippedNode>& skipped);

}  // namespace tarm
