/*
 * Ties the console, the caller's line, the offered screen and the end request together for the
 * game. openChannel() picks a socket or COM port from the request and settles its character set
 * before returning it. idle() and sleepWatching() then do the waiting: each acts on an end
 * request, serves the watchers and draws the screen around a wait on the gathered handles. An end
 * request leaves as a thrown ProgramEnd, after the console has been restored.
 */
#include "platform/windows/windows_platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/errors.h"
#include "platform/windows/serial_line.h"
#include "platform/windows/socket_line.h"

namespace tarm::windows {
namespace {

// Waits are bounded by their own deadlines; the cap only guards against a clock that
// jumps. The status line changes once a minute, so waking more often is waste.
constexpr double longestIdle = 60.0;

// Goes through 32 bits unsigned so that a negative int isn't sign-extended: -2 becomes 0xFFFFFFFE,
// also where pointers have 64 bits.
std::uintptr_t handleNumber(int fd) { return static_cast<std::uintptr_t>(static_cast<uint32_t>(fd)); }

// A COM port by its device path, or the port the door names ("COM2:").
std::unique_ptr<WindowsLine> comPort(const LineRequest& r, const std::string& name) {
    // A name that gives no device path is refused before any port is opened.
    std::optional<std::string> path = comDevicePath(name);
    if (!path) throw GameError{err::deviceUnavailable, name + " is not a COM port"};
    auto line = std::make_unique<SerialLine>(*path, r.baudRate, r.flowControl);
    line->settleCharset(r.charset);
    return line;
}

}  // namespace

WindowsPlatform::WindowsPlatform() {
    console_.watchedThrough(screen_.get());
    WSADATA data{};
    // Remembered because WSACleanup may only be paired with a startup that succeeded.
    winsock_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    // From here on, a sleep on the clock keeps watching for an end request and a hang-up.
    clock_.sleeper = [this](double seconds) { sleepWatching(seconds); };
}

WindowsPlatform::~WindowsPlatform() {
    // The console holds a bare pointer to the offer and restore() still draws a frame, so the
    // pointer is cleared before the offer is destroyed. The line is closed before WSACleanup, as
    // its socket needs Winsock.
    console_.watchedThrough(nullptr);
    screen_.reset();
    if (channel_) channel_->close();
    channel_.reset();
    console_.restore();
    if (winsock_) ::WSACleanup();
}

CallerChannel& WindowsPlatform::openChannel(const LineRequest& r) {
    auto onEnd = [this] { endIfAsked(); };
    if (const auto* handle = std::get_if<LineRequest::InheritedHandle>(&r.line)) {
        if (handle->expected == LineRequest::Handle::connectedSocket || handle->expected == LineRequest::Handle::any) {
            SOCKET own = ownCopyOfSocket(handleNumber(handle->fd));
            // Full telnet wins: the quiet form is passed on only when telnet itself is off.
            auto line = std::make_unique<SocketLine>(own, SocketLine::Options{r.telnet, !r.telnet && r.quietTelnet},
                                                     end_.event(), onEnd);
            line->settleCharset(r.charset);
            // Stored only once its character set is settled; if that throws, the local owner
            // destroys the line and channel_ stays as it was.
            channel_ = std::move(line);
            return *channel_;
        }
        // Comm type 1: the BBS's port, opened here by the name the drop file gives.
        channel_ = comPort(r, r.portName);
        owner_ = ConsoleOwner::sysop;
        return *channel_;
    }
    if (std::holds_alternative<LineRequest::StandardIo>(r.line)) {
        // No Windows BBS runs a caller on a door's standard input/output: a port with
        // no line of its own set is the COM port itself.
        channel_ = comPort(r, r.portName);
        owner_ = ConsoleOwner::sysop;
        return *channel_;
    }
    if (const auto* serial = std::get_if<LineRequest::SerialDevice>(&r.line)) {
        channel_ = comPort(r, serial->path);
        owner_ = ConsoleOwner::sysop;
        return *channel_;
    }
    if (const auto* tcp = std::get_if<LineRequest::TcpConnection>(&r.line)) {
        SOCKET s = connectTo(tcp->hostPort, end_.event());
        // An end request can cut the connection attempt short, so it is acted on here, before a
        // line is built on the result.
        endIfAsked();
        auto line = std::make_unique<SocketLine>(s, SocketLine::Options{r.telnet, false}, end_.event(), onEnd);
        line->settleCharset(r.charset);
        channel_ = std::move(line);
        return *channel_;
    }
    throw GameError{err::deviceUnavailable, "no line for " + r.portName};
}

void WindowsPlatform::endIfAsked() {
    if (std::optional<ProgramEnd> ending = end_.pending()) {
        // Restored before the throw, so that whatever handles the ending finds the console in its
        // earlier modes.
        console_.restore();
        throw *ending;
    }
}

std::vector<HANDLE> WindowsPlatform::waitHandles(bool withKeys, bool withLine) const {
    // The end event goes first because the wait reports the lowest signalled index, so an end
    // request wins over keys or bytes that arrive together with it.
    std::vector<HANDLE> handles{end_.event()};
    if (withKeys)
        if (HANDLE keys = console_.keyEvent()) handles.push_back(keys);
    if (withLine && channel_)
        if (HANDLE line = channel_->waitHandle()) handles.push_back(line);
    if (screen_) screen_->addWaitHandles(handles);
    return handles;
}

double WindowsPlatform::pipeWait() const {
    // A negative limit means none and becomes infinity, which drops out of the callers' std::min;
    // 250 ms becomes 0.25.
    const int ms = screen_ ? screen_->waitLimitMs() : -1;
    return ms < 0 ? std::numeric_limits<double>::infinity() : ms / 1000.0;
}

void WindowsPlatform::idle(double maxSeconds) {
    endIfAsked();
    serveScreen();
    console_.present();
    // Checked before blocking, since a key from a watcher doesn't set the key thread's event.
    if (console_.keyReady()) return;
    // The shortest limit wins: a request for 300 s is cut to 60, a pipe limit of 250 ms makes it
    // 0.25, and a sequence wait of 40 ms makes it 0.04. NaN counts as 0, a mere poll.
    double wait = std::clamp(std::isnan(maxSeconds) ? 0.0 : maxSeconds, 0.0, longestIdle);
    wait = std::min(wait, pipeWait());
    if (int ms = channel_ ? channel_->sequenceWaitMs() : -1; ms >= 0) wait = std::min(wait, ms / 1000.0);
    std::vector<HANDLE> handles = waitHandles(true, true);
    waitForAny(handles.data(), static_cast<unsigned>(handles.size()), wait);
    // Repeated after the wait, so that whatever ended it is dealt with before the caller goes on.
    endIfAsked();
    serveScreen();
    console_.present();
}

void WindowsPlatform::sleepWatching(double seconds) {
    // The deadline is fixed once, so being woken doesn't lengthen the pause: 2 s interrupted after
    // 0.5 waits 1.5 more. Negative and NaN times end after one round.
    const double until = monotonicSeconds() + (seconds > 0 ? seconds : 0);
    // Only a hang-up ends a pause early; bytes typed meanwhile stay unread.
    bool watchLine = channel_ != nullptr;
    for (;;) {
        endIfAsked();
        serveScreen();
        console_.present();
        double left = until - monotonicSeconds();
        if (left <= 0) return;
        // Key events are left out because nothing here reads keys: a waiting one would keep its
        // event signalled and turn the pause into a spin.
        std::vector<HANDLE> handles = waitHandles(false, watchLine);
        HANDLE line = watchLine && channel_ ? channel_->waitHandle() : nullptr;
        int woke = waitForAny(handles.data(), static_cast<unsigned>(handles.size()), std::min(left, pipeWait()));
        // The carrier is asked about only when the line's own event woke the wait. After any other
        // wake the loop goes round and serves the end request or the pipe at its top.
        if (woke >= 0 && line && handles[static_cast<std::size_t>(woke)] == line && !channel_->carrier()) return;
    }
}

void WindowsPlatform::serveScreen() {
    if (screen_) screen_->serve(console_.screen());
}

std::vector<std::string> WindowsPlatform::environment() {
    std::vector<std::string> strings;
    wchar_t* block = ::GetEnvironmentStringsW();
    if (!block) return strings;
    // The block holds strings laid end to end, each with its own terminator, and an empty one
    // closes it; hence the step of length + 1.
    for (const wchar_t* e = block; *e; e += std::wcslen(e) + 1) {
        // The drive-letter entries ("=C:=C:\\") are the shell's own bookkeeping.
        if (*e == L'=') continue;
        strings.push_back(narrowed(e));
    }
    ::FreeEnvironmentStringsW(block);
    return strings;
}

void WindowsPlatform::tellWithoutScreen(const std::string& line) {
    std::string bytes = line + "\r\n";
    // WriteFile needs somewhere to put the count; neither it nor a failed write is looked at.
    DWORD n = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
}

bool WindowsPlatform::offerLocalScreen(const std::string& name) { return screen_->offer(name); }

int WindowsPlatform::processId() { return static_cast<int>(::GetCurrentProcessId()); }

std::string WindowsPlatform::nodeStatusText() const { return screen_->statusText(); }

}  // namespace tarm::windows
