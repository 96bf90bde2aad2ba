#pragma once

#include "common/errors.h"
#include "platform/signal_ending.h"

struct termios;

namespace tarm::posix {

// What the signal handlers have seen since the last look.
struct SignalEvents {
    bool resized = false;    // SIGWINCH
    bool continued = false;  // SIGCONT: the terminal may have been reset meanwhile
    int endSignal = 0;       // SIGINT, SIGTERM, SIGHUP or any other ending signal
};

// The self-pipe: the handlers only write the signal's number into it, and the waits
// poll its read end. SIGPIPE is ignored, so a write to a closed line fails as an error.
// One instance at a time; its destructor puts the previous handlers back.
class SignalPipe {
public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    int readFd() const { return fds_[0]; }
    // Reads what is waiting without blocking. An end signal, once seen, stays reported.
    SignalEvents take();

private:
    int fds_[2] = {-1, -1};
    int endSignal_ = 0;
};

// The terminal a crash handler gives back (raw mode on fd, `saved` its settings before);
// fd -1 when none is raw.
void setCrashRestore(int fd, const struct termios* saved);

// For a child about to exec: every signal back to its default disposition.
void resetSignalsForChild();

}  // namespace tarm::posix
