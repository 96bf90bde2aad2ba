#include "sysop/command_line_run.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <set>
#include <type_traits>

#include "common/errors.h"
#include "common/game.h"
#include "door/drop_file_option.h"
#include "door/error_trap.h"
#include "door/screen_socket_name.h"
#include "door/start_up.h"
#include "sysop/door_folder.h"
#include "sysop/league_run.h"
#include "sysop/node_table.h"
#include "sysop/scores.h"
#include "sysop/sysop_command.h"
#include "sysop/usage_text.h"

namespace tarm {
namespace {

namespace fs = std::filesystem;

int usageError(const std::string& what) {
    std::fprintf(stderr, "tarmade: %s\nTry 'tarmade --help'.\n", what.c_str());
    return exitSetUpRefused;
}

// What the command runs with: the machine, where things are installed, and the folder
// it was asked to work in.
struct Context {
    Machine& machine;
    const Installation& installation;
    bool folderGiven;
};

// Beside an installed program, in the source tree of a build, or where the package puts it.
std::string guidePath(Context& c) {
    std::error_code ec;
    if (const auto program = c.machine.programPath()) {
        const fs::path installed = program->parent_path().parent_path() / c.installation.guideSubdir / "sysop-guide.md";
        if (fs::is_regular_file(installed, ec)) return installed.string();
    }
    if (fs::is_regular_file(c.installation.sourceGuide, ec)) return c.installation.sourceGuide.string();
    return DoorFolderPlan{}.guide;
}

// Where the pictures are: beside an installed program, or in the source tree of a build.
fs::path picturesFolder(Context& c) {
    std::error_code ec;
    if (const auto program = c.machine.programPath()) {
        const fs::path installed = program->parent_path().parent_path() / c.installation.picturesSubdir;
        if (fs::is_directory(installed, ec)) return installed;
    }
    return c.installation.sourcePictures;
}

bool gameSocketName(const std::string& name) { return nodeLabel(name).has_value(); }

// The games of this user playing in this folder, each headed by the label that names
// it, and the sockets left out.
NodeList playingGames(Context& c) {
    NodeList list = c.machine.liveNodes(gameSocketName);
    for (auto& game : list.nodes) game.fields.insert(game.fields.begin(), {"Node", *nodeLabel(game.socketName)});
    return list;
}

void tellSkipped(const NodeList& list) { std::fputs(skippedText(list.skipped).c_str(), stderr); }

// A sysop's tool beside the game: the game's file and board code on this machine, in
// the current folder (or the one the tool makes), its report on standard output.
int runTool(Context& c, const std::function<std::string(Game&)>& tool) {
    try {
        const std::unique_ptr<Platform> platform = c.machine.gamePlatform();
        Game g(*platform, "");
        std::fputs(tool(g).c_str(), stdout);
        return 0;
    } catch (const LeagueSetUpError& e) {
        std::fprintf(stderr, "tarmade: %s\n", e.reason.c_str());
        return exitSetUpRefused;
    } catch (const GameError& e) {
        std::fprintf(stderr, "tarmade: %s (%s)\n", std::string(errorDescription(e.number)).c_str(), e.detail.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarmade: %s\n", e.what());
    }
    return exitTrapped;
}

// A word for the shell as typed: quoted when it holds more than letters, digits and /._-.
std::string shellWord(const std::string& word) {
    if (!word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+#") ==
                             std::string::npos)
        return word;
    std::string quoted = "'";
    for (char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// A word inside the one command runas is given: in escaped quotes when it holds a
// blank or a character the command prompt reads.
std::string runasWord(const std::string& word) {
    if (word.find_first_of(" \t&|<>^()\"%") == std::string::npos && !word.empty()) return word;
    std::string quoted = "\\\"";
    for (char ch : word)
        if (ch != '"') quoted += ch;  // no file name holds one
    return quoted + "\\\"";
}

// No game of this user plays here: games of another user may, which only that user
// may list (the reason for each socket goes to standard error as before).
void tellOtherUsersGames(Context& c) {
    std::set<std::string> users;
    for (const SkippedNode& game : c.machine.answeringSockets(gameSocketName))
        if (!game.otherUser.empty()) users.insert(game.otherUser);
    if (users.empty()) return;
    const bool windows = c.machine.windowsFolder();
    const auto word = windows ? runasWord : shellWord;
    const auto program = c.machine.programPath();
    const std::string tool = program ? word(program->string()) : windows ? "tarmade.exe" : "tarmade";
    std::error_code ec;
    const std::string folder = c.folderGiven ? " -C " + word(fs::current_path(ec).string()) : "";
    std::printf("Games of another user play here; only that user can list them:\n");
    for (const std::string& user : users) {
        if (windows)
            std::printf("  runas /user:%s \"%s%s --nodes\"\n", user.c_str(), tool.c_str(), folder.c_str());
        else
            std::printf("  sudo -u %s %s%s --nodes\n", shellWord(user).c_str(), tool.c_str(), folder.c_str());
    }
}

int listNodes(Context& c) {
    NodeList list = playingGames(c);
    if (list.nodes.empty()) {
        std::printf("No node is playing in this folder.\n");
        tellOtherUsersGames(c);
    } else {
        std::fputs(nodeTable(list.nodes).c_str(), stdout);
    }
    std::fflush(stdout);
    tellSkipped(list);
    return 0;
}

int attach(Context& c, const AttachNode& a) {
    if (a.socket) return c.machine.attachToScreen(*a.socket);
    NodeList list = playingGames(c);
    auto& games = list.nodes;
    if (a.nodelessOnly) std::erase_if(games, [](const auto& game) { return !isNodelessLabel(game.fields.front().second); });
    if (games.size() == 1) return c.machine.attachToScreen(games.front().socketName);
    tellSkipped(list);
    if (games.empty()) {
        std::fprintf(stderr, "tarmade: %s\n",
                     a.nodelessOnly ? "no game without a node number is playing in this folder"
                                    : "no node is playing in this folder");
        return exitTrapped;
    }
    std::fprintf(stderr, "tarmade: %zu %s are playing; name one: tarmade --attach N\n%s", games.size(),
                 a.nodelessOnly ? "games without a node number" : "nodes", nodeTable(games).c_str());
    return exitSetUpRefused;
}

int initFolder(Context& c, const InitFolder& init) {
    DoorFolderPlan plan;
    plan.folder = fs::absolute(init.folder);
    plan.nodes = init.nodes;
    plan.pictures = picturesFolder(c);
    plan.guide = guidePath(c);
    if (!fs::is_directory(plan.pictures))
        return usageError("cannot find the pictures to copy (looked in " + plan.pictures.string() + ")");
    const auto program = c.machine.programPath();
    if (!program) return usageError("cannot tell where this program is");
    plan.program = *program;
    plan.windows = c.machine.windowsFolder();
    return runTool(c, [&](Game& g) { return makeDoorFolder(g, plan); });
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
int resetScoresCommand(Context& c, const ResetScores& reset) {
    // A game's screen socket accepts a connection as long as the game runs, and no
    // longer: a killed game's socket answers nobody. Whoever runs the game, it counts.
    const auto playing = c.machine.answeringSockets(gameSocketName);
    if (!playing.empty()) {
        for (const auto& game : playing) std::fprintf(stderr, "tarmade: %s: %s\n", game.socketName.c_str(), game.why.c_str());
        std::fprintf(stderr, "tarmade: the board is left as it is while a game is playing in this folder; reset it"
                             " when no game is playing (tarmade --nodes lists them).\n");
        return exitTrapped;
    }
    if (!reset.yes && c.machine.inputIsTerminal() &&
        !sysopSaysYes("Start the board of this folder again?\nThe old board is kept as a dated copy. (y/N) ")) {
        std::fprintf(stderr, "tarmade: the board is left as it is.\n");
        return exitTrapped;
    }
    return runTool(c, [](Game& g) { return resetScores(g); });
}

int showScores(Context& c) {
    if (const auto missing = noBoardHere()) {
        std::fprintf(stderr, "tarmade: %s\n", missing->c_str());
        return exitTrapped;
    }
    return runTool(c, [](Game& g) { return scoresText(g); });
}

int playGame(Context& c, const PlayGame& play, const std::optional<std::string>& dropFile) {
    std::unique_ptr<Platform> platform;
    try {
        platform = c.machine.gamePlatform();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarmade: cannot start: %s\n", e.what());
        return exitTrapped;
    }
    std::string failure;
    try {
        Game g(*platform, joinedCommandLine(play.switches));
        g.door.dropFileOption = dropFile;
        return runProgram(g, [&] { startUp(g); });
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (const GameError& e) {
        failure = "cannot start: " + e.detail;
    }
    platform.reset();  // the terminal given back before the line is written
    std::fprintf(stderr, "tarmade: %s\n", failure.c_str());
    return exitTrapped;
}

// A folder whose listing fails part way is told, never taken for one with no games.
int nodeCommand(const std::function<int()>& command) {
    try {
        return command();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "tarmade: cannot list the nodes: %s\n", e.what());
        return exitTrapped;
    }
}

// -C DIR: paths on the command line are the starter's (a BBS with a relative temporary
// folder), so they are made whole where the door was started before it enters DIR.
std::string enterFolder(CommandLine& line) {
    if (!line.folder) return {};
    std::error_code ec;
    if (line.dropFile && fs::path(*line.dropFile).is_relative()) line.dropFile = fs::absolute(*line.dropFile, ec).string();
    if (auto* init = std::get_if<InitFolder>(&line.command); init && fs::path(init->folder).is_relative())
        init->folder = fs::absolute(init->folder, ec).string();
    fs::current_path(*line.folder, ec);
    if (ec) return "cannot enter the door's folder " + *line.folder + ": " + ec.message();
    return {};
}

}  // namespace

int runCommandLine(Machine& machine, const Installation& installation, const std::vector<std::string>& args) {
    CommandLine line = parseSysopCommand(args);
    // A usage error found before the folder is known is told first; any other after it.
    if (const auto* error = std::get_if<UsageError>(&line.command); error && !line.folder) return usageError(error->text);
    if (const std::string problem = enterFolder(line); !problem.empty()) return usageError(problem);
    Context c{machine, installation, line.folder.has_value()};
    return std::visit(
        [&](const auto& command) -> int {
            using T = std::decay_t<decltype(command)>;
            if constexpr (std::is_same_v<T, PlayGame>) return playGame(c, command, line.dropFile);
            else if constexpr (std::is_same_v<T, UsageError>) return usageError(command.text);
            else if constexpr (std::is_same_v<T, ShowHelp>) {
                std::fputs(usageText, stdout);
                std::printf("The sysop's guide, with the set-up for each BBS:\n  %s\n", guidePath(c).c_str());
                return 0;
            } else if constexpr (std::is_same_v<T, ShowVersion>) {
                std::printf("tarmade %s\n", c.installation.version.c_str());
                return 0;
            } else if constexpr (std::is_same_v<T, InitFolder>) return initFolder(c, command);
            else if constexpr (std::is_same_v<T, ShowScores>) return showScores(c);
            else if constexpr (std::is_same_v<T, ShowLeagueScores>) return runTool(c, [](Game& g) { return leagueScoresText(g); });
            else if constexpr (std::is_same_v<T, RunLeague>) return runTool(c, [](Game& g) { return runLeague(g); });
            else if constexpr (std::is_same_v<T, MakeLeagueKey>)
                return runTool(c, [show = command.show](Game&) { return makeLeagueKey(show); });
            else if constexpr (std::is_same_v<T, ListLeagueBoards>) return runTool(c, [](Game& g) { return leagueBoardsText(g); });
            else if constexpr (std::is_same_v<T, ResetScores>) return resetScoresCommand(c, command);
            else if constexpr (std::is_same_v<T, ListNodes>) return nodeCommand([&] { return listNodes(c); });
            else if constexpr (std::is_same_v<T, AttachNode>) return nodeCommand([&] { return attach(c, command); });
        },
        line.command);
}

}  // namespace tarm
