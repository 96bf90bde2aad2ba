#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarm {

// The width every line the sysop's commands print keeps to.
inline constexpr std::size_t sysopLineWidth = 80;

// The words of `text` as lines of at most `width` columns, each ending in LF: the first
// starts with `first`, the others with `next`. A word longer than a line (a path) has a
// line of its own.
std::string wrapped(std::string_view text, std::string_view first, std::string_view next,
                    std::size_t width = sysopLineWidth);

}  // namespace tarm
