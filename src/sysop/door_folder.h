#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// What a new door folder is made from.
struct DoorFolderPlan {
    std::filesystem::path folder;    // made when missing
    int nodes = 0;                   // 0: one TARMADE.CFG; n: TARMAD1.CFG to TARMADn.CFG
    std::filesystem::path pictures;  // the screen files to copy (*.SCR, *.ASC)
    std::filesystem::path program;   // the door the run script starts
    std::string guide = "/usr/share/doc/tarmacade/sysop-guide.md";  // the guide with every BBS's set-up
    // Windows: a batch file for local play and DOORCMD.TXT, the command the BBS runs,
    // in place of the run script.
    bool windows = false;
};

// The configuration file a new node starts with: example values on the lines a sysop
// must edit, the others empty, and a reminder of every line's meaning after the 16th
// line, where nothing is read.
std::string exampleConfig(int node);

// The sentence of the example's reminder that says which lines are used (the guide's too).
inline constexpr std::string_view usedLinesText =
    "The door uses lines 1 to 9 and 12; lines 10, 11 and 13 on are not used.";

// The start script: changes to its own folder and starts the door with its arguments.
std::string runScript(const std::filesystem::path& program);

// Windows' local-play batch file: starts the door in the batch file's folder.
std::string runBatch(const std::filesystem::path& program);

// DOORCMD.TXT: the command a Windows BBS runs for the door in `folder` (the program
// itself with -C and the drop-file switch; a batch file would not pass the caller's
// socket on), CR LF lines.
std::string doorCommandText(const std::filesystem::path& program, const std::filesystem::path& folder, int nodes);

// Makes a ready door folder in plan.folder, which becomes the working directory: the
// pictures, the run script, a configuration file per node, and an empty board with its
// bulletins. A file that is there is never overwritten. Returns what was made and kept,
// and what to do next.
std::string makeDoorFolder(Game& g, const DoorFolderPlan& plan);

}  // namespace tarm
