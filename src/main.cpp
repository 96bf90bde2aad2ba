// The program on Linux: the real platform, one Game, and the exit status.
//
// Exit status:
//   0  a game was played to its end, the caller hung up (a dropped line, a closed
//      terminal or the BBS's SIGHUP alike), or the caller was turned away for lack of time
//   1  a failure caught by the error trap (the error log says which)
//   2  the door refused to start: bad command line, no configuration file, a bad /GEN
//      speed, an invalid baud rate, a drop file it cannot read, a folder it cannot write
//   128 + the signal's number when any other signal ended the game (SIGINT, SIGTERM,
//      SIGQUIT, SIGUSR1 and every other signal that would end a program: the wait or
//      pause that saw it gives the terminal back and ends the program like any other
//      ending).
// The terminal is given back on every one of these paths, and even after a crash.
//
// Nothing is drawn and no key is read until start-up knows the caller's line: a BBS that
// gives the caller standard input/output never sees the local screen there.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "door/drop_file_option.h"
#include "common/errors.h"
#include "door/error_trap.h"
#include "door/screen_socket_name.h"
#include "door/start_up.h"
#include "platform/posix/attach_client.h"
#include "platform/posix/posix_platform.h"
#include "sysop/door_folder.h"
#include "sysop/league_run.h"
#include "sysop/scores.h"

#ifndef TARMADE_VERSION
#define TARMADE_VERSION "unknown"
#endif

