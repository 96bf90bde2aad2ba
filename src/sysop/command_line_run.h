#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace tarm {

// Where this build puts what --init copies and --help names, beside the installed
// program, and where they are in the source tree a build runs from.
struct Installation {
    std::string version;
    std::filesystem::path picturesSubdir;  // from the program's folder's parent
    std::filesystem::path sourcePictures;
    std::filesystem::path guideSubdir;     // from the program's folder's parent
    std::filesystem::path sourceGuide;
};

// The whole program after main has built its machine: reads the command line, enters
// the door's folder, and runs the game or the sysop's command. Returns the exit status
// (main.cpp's header lists them).
int runCommandLine(Machine& machine, const Installation& installation, const std::vector<std::string>& args);

}  // namespace tarm
