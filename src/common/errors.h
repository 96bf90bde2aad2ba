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

// Exit statuses, so a BBS or a script can tell a broken set-up from a game.
constexpr int exitGameOver = 0;      // a game played, a hang-up, or a caller turned away for lack of time
constexpr int exitTrapped = 1;       // a failure the error trap caught
constexpr int exitSetUpRefused = 2;  // the door refused to start: command line, configuration, port

// The one way the program ends: thrown by endProgram, leaveGame, the error trap and the
// platform's waits, caught only in main and the test harness.
struct ProgramEnd {
    enum class Reason {
        playedToEnd,   // the game's own ending, a quit or a caller turned away
        hungUp,        // the caller's line or the sysop's terminal went, however it was told
        sysopEnded,    // the sysop's ESC
        setUpRefused,  // the door would not start
        trapped,       // a failure the error trap caught
        signalled,     // any other ending signal
    };
    Reason reason = Reason::playedToEnd;
    int signal = 0;  // signalled: the signal's number

    // Many endings share a status; the reason tells them apart.
    int status() const;
};

}  // namespace tarm