namespace {

const char usage[] =
    "Usage: tarmade SWITCHES [--drop-file PATH]   play one trip for one caller (the BBS starts this)\n"
    "       tarmade --init DIR [--nodes N]        make a ready door folder in DIR\n"
    "       tarmade --scores                      print the top ten of this folder's board\n"
    "       tarmade --reset-scores [--yes]        keep a dated copy of the board, start an empty one\n"
    "       tarmade --league                      exchange the league's packets (LEAGUE.CFG)\n"
    "       tarmade --scores --league             print the top ten of the league\n"
    "       tarmade --league-key [--show]         make the league key pair; --show: print it\n"
    "       tarmade --league-boards               the league's boards as this board knows them\n"
    "       tarmade --nodes                       list the nodes playing in this folder\n"
    "       tarmade --attach [N]                  watch node N's local screen, N as --nodes shows it\n"
    "                                             (0-PID: a game without a node number, 0 while only one\n"
    "                                             such game plays; no N: the one playing)\n"
    "       tarmade --help | --version\n"
    "       tarmade -C DIR ...                    any of these for the door folder DIR\n"
    "\n"
    "The game's switches (DOS style, read as one line, in any case; the first of this order wins):\n"
    "  /LOCAL             the sysop plays at this terminal; /LOCAL/C in colour\n"
    "  /WC3               Wildcat! 3: USERINFO.DAT (the port from WCPORTID)\n"
    "  /WC                Wildcat!: CALLINFO.BBS\n"
    "  /RBBS, /QBBS       RBBS-PC, QuickBBS: DORINFO1.DEF\n"
    "  /GTP               GT Power's drop file; /2, /3 or /4 name its port\n"
    "  /GAP               DOOR.SYS (GAP and the many BBSes that write the 52-line DOOR.SYS)\n"
    "  /PHX               Phoenix's drop file\n"
    "  /PCB               PCBoard: PCBOARD.SYS\n"
    "  /WWIV              WWIV: CHAIN.TXT\n"
    "  /SPIT              Spitfire: SFDOORS.DAT\n"
    "  /DOOR32            DOOR32.SYS (most current BBSes)\n"
    "  /GEN COMn d [AN]   a caller on port n (1 or 2) at speed code d (0, 2-9); AN: colour\n"
    "  NODE n             node n's files (TARMADn.CFG, TARMADn.ERR), for several nodes\n"
    "  The drop-file switches read the drop file named on line 4 of TARMADE.CFG\n"
    "  (TARMADn.CFG for node n), which must be in the current folder for every switch.\n"
    "\n"
    "Options (read before the switch search, which never sees them):\n"
    "  --drop-file PATH   the drop file's path, overriding line 4 of the node's configuration file;\n"
    "                     anywhere on a game's command line (also --drop-file=PATH)\n"
    "  -C DIR             the door's folder (also --folder DIR, --folder=DIR), entered after the\n"
    "                     paths on the command line are taken from where the door was started;\n"
    "                     with a game or any option here (the run script passes its own folder)\n"
    "  --init DIR         the pictures, a run script, TARMADE.CFG (and with --nodes N, TARMAD1.CFG\n"
    "                     to TARMADN.CFG) and an empty board; keeps every file that is there\n"
    "  --scores           rank, name, date and profit of the ten best trips (TARMADE.DAT)\n"
    "  --reset-scores     the board as TARMADE-yyyymmdd-hhmmss.DAT, then an empty board and its\n"
    "                     bulletins (SCORBORD.ASC, SCORBORD.SCR, SCORBORD.HTM); asks first at a\n"
    "                     terminal (--yes: does not ask); refused while a game plays here\n"
    "  --league           take the packets of the inbound named in LEAGUE.CFG, write what must be\n"
    "                     sent, LEAGUE.DAT and the bulletins LEAGUE.ASC, .SCR, .HTM; prints packets\n"
    "                     taken, set aside (moved to bad/, a line each in the error log) and sent\n"
    "  --scores --league  rank, name, board, date and profit of the league's ten best trips\n"
    "  --league-key       makes the board's key pair: the private key in LEAGUE.KEY (the\n"
    "                     door's user's alone, never replaced), the public key printed for\n"
    "                     the hub's coordinator; --show prints the public key again\n"
    "  --league-boards    each board: number, name, key fingerprint, newest state, when it\n"
    "                     came, drivers\n"
    "  --nodes            each node playing here: node, player, speed, minutes, where, the\n"
    "                     caller's character set, time played, watcher\n"
    "  --attach [N]       the node's screen and its sysop keys: F1 status/help line, F9 chat,\n"
    "                     ESC ends the game; Ctrl-] or Ctrl-C leaves and the game goes on\n"
    "\n"
    "Environment:\n"
    "  TARMADE_COM1 .. TARMADE_COM4   the line for that port: unset or empty for standard I/O,\n"
    "                     telnet (standard I/O, the door speaks telnet), a device path such as\n"
    "                     /dev/ttyS0, or tcp:HOST:PORT (a connection the door makes)\n"
    "  TARMADE_CHARSET    cp437, utf-8 or auto: the caller's character set (unset: auto for a\n"
    "                     remote caller)\n"
    "  TARMADE_SHELL      the shell F5 starts at the node's own keyboard (unset: no shell)\n"
    "  WCPORTID           the port (1 to 4) for a Wildcat! 3 caller\n"
    "\n"
    "Files in the door's folder: TARMADE.CFG / TARMADn.CFG, TARMADE.DAT (the board),\n"
    "SCORBORD.ASC, .SCR and .HTM (bulletins), TARMADE.ERR / TARMADn.ERR (error log),\n"
    "TARMADE.LOG (one line per game), the pictures (*.SCR, *.ASC), and for a league\n"
    "LEAGUE.CFG, LEAGUE.KEY (the board's private key), LEAGUE.DAT and LEAGUE.ASC/.SCR/.HTM.\n"
    "Exit status: 0 a game (a hang-up, a caller turned away), 1 a trapped failure, 2 a\n"
    "refused set-up, 128+n another signal n. The manual page: man 6 tarmade.\n";

// Beside an installed program, in the source tree of a build, or where the package puts it.
std::string guidePath() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed =
            program.parent_path().parent_path() / TARMADE_GUIDE_SUBDIR / "sysop-guide.md";
        if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
    }
    if (std::filesystem::is_regular_file(TARMADE_SOURCE_GUIDE, ec)) return TARMADE_SOURCE_GUIDE;
    return tarm::DoorFolderPlan{}.guide;
}

int usageError(const std::string& what) {
    std::fprintf(stderr, "tarmade: %s\nTry 'tarmade --help'.\n", what.c_str());
    return 2;
}

using Arguments = std::vector<std::string>;

bool gameSocketName(const std::string& name) { return tarm::nodeLabel(name).has_value(); }

