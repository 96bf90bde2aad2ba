#pragma once
#include <string>

namespace tarm {

// Gives the file `existing` a second name, `added`, without copying it: false, with
// nothing changed, when that cannot be (the name taken, another file system, a file
// system without links), so the caller writes a copy instead.
bool addFileName(const std::string& existing, const std::string& added);

}  // namespace tarm
