/*
 * Builds a new door folder and tells the sysop what to do with it. makeDoorFolder enters the
 * folder first and then works with bare file names, so the step that changes the working directory
 * must come before any write. The other functions only compose text: the start scripts, the
 * example configurations, the Windows command and the closing instructions. FolderReport gathers
 * what was written and what was left alone, and its text comes back with the next steps, which
 * read the folder's path from the working directory.
 */
#include "sysop/door_folder.h"

#include <algorithm>
#include <vector>

#include "common/files.h"
#include "league/league_config.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/score_lines.h"
#include "sysop/report_text.h"

namespace tarm {

namespace fs = std::filesystem;

namespace {

// Node 0 stands for no node number: 0 gives TARMADE.CFG, 1 gives TARMAD1.CFG, 12 gives
// TARMAD12.CFG.
std::string configName(int node) { return node == 0 ? "TARMADE.CFG" : "TARMAD" + std::to_string(node) + ".CFG"; }

bool isPicture(const fs::path& p) {
    std::string ext = p.extension().string();
    // toupper is undefined for negative values, so each character goes in as unsigned char; a name
    // with bytes above 127 would otherwise be a risk where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext == ".SCR" || ext == ".ASC";
}

// Writes a new file unless one of that name (in any case) is there.
class FolderReport {
public:
    void add(const std::string& name, const std::string& bytes, fs::perms mode = fs::perms::none) {
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // there and is kept.
        if (testFileExists(name) || fs::exists(fs::symlink_status(resolveFileName(name)))) {
            kept_.push_back(resolveFileName(name));
            return;
        }
        replaceFile(name, bytes);
        // The mode can only be set once the file exists, and it is added to the permissions the
        // file has rather than replacing them. The default, none, leaves them alone.
        if (mode != fs::perms::none) fs::permissions(name, mode, fs::perm_options::add);
        made_.push_back(name);
    }
    // For files written by other code, such as the board, which still belong in the report.
    void made(const std::string& name) { made_.push_back(name); }
    void kept(const std::string& name) { kept_.push_back(name); }
    // An empty list gives no line, so a first run into an empty folder says nothing of kept files.
    std::string text() const {
        std::string out;
        if (!made_.empty()) out += wrapped("Made: " + joined(made_), "", "  ");
        if (!kept_.empty()) out += wrapped("Kept as they were (not overwritten): " + joined(kept_), "", "  ");
        return out;
    }

private:
    static std::string joined(const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
        return out;
    }
    std::vector<std::string> made_, kept_;
};

// Both systems' start-up play a node past the folder's count the same way.
std::string nodePastCount(const DoorFolderPlan& plan) {
    // Without node files there is no count to go past.
    if (plan.nodes == 0) return "";
    // Both indents are five blanks, the width of "  1. ", so this reads as a further paragraph of
    // step 1.
    return wrapped("A node past " + std::to_string(plan.nodes) +
                       " (a BBS counting a node per connection) plays with TARMADE.CFG's settings when the BBS"
                       " passes its drop file (--drop-file).",
                   "     ", "     ");
}

std::string windowsNextSteps(const DoorFolderPlan& plan) {
    // This is the new door folder only because makeDoorFolder has already entered it.
    const std::string dir = fs::current_path().string();
    const std::string firstConfig = configName(plan.nodes == 0 ? 0 : 1);
    std::string out = "\nNext:\n";
    out += wrapped("Edit " + firstConfig + (plan.nodes > 1 ? " (and the other nodes' files)" : "") +
                       ": line 1 your BBS's name, lines 2 and 3 your name, line 4 the drop file your BBS writes"
                       " (or pass --drop-file PATH on the command line).",
                   "  1. ", "     ");
    out += nodePastCount(plan);
    // Left unwrapped so it can be copied whole. The /d lets cd change the drive too, and the
    // quotes keep a folder name with blanks together.
    out += "  2. Try it yourself:\n       cd /d \"" + dir + "\" && run.bat /LOCAL" + (plan.nodes > 0 ? " NODE 1" : "") + "\n";
    out += wrapped("Make the command in DOORCMD.TXT the door's command in your BBS: the program itself, never a"
                   " batch file (a door started from a batch file does not get the caller's socket).",
                   "  3. ", "     ");
    out += wrapped("The sysop's guide has the command line for each BBS, under \"Installing on Windows BBSes\":", "  ", "  ");
    out += "    " + plan.guide + "\n";
    return out;
}

std::string nextSteps(const DoorFolderPlan& plan) {
    // The rest of this function is the Linux text.
    if (plan.windows) return windowsNextSteps(plan);
    const std::string dir = fs::current_path().string();
    const std::string firstConfig = configName(plan.nodes == 0 ? 0 : 1);
    std::string out = "\nNext:\n";
    out += wrapped("Edit " + firstConfig + (plan.nodes > 1 ? " (and the other nodes' files)" : "") +
                       ": line 1 your BBS's name, lines 2 and 3 your name, line 4 the drop file your BBS writes"
                       " (or pass --drop-file PATH on the command line).",
                   "  1. ", "     ");
    out += nodePastCount(plan);
    // A command to copy stays on one line.
    out += "  2. Try it yourself:\n       cd " + dir + " && ./run /LOCAL" + (plan.nodes > 0 ? " NODE 1" : "") + "\n";
    out += wrapped("Make " + dir + "/run the door's command in your BBS, with its drop-file switch" +
                       (plan.nodes > 0 ? " and NODE n" : "") + ".",
                   "  3. ", "     ");
    out += wrapped("The sysop's guide has the switch and the command line for each BBS (WWIV 5 takes /WWIV, not"
                   " /DOOR32), under \"Installing on Linux BBSes\":",
                   "  ", "  ");
    out += "    " + plan.guide + "\n";
    return out;
}

}  // namespace

std::string exampleConfig(int node) {
    // Node 0 borrows node 1's path, so TARMADE.CFG and TARMAD1.CFG start out with the same
    // contents.
    const std::string n = std::to_string(node == 0 ? 1 : node);
    std::vector<std::string> lines = {
        "Your BBS Name",
        "Sam",
        "Sysop",
        "/home/bbs/node" + n + "/DOOR32.SYS",
        "N/A",
        "N/A",
        "", "", "", "", "", "", "", "", "", "",
        "Nothing from here on is used. Each line above is one setting, known by its place:",
        " 1 the BBS's name, shown as the caller leaves",
        " 2, 3 the sysop's first and last name, shown in a chat",
        " 4 the drop file the BBS writes for this node (--drop-file PATH overrides it)",
        " 5, 6 extra copies of the plain and the colour bulletin, or N/A for none",
        " 7 port mode: LOCKED and the speed at the start of the line (LOCKED 38400) keeps",
        "   the port at that speed with flow control; RTS/CTS anywhere: flow control alone",
        " 8 a log printer: a line containing LPT names it (LPT1)",
        " 9 BIOS (in capitals) draws the local screen through the console output;",
        "   NONE: no local screen beside a remote caller (a BBS that runs in a terminal)",
        " 12 HORN OFF silences the bell",
        std::string(usedLinesText),
    };
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

std::string runScript(const fs::path& program) {
    std::string quoted = "'";
    // Nothing is special to the shell inside single quotes except the quote itself, which must
    // close the string, stand escaped and open it again: it's becomes 'it'\''s'.
    for (char c : program.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    // exec puts the door in the shell's place, so the BBS gets the door's own exit status. "$@"
    // hands each argument on unsplit, even one with blanks.
    return "#!/bin/sh\n"
           "# Starts the door in its own folder, where it reads and writes its files; a path on\n"
           "# the command line (--drop-file) is taken from where the BBS started it.\n"
           "exec " + quoted + " -C \"$(dirname \"$0\")\" \"$@\"\n";
}

std::string runBatch(const fs::path& program) {
    // A % in a path would be read as a variable by the batch file.
    std::string path;
    // Doubling makes the batch file read one plain sign: C:\50%off is written as C:\50%%off.
    for (char c : program.string()) path += c == '%' ? std::string("%%") : std::string(1, c);
    // %~dp0 ends in a backslash, which right before the closing quote would be taken as escaping
    // it. The dot keeps them apart and names the same folder.
    return "@echo off\r\n"
           "rem Local play: starts the door in this folder, where it reads and writes its files.\r\n"
           "rem A BBS runs the program itself (DOORCMD.TXT): a door started from a batch file\r\n"
           "rem does not get the caller's socket.\r\n"
           "\"" + path + "\" -C \"%~dp0.\" %*\r\n";
}

std::string doorCommandText(const fs::path& program, const fs::path& folder, int nodes) {
    const std::string command = "\"" + program.string() + "\" -C \"" + folder.string() + "\" /DOOR32";
    std::string out = "The command your BBS runs for this door. Give it as the program itself, never\r\n"
                      "through a batch file: a door started from a batch file does not get the\r\n"
                      "caller's socket. Replace DROPFILE with your BBS's word for the node's DOOR32.SYS\r\n"
                      "(the sysop's guide gives it for each BBS, under \"Installing on Windows BBSes\").\r\n\r\n";
    if (nodes == 0) {
        out += "  " + command + " --drop-file DROPFILE\r\n";
    } else {
        // The n stays a letter for the sysop to replace; only the upper end of the range is filled
        // in.
        out += "Node n (1 to " + std::to_string(nodes) + ") adds NODE n, with NODE written as it is:\r\n\r\n";
        out += "  " + command + " NODE n --drop-file DROPFILE\r\n";
    }
    return out;
}

std::string makeDoorFolder(Game& g, const DoorFolderPlan& plan) {
    fs::create_directories(plan.folder);
    // From here relative paths start at the new folder, plan.pictures included, so the plan's
    // paths should be absolute.
    fs::current_path(plan.folder);
    FolderReport report;

    std::vector<fs::path> pictures;
    for (const auto& e : fs::directory_iterator(plan.pictures))
        if (e.is_regular_file() && isPicture(e.path())) pictures.push_back(e.path());
    // A directory is listed in no particular order; sorting gives the report the same order each
    // time.
    std::sort(pictures.begin(), pictures.end());
    for (const fs::path& p : pictures)
        report.add(p.filename().string(), readFileBounded(p.string(), 1024 * 1024));

    if (plan.windows) {
        report.add("run.bat", runBatch(plan.program));
        report.add("DOORCMD.TXT", doorCommandText(plan.program, plan.folder, plan.nodes));
    } else {
        report.add("run", runScript(plan.program), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    }
    // Games without a node number (a telnet door, the sysop's own) read TARMADE.CFG in a
    // folder of nodes too.
    report.add(configName(0), exampleConfig(0));
    // Node 0's file is already written, so this starts at 1: three nodes give four configuration
    // files, and a count of 0 adds none.
    for (int node = 1; node <= plan.nodes; ++node) report.add(configName(node), exampleConfig(node));
    // The league commands look for LEAGUE.CFG, so under this name the example has no effect until
    // the sysop makes a file of that name.
    report.add("LEAGUE.CFG.example", exampleLeagueConfig());

    // A board or bulletins already there belong to the sysop: none is replaced.
    const char* boardFiles[] = {"TARMADE.DAT", "SCORBORD.ASC", "SCORBORD.SCR", "SCORBORD.HTM"};
    // One of the four files is enough to hold back the whole board. The loop still runs to its
    // end, so the report names each one found.
    bool boardThere = false;
    for (const char* name : boardFiles)
        if (testFileExists(name)) {
            report.kept(resolveFileName(name));
            boardThere = true;
        }
    if (!boardThere) {
        // Held to the end of this block, so the lock covers all of makeBoard's work.
        FileLock lock(boardLockPath());
        makeBoard(g);
        report.made(std::string(boardFileName) + " (empty) with its bulletins");
    }
    return report.text() + nextSteps(plan);
}

}  // namespace tarm