// The games of this user playing in this folder, each headed by the label that names
// it, and the sockets left out.
tarm::posix::NodeList playingGames() {
    auto list = tarm::posix::liveNodes(gameSocketName);
    for (auto& game : list.nodes) game.fields.insert(game.fields.begin(), {"Node", *tarm::nodeLabel(game.socketName)});
    return list;
}

void tellSkipped(const tarm::posix::NodeList& list) {
    std::fputs(tarm::posix::skippedText(list.skipped).c_str(), stderr);
}

int attach(const Arguments& args) {
    if (args.size() > 2) return usageError("--attach takes one node number at most");
    const bool nodeless = args.size() == 2 && tarm::namesEveryNodelessGame(args[1]);
    if (args.size() == 2 && !nodeless) {
        auto socket = tarm::labelSocket(args[1]);
        if (!socket) return usageError("not a node number: " + args[1] + " (tarmade --nodes shows them)");
        return tarm::posix::attachToScreen(*socket);
    }
    auto list = playingGames();
    auto& games = list.nodes;
    if (nodeless)
        std::erase_if(games, [](const auto& game) { return !tarm::isNodelessLabel(game.fields.front().second); });
    if (games.size() == 1) return tarm::posix::attachToScreen(games.front().socketName);
    tellSkipped(list);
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

// A sysop's tool beside the game: the game's file and board code on this machine, in
// the current folder (or the one the tool makes), its report on standard output.
int runTool(const std::function<std::string(tarm::Game&)>& tool) {
    try {
        tarm::posix::PosixPlatform platform;
        tarm::Game g(platform, "");
        std::fputs(tool(g).c_str(), stdout);
        return 0;
    } catch (const tarm::LeagueSetUpError& e) {
        std::fprintf(stderr, "tarmade: %s\n", e.reason.c_str());
        return 2;
    } catch (const tarm::GameError& e) {
        std::fprintf(stderr, "tarmade: %s (%s)\n", std::string(tarm::errorDescription(e.number)).c_str(),
                     e.detail.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarmade: %s\n", e.what());
    }
    return 1;
}

// Where the pictures are: beside an installed program, or in the source tree of a build.
std::filesystem::path picturesFolder() {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = program.parent_path().parent_path() / TARMADE_PICTURES_SUBDIR;
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return TARMADE_SOURCE_PICTURES;
}

int initFolder(const Arguments& args) {
    if (args.size() != 2 && args.size() != 4) return usageError("--init takes a folder and, at most, --nodes N");
    tarm::DoorFolderPlan plan;
    plan.folder = std::filesystem::absolute(args[1]);
    if (args.size() == 4) {
        const std::string& n = args[3];
        const bool number = !n.empty() && n.size() <= 2 && n.find_first_not_of("0123456789") == std::string::npos;
        if (args[2] != "--nodes" || !number || std::stoi(n) < 1)
            return usageError("--init DIR takes --nodes N with N from 1 to 99");
        plan.nodes = std::stoi(n);
    }
    plan.pictures = picturesFolder();
    plan.guide = guidePath();
    if (!std::filesystem::is_directory(plan.pictures))
        return usageError("cannot find the pictures to copy (looked in " + plan.pictures.string() + ")");
    std::error_code ec;
    plan.program = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return usageError("cannot tell where this program is: " + ec.message());
    return runTool([&](tarm::Game& g) { return tarm::makeDoorFolder(g, plan); });
}

// The answer to a yes/no question asked at the sysop's terminal.
bool sysopSaysYes(const std::string& question) {
    std::fprintf(stderr, "%s", question.c_str());
    std::fflush(stderr);
    char answer[64] = {};
    if (!std::fgets(answer, sizeof answer, stdin)) return false;
    return answer[0] == 'y' || answer[0] == 'Y';
}

// Starting the board again: never while a game plays here (it would record onto the new
// board, or its sysop would be surprised), and at a terminal only once asked.
int resetScoresCommand(const Arguments& args) {
    const bool yes = args.size() == 2 && args[1] == "--yes";
    if (args.size() > 2 || (args.size() == 2 && !yes)) return usageError("--reset-scores takes --yes at most");
    // A game's screen socket accepts a connection as long as the game runs, and no
    // longer: a killed game's socket answers nobody. Whoever runs the game, it counts.
    const auto playing = tarm::posix::answeringSockets(gameSocketName);
    if (!playing.empty()) {
        for (const auto& game : playing)
            std::fprintf(stderr, "tarmade: %s: %s\n", game.socketName.c_str(), game.why.c_str());
        std::fprintf(stderr, "tarmade: the board is left as it is while a game is playing in this folder; reset it"
                             " when no game is playing (tarmade --nodes lists them).\n");
        return 1;
    }
    if (!yes && ::isatty(STDIN_FILENO) &&
        !sysopSaysYes("Start the board of this folder again? The old board is kept as a dated copy. (y/N) ")) {
        std::fprintf(stderr, "tarmade: the board is left as it is.\n");
        return 1;
    }
    return runTool([](tarm::Game& g) { return tarm::resetScores(g); });
}

// The sysop's Unix-style options, taken before anything reads the game's command
// line; nothing when the arguments are the game's.
std::optional<int> sysopOption(const Arguments& args) {
    if (args.empty() || args[0].compare(0, 2, "--") != 0) return std::nullopt;
    const std::string& option = args[0];
    if (option == "--init") return initFolder(args);
    if (args.size() == 2 && ((option == "--scores" && args[1] == "--league") || (option == "--league" && args[1] == "--scores")))
        return runTool([](tarm::Game& g) { return tarm::leagueScoresText(g); });
    if (option == "--league" && args.size() == 1) return runTool([](tarm::Game& g) { return tarm::runLeague(g); });
    if (option == "--league-key" && (args.size() == 1 || (args.size() == 2 && args[1] == "--show"))) {
        const bool show = args.size() == 2;
        return runTool([show](tarm::Game&) { return tarm::makeLeagueKey(show); });
    }
    if (option == "--league-boards" && args.size() == 1)
        return runTool([](tarm::Game& g) { return tarm::leagueBoardsText(g); });
    if (option == "--reset-scores") return resetScoresCommand(args);
    if (option != "--attach" && args.size() > 1) return usageError(option + " takes no arguments");
    if (option == "--help") {
        std::fputs(usage, stdout);
        std::printf("The sysop's guide, with the set-up for each BBS: %s\n", guidePath().c_str());
        return 0;
    }
    if (option == "--version") {
        std::printf("tarmade %s\n", TARMADE_VERSION);
        return 0;
    }
    if (option == "--attach") return attach(args);
    if (option == "--scores") {
        if (const auto missing = tarm::noBoardHere()) {
            std::fprintf(stderr, "tarmade: %s\n", missing->c_str());
            return 1;
        }
        return runTool([](tarm::Game& g) { return tarm::scoresText(g); });
    }
    if (option == "--nodes") {
        auto list = playingGames();
        if (list.nodes.empty())
            std::printf("No node is playing in this folder.\n");
        else
            std::fputs(tarm::posix::nodeTable(list.nodes).c_str(), stdout);
        std::fflush(stdout);
        tellSkipped(list);
        return 0;
    }
    return usageError("unknown option " + option);
}

// -C DIR: paths on the command line are the starter's (a BBS with a relative temporary
// folder), so they are made whole where the door was started before it enters DIR.
std::string enterFolder(tarm::GameArguments& args) {
    if (!args.folder) return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    if (args.dropFile && fs::path(*args.dropFile).is_relative()) args.dropFile = fs::absolute(*args.dropFile, ec).string();
    if (args.rest.size() > 1 && args.rest[0] == "--init" && fs::path(args.rest[1]).is_relative())
        args.rest[1] = fs::absolute(args.rest[1], ec).string();
    fs::current_path(*args.folder, ec);
    if (ec) return "cannot enter the door's folder " + *args.folder + ": " + ec.message();
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // Read before the game's switch search, which never sees the drop file's path.
    tarm::GameArguments args = tarm::takeDropFileOption(Arguments(argv + 1, argv + argc));
    if (!args.problem.empty()) return usageError(args.problem);
    if (const std::string problem = enterFolder(args); !problem.empty()) return usageError(problem);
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
