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
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "door/error_trap.h"
#include "door/start_up.h"
#include "platform/posix/attach_client.h"
#include "platform/posix/posix_platform.h"

#ifndef TARMADE_VERSION
#define TARMADE_VERSION "unknown"
#endif

namespace {

const char usage[] =
    "Usage: tarmade SWITCHES        play one trip for one caller (started by the BBS)\n"
    "       tarmade --attach [N]    watch node N's local screen (without N: the one node playing)\n"
    "       tarmade --nodes         list the nodes playing in this folder\n"
    "       tarmade --help | --version\n"
    "\n"
    "The game's switches (DOS style, read as one line, in any case):\n"
    "  /LOCAL             the sysop plays at this terminal; /LOCAL/C in colour\n"
    "  /GEN COMn d [AN]   a caller on port n (1 or 2) at speed code d (0, 2-9); AN: colour\n"
    "  NODE n             node n's files (TARMADn.CFG, TARMADn.ERR), for several nodes\n"
    "  The game needs TARMADE.CFG (TARMADn.CFG for node n) in the current folder.\n"
    "\n"
    "Watching a node (run in the door's folder, as the door's user or root):\n"
    "  The sysop's keys act as at the node: F1 status/help line, F9 chat, ESC ends the\n"
    "  game. Ctrl-] or Ctrl-C leaves and the game goes on.\n";

int usageError(const std::string& what) {
    std::fprintf(stderr, "tarmade: %s\nTry 'tarmade --help'.\n", what.c_str());
    return 2;
}

std::optional<int> nodeNumber(const char* text) {
    std::size_t n = std::strlen(text);
    if (n == 0 || n > 2 || std::strspn(text, "0123456789") != n) return std::nullopt;
    return std::stoi(text);
}

int attach(int argc, char** argv) {
    if (argc > 3) return usageError("--attach takes one node number at most");
    if (argc == 3) {
        auto node = nodeNumber(argv[2]);
        if (!node) return usageError(std::string("not a node number: ") + argv[2]);
        return tarm::posix::attachToScreen(tarm::screenSocketName(*node));
    }
    auto nodes = tarm::posix::liveNodes("TARMAD", ".SOK");
    if (nodes.size() == 1) return tarm::posix::attachToScreen(nodes.front().socketName);
    if (nodes.empty()) {
        std::fprintf(stderr, "tarmade: no node is playing in this folder\n");
        return 1;
    }
    std::fprintf(stderr, "tarmade: %zu nodes are playing; name one: tarmade --attach N\n%s", nodes.size(),
                 tarm::posix::nodeTable(nodes).c_str());
    return 2;
}

// The sysop's Unix-style options, taken before anything reads the game's command
// line; nothing when the arguments are the game's.
std::optional<int> sysopOption(int argc, char** argv) {
    if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0) return std::nullopt;
    std::string option = argv[1];
    if (option != "--attach" && argc > 2) return usageError(option + " takes no arguments");
    if (option == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (option == "--version") {
        std::printf("tarmade %s\n", TARMADE_VERSION);
        return 0;
    }
    if (option == "--attach") return attach(argc, argv);
    if (option == "--nodes") {
        auto nodes = tarm::posix::liveNodes("TARMAD", ".SOK");
        if (nodes.empty())
            std::printf("No node is playing in this folder.\n");
        else
            std::fputs(tarm::posix::nodeTable(nodes).c_str(), stdout);
        return 0;
    }
    return usageError("unknown option " + option);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = sysopOption(argc, argv)) return *status;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    try {
        tarm::posix::PosixPlatform platform;
        try {
            tarm::Game g(platform, commandLine);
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
