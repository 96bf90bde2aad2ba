// The program on Linux: the real platform, one Game, and the exit status.
//
// Exit status:
//   0  a game was played to its end, or the caller was turned away for lack of time
//   1  a failure caught by the error trap (the error log says which)
//   2  the door refused to start: bad command line, no configuration file, a bad /GEN
//      speed, an invalid baud rate, a drop file it cannot read
//   128 + the signal's number when a signal ended the game (SIGINT, SIGTERM, SIGHUP,
//      SIGQUIT, SIGUSR1 and every other signal that would end a program: the wait or
//      pause that saw it gives the terminal back and ends the program like any other
//      ending), and 128 + SIGHUP when the terminal itself went away.
// The terminal is given back on every one of these paths, and even after a crash.
//
// Nothing is drawn and no key is read until start-up knows the caller's line: a BBS that
// gives the caller standard input/output never sees the local screen there.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "door/drop_file_option.h"
#include "door/error_trap.h"
#include "door/screen_socket_name.h"
#include "door/start_up.h"
#include "platform/posix/attach_client.h"
#include "platform/posix/posix_platform.h"

#ifndef TARMADE_VERSION
#define TARMADE_VERSION "unknown"
#endif

namespace {

const char usage[] =
    "Usage: tarmade SWITCHES        play one trip for one caller (started by the BBS)\n"
    "       tarmade --attach [N]    watch node N's local screen, N as --nodes shows it\n"
    "                               (0: the game without a node number; no N: the one playing)\n"
    "       tarmade --nodes         list the nodes playing in this folder\n"
    "       tarmade --help | --version\n"
    "\n"
    "The game's switches (DOS style, read as one line, in any case):\n"
    "  /LOCAL             the sysop plays at this terminal; /LOCAL/C in colour\n"
    "  /GEN COMn d [AN]   a caller on port n (1 or 2) at speed code d (0, 2-9); AN: colour\n"
    "  NODE n             node n's files (TARMADn.CFG, TARMADn.ERR), for several nodes\n"
    "  --drop-file PATH   the drop file to read, in place of line 4 of the configuration\n"
    "  The game needs TARMADE.CFG (TARMADn.CFG for node n) in the current folder.\n"
    "\n"
    "Watching a node (run in the door's folder, as the door's user or root):\n"
    "  The sysop's keys act as at the node: F1 status/help line, F9 chat, ESC ends the\n"
    "  game. Ctrl-] or Ctrl-C leaves and the game goes on.\n";

int usageError(const std::string& what) {
    std::fprintf(stderr, "tarmade: %s\nTry 'tarmade --help'.\n", what.c_str());
    return 2;
}

using Arguments = std::vector<std::string>;

// The games playing in this folder, each headed by the label that names it.
std::vector<tarm::posix::NodeStatus> playingGames() {
    auto games = tarm::posix::liveNodes([](const std::string& name) { return tarm::nodeLabel(name).has_value(); });
    for (auto& game : games) game.fields.insert(game.fields.begin(), {"Node", *tarm::nodeLabel(game.socketName)});
    return games;
}

int attach(const Arguments& args) {
    if (args.size() > 2) return usageError("--attach takes one node number at most");
    const bool nodeless = args.size() == 2 && tarm::namesEveryNodelessGame(args[1]);
    if (args.size() == 2 && !nodeless) {
        auto socket = tarm::labelSocket(args[1]);
        if (!socket) return usageError("not a node number: " + args[1] + " (tarmade --nodes shows them)");
        return tarm::posix::attachToScreen(*socket);
    }
    auto games = playingGames();
    if (nodeless)
        std::erase_if(games, [](const auto& game) { return !tarm::isNodelessLabel(game.fields.front().second); });
    if (games.size() == 1) return tarm::posix::attachToScreen(games.front().socketName);
    if (games.empty()) {
        std::fprintf(stderr, "tarmade: %s\n",
                     nodeless ? "no game without a node number is playing in this folder"
                              : "no node is playing in this folder");
        return 1;
    }
    std::fprintf(stderr, "tarmade: %zu %s are playing; name one: tarmade --attach N\n%s", games.size(),
                 nodeless ? "games without a node number" : "nodes", tarm::posix::nodeTable(games).c_str());
    return 2;
}

// The sysop's Unix-style options, taken before anything reads the game's command
// line; nothing when the arguments are the game's.
std::optional<int> sysopOption(const Arguments& args) {
    if (args.empty() || args[0].compare(0, 2, "--") != 0) return std::nullopt;
    const std::string& option = args[0];
    if (option != "--attach" && args.size() > 1) return usageError(option + " takes no arguments");
    if (option == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (option == "--version") {
        std::printf("tarmade %s\n", TARMADE_VERSION);
        return 0;
    }
    if (option == "--attach") return attach(args);
    if (option == "--nodes") {
        auto games = playingGames();
        if (games.empty())
            std::printf("No node is playing in this folder.\n");
        else
            std::fputs(tarm::posix::nodeTable(games).c_str(), stdout);
        return 0;
    }
    return usageError("unknown option " + option);
}

}  // namespace

int main(int argc, char** argv) {
    // Read before the game's switch search, which never sees the drop file's path.
    const tarm::GameArguments args = tarm::takeDropFileOption(Arguments(argv + 1, argv + argc));
    if (!args.problem.empty()) return usageError(args.problem);
    if (args.dropFile && !args.rest.empty() && args.rest[0].compare(0, 2, "--") == 0)
        return usageError("--drop-file goes with a game's switches, not with " + args.rest[0]);
    if (auto status = sysopOption(args.rest)) return *status;
    try {
        tarm::posix::PosixPlatform platform;
        try {
            tarm::Game g(platform, tarm::joinedCommandLine(args.rest));
            g.door.dropFileOption = args.dropFile;
            return tarm::runProgram(g, [&] { tarm::startUp(g); });
        } catch (const std::exception& e) {
            platform.restoreTerminal();
            std::fprintf(stderr, "tarmade: %s\n", e.what());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarmade: cannot start: %s\n", e.what());
        return 1;
    } catch (const tarm::GameError& e) {
        std::fprintf(stderr, "tarmade: cannot start: %s\n", e.detail.c_str());
        return 1;
    }
}
