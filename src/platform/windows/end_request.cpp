#include "platform/windows/end_request.h"

#include <atomic>

namespace tarm::windows {
namespace {

// The handler runs on a thread of the system's own: it only reaches these.
std::atomic<HANDLE> requestEvent{nullptr};
std::atomic<HANDLE> doneEvent{nullptr};
std::atomic<int> requestedStatus{0};
// A close gives the program 5 seconds (Windows' own limit): the game gets most of them.
constexpr DWORD closeHoldMs = 4000;

// The statuses the Linux door gives for the like signals: 128 + SIGINT, SIGHUP.
constexpr int breakStatus = 128 + 2;
constexpr int closeStatus = 128 + 1;

BOOL WINAPI onConsoleEvent(DWORD type) {
    HANDLE request = requestEvent.load();
    if (!request) return FALSE;
    switch (type) {
    case CTRL_C_EVENT:
        // Ctrl-C reaches the game as a key (processed input is off); one that still
        // arrives here is ignored, as a key it is the sysop's.
        return TRUE;
    case CTRL_BREAK_EVENT:
        requestedStatus.store(breakStatus);
        ::SetEvent(request);
        return TRUE;
    default:  // the window closed, the sysop logged off, the machine shuts down
        requestedStatus.store(closeStatus);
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

int EndRequest::pending() const { return ::WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0 ? requestedStatus.load() : 0; }

void EndRequest::ended() {
    if (done_.valid()) ::SetEvent(done_.get());
}

}  // namespace tarm::windows
