#pragma once
#include <string>
#include <string_view>

#include "common/errors.h"
#include "common/game.h"

namespace tarm {

// The error log line for a failure: date, time, error number and place code.
std::string errorLogLine(Game& g, const GameError& e);

// The hint of a place: the drop file or port it was working on, or empty.
std::string placeHint(Game& g, int code);

// What the log keeps: the log line, the place's hint and the system's reason, so a
// sysop can tell what failed.
std::string errorLogEntry(Game& g, const GameError& e);

// Raised when the error log itself cannot be written. The trap does not trap it again:
// the program just ends.
struct ErrorLogFailed {
    GameError cause;
};

// Appends a line to the node's error log; raises ErrorLogFailed when it cannot.
void appendErrorLog(Game& g, std::string_view logText);

// Appends the failure's log entry.
void writeErrorLog(Game& g, const GameError& e);

}  // namespace tarm
