#include "platform/windows/end_request.h"

#include <atomic>

namespace tarm::windows {
namespace {

// The handler runs on a thread of the system's own: it only reaches these.
std::atomic<HANDLE> requestEvent{nullptr};
std::atomic<HANDLE> doneEvent{nullptr};
enum Requested : int { none, interrupt, close };
std::atomic<int> requested{none};
// A close gives the program 5 seconds (Windows' own limit): the game gets most of them.
constexpr DWORD closeHoldMs = 4000;

// The signal number Linux gives the like interrupt, for the same exit status.
constexpr int interruptSignal = 2;

BOOL WINAPI onConsoleEvent(DWORD type) {
    HANDLE request = requestEvent.load();
    if (!request) return FALSE;
    switch (type) {
    case CTRL_C_EVENT:
        // Ctrl-C reaches the game as a key (processed input is off); one that still
        // arrives here is ignored, as a key it is the sysop's.
        return TRUE;
    case CTRL_BREAK_EVENT:
        requested.store(interrupt);
        ::SetEvent(request);
        return TRUE;
    default:  // the window closed, the sysop logged off, the machine shuts down
        requested.store(close);
        ::SetEvent(request);
        if (HANDLE done = doneEvent.load()) ::WaitForSingleObject(done, closeHoldMs);
        return TRUE;
    }
}

}  // namespace

EndRequest::EndRequest()
    : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    requestEvent.store(event_.get());
    doneEvent.store(done_.get());
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

EndRequest::~EndRequest() {
    ended();
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    requestEvent.store(nullptr);
    doneEvent.store(nullptr);
}

std::optional<ProgramEnd> EndRequest::pending() const {
    if (::WaitForSingleObject(event_.get(), 0) != WAIT_OBJECT_0) return std::nullopt;
    if (requested.load() == interrupt) return ProgramEnd{.reason = ProgramEnd::Reason::signalled, .signal = interruptSignal};
    return ProgramEnd{.reason = ProgramEnd::Reason::hungUp};
}

void EndRequest::ended() {
    if (done_.valid()) ::SetEvent(done_.get());
}

}  // namespace tarm::windows
