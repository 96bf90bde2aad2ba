#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace tarm {

// A failing file, device or arithmetic operation, carrying the game's error number.
struct GameError {
    int16_t number;
    std::string detail;  // for developers only; never shown to the caller
};

// Error numbers the program can meet.
namespace err {
constexpr int16_t illegalCall = 5, overflow = 6, outOfMemory = 7, deviceTimeout = 24,
                  deviceFault = 25, outOfPaper = 27, badFileNumber = 52, fileNotFound = 53,
                  badFileMode = 54, fileAlreadyOpen = 55, deviceIo = 57, diskFull = 61,
                  pastEndOfFile = 62, badFileName = 64, tooManyFiles = 67,
                  deviceUnavailable = 68, commBufferOverflow = 69, permissionDenied = 70,
                  diskNotReady = 71, diskMedia = 72, pathAccess = 75, pathNotFound = 76;
}

// Maps an errno value to the game's error number (each platform layer has its own:
// the system's numbers differ).
int16_t errorNumberFor(int errnoValue);

// What an error number means, in a few words ("disk full"), for messages to the player.
std::string_view errorDescription(int16_t number);

// Throws GameError for errnoValue; `what` goes into the detail text.
[[noreturn]] void throwErrno(int errnoValue, const std::string& what);

// The one way the program ends: thrown by endProgram, leaveGame and the error trap,
// caught only in main and the test harness.
struct ProgramEnd {
    int status;  // the exit status (terminal/leave_game.h)
};

}  // namespace tarm
