#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// length characters from a 1-based position; whatever lies past the end reads as nothing.
std::string textAt(std::string_view s, std::size_t position, std::size_t length);

// Where a sysop who started the door wrongly is sent.
inline constexpr std::string_view helpHint = "Type tarmade --help for the switches and options.";

// "Bad command line, check game doc's!" and a line naming --help: a refusal.
[[noreturn]] void refuseCommandLine(Game& g);

}  // namespace tarm
