#pragma once
#include <cstddef>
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

// Longest error-log line: a value someone else supplied (an environment variable, a
// drop-file field, a path) is cut to fit.
inline constexpr std::size_t errorLogLineLimit = 1024;

// `text` as one line of at most `most` bytes: control characters (line breaks above
// all, which would start a line of their own) become '?', and a text cut short ends by
// saying so and how long it was.
std::string boundedLine(std::string_view text, std::size_t most);

// Appends a line to the node's error log, bounded to errorLogLineLimit; raises
// ErrorLogFailed when it cannot.
void appendErrorLog(Game& g, std::string_view logText);

// Appends a line that is no failure of the program (a refusal, a note for the sysop),
// dated as the failures are.
void appendDatedErrorLog(Game& g, std::string_view text);

// Appends the failure's log entry.
void writeErrorLog(Game& g, const GameError& e);

}  // namespace tarm
