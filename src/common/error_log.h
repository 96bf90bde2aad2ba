#pragma once
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/game.h"

namespace tarm {

// The error log line for a failure: date, time, error number and place code.
std::string errorLogLine(Game& g, const GameError& e);

// Raised when the error log itself cannot be written. The trap does not trap it again:
// the program just ends.
struct ErrorLogFailed {
    GameError cause;
};

// Appends a line to the node's error log; raises ErrorLogFailed when it cannot.
void appendErrorLog(Game& g, std::string_view logText);

// Appends the failure's log line.
void writeErrorLog(Game& g, const GameError& e);

}  // namespace tarm
