/*
 * Puts error numbers into words, turns the system's errno values into thrown GameErrors, and gives
 * the exit status for each way the program ends.
 */
#include "common/errors.h"

#include <cstring>

namespace tarm {

// The texts are literals, so the view stays valid. A number not listed gives "error" and never an
// empty text.
std::string_view errorDescription(int16_t number) {
    switch (number) {
    case err::illegalCall: return "illegal function call";
    case err::overflow: return "overflow";
    case err::outOfMemory: return "out of memory";
    case err::deviceTimeout: return "device timeout";
    case err::deviceFault: return "device fault";
    case err::outOfPaper: return "out of paper";
    case err::badFileNumber: return "bad file name or number";
    case err::fileNotFound: return "file not found";
    case err::badFileMode: return "bad file mode";
    case err::fileAlreadyOpen: return "file already open";
    case err::deviceIo: return "device I/O error";
    case err::diskFull: return "disk full";
    case err::pastEndOfFile: return "input past end of file";
    case err::badFileName: return "bad file name";
    case err::tooManyFiles: return "too many files";
    case err::deviceUnavailable: return "device unavailable";
    case err::commBufferOverflow: return "communication-buffer overflow";
    case err::permissionDenied: return "permission denied";
    case err::diskNotReady: return "disk not ready";
    case err::diskMedia: return "disk-media error";
    case err::pathAccess: return "path/file access error";
    case err::pathNotFound: return "path not found";
    default: return "error";
    }
}

void throwErrno(int e, const std::string& what) {
    // Works from the value passed in and not from errno, which a caller must therefore save before
    // another call can change it.
    throw GameError{errorNumberFor(e), what + ": " + std::strerror(e)};
}

int ProgramEnd::status() const {
    // There is no default case, so a compiler that checks switches can point out a newly added
    // Reason.
    switch (reason) {
        case Reason::playedToEnd:
        case Reason::hungUp:
        case Reason::sysopEnded: return exitGameOver;
        case Reason::setUpRefused: return exitSetUpRefused;
        case Reason::trapped: return exitTrapped;
        // Follows the shell's convention for a process ended by a signal: SIGTERM, 15, gives 143.
        case Reason::signalled: return 128 + signal;
    }
    // Reached only by a value outside the enum, which counts as a failure.
    return exitTrapped;
}

}  // namespace tarm
