#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarm {

// A program's arguments as the BBS gave them, with `--drop-file PATH` (or
// `--drop-file=PATH`) and `-C DIR` (or `--folder DIR`, `--folder=DIR`) taken out wherever
// they stand. Neither reaches the switch search, so whatever a path holds ("/GAP",
// "/PCB", "NODE") picks nothing.
struct GameArguments {
    std::vector<std::string> rest;        // every other argument, in order
    std::optional<std::string> dropFile;  // overrides line 4 of the configuration file
    std::optional<std::string> folder;    // the door's folder, entered once paths are resolved
    std::string problem;                  // not empty: the arguments cannot be used
};

GameArguments takeDropFileOption(const std::vector<std::string>& args);

// The game's command line: the arguments joined by single blanks.
std::string joinedCommandLine(const std::vector<std::string>& args);

}  // namespace tarm
