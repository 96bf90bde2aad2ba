#pragma once
#include <optional>

#include "common/errors.h"
#include "platform/windows/win32.h"

namespace tarm::windows {

// The console's Ctrl-Break, its close button and the end of the sysop's session: an
// event the one wait includes, so the game ends from its own thread, unwinding like
// any other ending. Windows ends the program when the handler returns from a close,
// so the handler holds it until the game has ended or a few seconds passed.
class EndRequest {
public:
    EndRequest();
    ~EndRequest();
    EndRequest(const EndRequest&) = delete;
    EndRequest& operator=(const EndRequest&) = delete;

    HANDLE event() const { return event_.get(); }
    // The ending asked for, if any: a close is a hang-up (as SIGHUP on Linux), a
    // Ctrl-Break an interrupt (as SIGINT).
    std::optional<ProgramEnd> pending() const;
    // The game has ended: a held close may go on.
    void ended();

private:
    OwnedHandle event_;
    OwnedHandle done_;
};

}  // namespace tarm::windows
