/*
 * Turns the program's arguments into one command value, with misuse returned as a UsageError
 * rather than thrown. The folder and drop file options are taken out first; what is left goes to
 * sysopCommand, where a leading "--" picks a sysop's command and anything else is a game's command
 * line. Options with arguments have their own parsers, tried before the shared check that refuses
 * arguments.
 */
#include "sysop/sysop_command.h"

#include "door/drop_file_option.h"
#include "door/screen_socket_name.h"

namespace tarm {
namespace {

using Arguments = std::vector<std::string>;

// Looks at the first argument alone: an empty command line or a first switch with one dash means a
// game.
bool isSysopOption(const Arguments& args) { return !args.empty() && args[0].compare(0, 2, "--") == 0; }

SysopCommand initCommand(const Arguments& args) {
    // The count includes the option itself: 2 is --init DIR, 4 is --init DIR --nodes N.
    if (args.size() != 2 && args.size() != 4) return UsageError{"--init takes a folder and, at most, --nodes N"};
    InitFolder init{.folder = args[1]};
    if (args.size() == 4) {
        const std::string& n = args[3];
        // At most two digits, checked before std::stoi, so it can neither throw nor overflow: "07"
        // gives 7, while "0" and "100" are refused.
        const bool number = !n.empty() && n.size() <= 2 && n.find_first_not_of("0123456789") == std::string::npos;
        if (args[2] != "--nodes" || !number || std::stoi(n) < 1)
            return UsageError{"--init DIR takes --nodes N with N from 1 to 99"};
        init.nodes = std::stoi(n);
    }
    return init;
}

SysopCommand resetCommand(const Arguments& args) {
    const bool yes = args.size() == 2 && args[1] == "--yes";
    if (args.size() > 2 || (args.size() == 2 && !yes)) return UsageError{"--reset-scores takes --yes at most"};
    return ResetScores{.yes = yes};
}

SysopCommand attachCommand(const Arguments& args) {
    if (args.size() > 2) return UsageError{"--attach takes one node number at most"};
    if (args.size() == 1) return AttachNode{};
    // Asked before labelSocket, because this label stands for a group of games and not for one
    // socket.
    if (namesEveryNodelessGame(args[1])) return AttachNode{.nodelessOnly = true};
    auto socket = labelSocket(args[1]);
    if (!socket) return UsageError{"not a node number: " + args[1] + " (tarmade --nodes shows them)"};
    return AttachNode{.socket = *socket};
}

bool isLeagueScores(const Arguments& args) {
    return args.size() == 2 &&
           ((args[0] == "--scores" && args[1] == "--league") || (args[0] == "--league" && args[1] == "--scores"));
}

SysopCommand sysopCommand(const Arguments& args) {
    if (!isSysopOption(args)) return PlayGame{args};
    const std::string& option = args[0];
    if (option == "--init") return initCommand(args);
    if (option == "--reset-scores") return resetCommand(args);
    if (option == "--attach") return attachCommand(args);
    // Must come before the check for extra arguments, which would refuse both orders of this pair.
    if (isLeagueScores(args)) return ShowLeagueScores{};
    if (option == "--league-key" && args.size() == 2 && args[1] == "--show") return MakeLeagueKey{.show = true};
    // From here on the option stands alone, so the tests below compare its name and nothing else.
    if (args.size() > 1) return UsageError{option + " takes no arguments"};
    if (option == "--league-key") return MakeLeagueKey{};
    if (option == "--league-boards") return ListLeagueBoards{};
    if (option == "--league") return RunLeague{};
    if (option == "--help") return ShowHelp{};
    if (option == "--version") return ShowVersion{};
    if (option == "--scores") return ShowScores{};
    if (option == "--nodes") return ListNodes{};
    return UsageError{"unknown option " + option};
}

}  // namespace

CommandLine parseSysopCommand(const Arguments& args) {
    // Taken out wherever they stand, before the switch search, which never sees them.
    GameArguments taken = takeDropFileOption(args);
    if (!taken.problem.empty()) return {.command = UsageError{taken.problem}};
    CommandLine line{.folder = taken.folder, .dropFile = taken.dropFile, .command = sysopCommand(taken.rest)};
    // Replaces whatever was parsed, even another usage error; rest[0] exists because isSysopOption
    // is false for an empty list.
    if (line.dropFile && isSysopOption(taken.rest))
        line.command = UsageError{"--drop-file goes with a game's switches, not with " + taken.rest[0]};
    return line;
}

}  // namespace tarm
