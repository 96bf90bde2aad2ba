#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarm {

// What the program's command line asks for: a game, or one of the sysop's commands,
// each with its arguments, or a usage error to print.

struct PlayGame {
    std::vector<std::string> switches;  // the game's command line, in order
};
struct ShowHelp {};
struct ShowVersion {};
struct InitFolder {
    std::string folder;  // as given: relative to where the door was started
    int nodes = 0;       // 0: one TARMADE.CFG
};
struct ShowScores {};
struct ShowLeagueScores {};
struct RunLeague {};
struct MakeLeagueKey {
    bool show = false;  // --show: print the public key of the LEAGUE.KEY there
};
struct ListLeagueBoards {};
struct ResetScores {
    bool yes = false;  // --yes: no question
};
struct ListNodes {};
struct AttachNode {
    std::optional<std::string> socket = {};  // the node named; nothing: the one game playing
    bool nodelessOnly = false;          // "0": among the games without a node number
};
struct UsageError {
    std::string text;  // one line, without "tarmade: "
};

using SysopCommand = std::variant<PlayGame, ShowHelp, ShowVersion, InitFolder, ShowScores, ShowLeagueScores, RunLeague,
                                  MakeLeagueKey, ListLeagueBoards, ResetScores, ListNodes, AttachNode, UsageError>;

struct CommandLine {
    // -C DIR: the door's folder, entered before the command runs (paths on the command
    // line are the starter's, made whole first).
    std::optional<std::string> folder = {};
    std::optional<std::string> dropFile = {};  // --drop-file PATH, for a game only
    SysopCommand command;
};

// The whole command line after the program's name. Reads no file and no setting: the
// same arguments always give the same answer.
CommandLine parseSysopCommand(const std::vector<std::string>& args);

}  // namespace tarm
