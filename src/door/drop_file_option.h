#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarm {

// A game's arguments as the BBS gave them, with `--drop-file PATH` (or
// `--drop-file=PATH`) taken out wherever it stands. The path never reaches the switch
// search, so whatever it holds ("/GAP", "/PCB", "NODE") picks nothing.
struct GameArguments {
    std::vector<std::string> rest;        // every other argument, in order
    std::optional<std::string> dropFile;  // overrides line 4 of the configuration file
    std::string problem;                  // not empty: the arguments cannot be used
};

GameArguments takeDropFileOption(const std::vector<std::string>& args);

// The game's command line: the arguments joined by single blanks.
std::string joinedCommandLine(const std::vector<std::string>& args);

}  // namespace tarm
