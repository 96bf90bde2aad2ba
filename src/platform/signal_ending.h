#pragma once
#include "common/errors.h"

namespace tarm {

// SIGHUP's number, the same on every system that has signals.
inline constexpr int hangUpSignal = 1;

// How an ending signal ends the program: SIGHUP is the caller hanging up (the BBS's way
// of saying so), any other is told by its number. No system calls: the numbers only.
ProgramEnd programEndFor(int signal);

}  // namespace tarm
