/*
 * Offers the game's screen on a local named pipe to tools of the same user or of an administrator.
 * Building a ScreenPipe probes the name, starts listening and writes the marker last. On each wake
 * the owner calls beginPass and then serve until nothing moves: a connection passes the peer
 * check, waits as a knock for its hello, and is then answered with a status or handed to a
 * PipeWatcher, which owns the handle from there. Knocks and watchers share one activity event, so
 * a wake tells that something finished but not what, and each operation is asked for its own
 * result.
 */
#include "platform/windows/screen_pipe.h"

#include <sddl.h>

#include <algorithm>

#include "platform/windows/pipe_peer.h"
#include "platform/windows/screen_pipe_name.h"

namespace tarm::windows {
namespace {

// A tool that connects and never says what it wants is let go.
constexpr double helloWait = 5.0;
// Connections whose hello has not come yet. A burst of watchers fits; one more than
// that is told so, and no waiting one is ever put out for it.
constexpr std::size_t mostKnocks = 64;
constexpr DWORD pipeBuffer = 64 * 1024;

double nowSeconds() { return static_cast<double>(GetTickCount64()) / 1000.0; }

// Manual reset and unset at first: once set it stays so until ResetEvent, so an operation that
// ends before the wait begins still wakes it.
HANDLE newEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

// Waits until the operation has ended. Not by its event: the watchers share one, which
// another operation may have set.
void waitDone(HANDLE pipe, OVERLAPPED* ov) {
    // Errors other than ERROR_IO_INCOMPLETE end the loop too, as a cancelled operation has ended
    // as well.
    DWORD n = 0;
    while (!GetOverlappedResult(pipe, ov, &n, FALSE) && GetLastError() == ERROR_IO_INCOMPLETE) Sleep(1);
}

// Ends every operation still on its way, so no buffer is written after it is gone.
void cancelAndClose(HANDLE pipe, OVERLAPPED* a, bool aPending, OVERLAPPED* b = nullptr, bool bPending = false) {
    if (pipe == INVALID_HANDLE_VALUE) return;
    // CancelIoEx returns before the operations have ended, so each pending one is waited for while
    // the handle is still open.
    CancelIoEx(pipe, nullptr);
    if (aPending) waitDone(pipe, a);
    if (bPending) waitDone(pipe, b);
    CloseHandle(pipe);
}

// Bytes a connection is sent before it is closed: a status or a refusal, a few hundred
// bytes, which the pipe's buffer holds. A reader that takes none within a moment gets
// less.
void sendAndClose(HANDLE pipe, const std::string& bytes) {
    OVERLAPPED ov{};
    ov.hEvent = newEvent();
    DWORD n = 0;
    bool pending = false;
    if (!WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &ov)) {
        pending = GetLastError() == ERROR_IO_PENDING;
        // The reader has 200 ms to make room. After that pending is still true, and cancelAndClose
        // cancels the write and waits for its end, because ov lives on this stack.
        if (pending && WaitForSingleObject(ov.hEvent, 200) == WAIT_OBJECT_0) pending = !GetOverlappedResult(pipe, &ov, &n, FALSE);
    }
    // Closing, not disconnecting: the reader still gets what the buffer holds.
    cancelAndClose(pipe, &ov, pending);
    CloseHandle(ov.hEvent);
}

void refuse(HANDLE pipe, const std::string& why) { sendAndClose(pipe, std::string(1, refusalMark) + why + "\n"); }

// The process number a marker holds, if it holds one.
std::optional<DWORD> markerProcess(const std::wstring& name) {
    HANDLE f = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    char text[32] = {};
    DWORD n = 0;
    const bool read = ReadFile(f, text, sizeof text - 1, &n, nullptr);
    CloseHandle(f);
    if (!read || n == 0) return std::nullopt;
    DWORD id = 0;
    // Reads digits up to the first other byte: "1234\r\n" gives 1234. Text that does not begin
    // with a digit gives 0, which counts as no number.
    for (DWORD i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) id = id * 10 + static_cast<DWORD>(text[i] - '0');
    return id == 0 ? std::nullopt : std::optional<DWORD>(id);
}

// Right for ASCII only: the bytes are widened one by one, with no code page.
std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The marker, written whole under a name of its own and renamed into place.
bool writeMarker(const std::string& name) {
    const std::wstring target = wide(name);
    const std::string id = std::to_string(GetCurrentProcessId());
    // For the marker "M" and process 1234 this is "M.1234.new", so two games writing the same
    // marker do not share a fresh file.
    const std::wstring fresh = target + L"." + wide(id) + L".new";
    HANDLE f = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const std::string text = id + "\r\n";
    DWORD n = 0;
    // Flushed before the rename, so the target name does not come to stand for a half-written
    // file. On failure the fresh file is deleted and an older marker stays as it was.
    const bool ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) && n == text.size() &&
                    FlushFileBuffers(f);
    CloseHandle(f);
    if (ok && MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(fresh.c_str());
    return false;
}

// Somebody serves the pipe: a connection is taken, or every instance is busy.
bool answers(const std::wstring& path) {
    // Connects at anonymous level, so whoever serves the name cannot act as this user through the
    // probe.
    HANDLE probe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return true;
    }
    // Access denied counts as an answer: the pipe exists, but its owner shuts this user out.
    return GetLastError() == ERROR_PIPE_BUSY || GetLastError() == ERROR_ACCESS_DENIED;
}

bool processRuns(DWORD id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // one we may not open still runs
    DWORD code = 0;
    // A process that has ended can still be opened while somebody holds a handle to it, so the
    // exit code decides.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace

// The pipe handle becomes the watcher's to close, while the event stays the ScreenPipe's. The
// first read starts at once, so that a key or a closed connection wakes the wait.
PipeWatcher::PipeWatcher(HANDLE pipe, TerminalSize size, HANDLE activity) : pipe_(pipe), size_(size) {
    readOv_.hEvent = activity;
    writeOv_.hEvent = activity;
    startRead();
}

PipeWatcher::~PipeWatcher() { cancelAndClose(pipe_, &readOv_, reading_, &writeOv_, writePending_); }

void PipeWatcher::startRead() {
    if (lost_ || reading_) return;
    // A read that succeeds at once is marked as reading too: pump fetches its result with
    // GetOverlappedResult, so both cases take one path.
    if (ReadFile(pipe_, readBuffer_, sizeof readBuffer_, nullptr, &readOv_) || GetLastError() == ERROR_IO_PENDING)
        reading_ = true;
    else
        lost_ = true;
}

void PipeWatcher::take(std::string_view bytes) {
    framing_.feed(bytes);
    while (auto m = framing_.next()) {
        if (m->kind == AttachMessage::Kind::keys) {
            decoder_.feedAt(m->keys, nowSeconds());
        } else if (m->rows > 0 && m->cols > 0) {
            // A size with a zero in it is ignored and the old one kept. A good one calls for a
            // full redraw, since what was sent before was laid out for the old size.
            size_ = TerminalSize{m->rows, m->cols};
            presenter_.redrawAll();
        }
    }
    // A tool that speaks something else is not one of ours: nothing more for it.
    if (framing_.broken()) lost_ = true;
}

// Takes in finished reads until one is still on its way, then looks at the write. A loss counts as
// movement as well as progress does.
bool PipeWatcher::pump() {
    bool moved = false;
    DWORD n = 0;
    while (reading_ && !lost_) {
        if (!GetOverlappedResult(pipe_, &readOv_, &n, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE) break;
            reading_ = false;
            lost_ = true;
        } else {
            reading_ = false;
            // The bytes must be taken before startRead, which gives readBuffer_ back to the system
            // to write into.
            take(std::string_view(readBuffer_, n));
            startRead();
        }
        moved = true;
    }
    if (writePending_ && !lost_) {
        if (GetOverlappedResult(pipe_, &writeOv_, &n, FALSE)) {
            writePending_ = false;
            moved = true;
        } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
            writePending_ = false;
            lost_ = true;
            moved = true;
        }
    }
    return moved;
}

bool PipeWatcher::keyReady() {
    // An escape sequence that was begun may count as a key once enough time has passed, so the
    // decoder is brought up to date before it is asked.
    decoder_.expire(nowSeconds());
    return !lost_ && decoder_.hasKey();
}

std::string PipeWatcher::takeKey() { return keyReady() ? decoder_.takeKey() : std::string(); }

int PipeWatcher::escapeWaitMs() const { return decoder_.waitMs(nowSeconds()); }

bool PipeWatcher::present(const ScreenModel& model) {
    // One write at a time: writing_ is the buffer of the write on its way and must not change
    // until pump has seen it end. A slow tool therefore misses the screens in between and next
    // gets the one that is current then.
    if (lost_ || writePending_) return false;
    writing_ = presenter_.next(model, size_);
    if (writing_.empty()) return false;
    if (WriteFile(pipe_, writing_.data(), static_cast<DWORD>(writing_.size()), nullptr, &writeOv_) ||
        GetLastError() == ERROR_IO_PENDING)
        writePending_ = true;
    else
        lost_ = true;
    return true;
}

// Goes through the current directory. A file is deleted when processOf gets a number above 0 from
// its name, that process no longer runs, and nobody answers on the pipe belonging to the name.
void removeOrphanMarkers(const std::function<std::optional<int>(const std::string&)>& processOf) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> orphans;
    do {
        std::string name;
        // A character outside ASCII becomes '?', which no Windows file name can hold, so the
        // changed name cannot hit another file.
        for (const wchar_t* c = found.cFileName; *c; ++c) name += *c < 128 ? static_cast<char>(*c) : '?';
        const std::optional<int> process = processOf(name);
        if (!process || *process <= 0 || processRuns(static_cast<DWORD>(*process))) continue;
        const auto path = screenPipePath(name);
        if (path && !answers(*path)) orphans.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Deleted after the search is closed, so the listing does not change while it is read.
    for (const std::string& name : orphans) DeleteFileW(wide(name).c_str());
}

// The marker comes last, so a tool that finds it finds a pipe already listening. An early return
// leaves whatever was created so far to the destructor.
ScreenPipe::ScreenPipe(std::string markerName) : marker_(std::move(markerName)) {
    const auto path = screenPipePath(marker_);
    self_ = ownUser();
    if (!path || self_.empty()) return;
    path_ = *path;
    if (answers(path_)) {
        outcome_ = Outcome::taken;
        return;
    }
    // Only this user and the administrators may open the pipe; the check of each
    // connection's process comes on top.
    const std::string sddl = "D:P(A;;GA;;;" + self_ + ")(A;;GA;;;BA)";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &security_, nullptr)) return;
    listenOv_.hEvent = newEvent();
    activity_ = newEvent();
    if (!listen(true)) return;
    if (!writeMarker(marker_)) {
        // The connect is pending only while connected_ is false; otherwise there is no operation
        // to wait for.
        cancelAndClose(listening_, &listenOv_, !connected_);
        listening_ = INVALID_HANDLE_VALUE;
        return;
    }
    outcome_ = Outcome::offered;
}

ScreenPipe::~ScreenPipe() {
    // The knocks go before activity_ is closed, because their reads signal that event.
    for (auto& k : knocks_) closeKnock(*k);
    if (outcome_ == Outcome::offered) {
        const std::wstring name = wide(marker_);
        // Another game may have put its own marker here since, so the file is deleted only if it
        // still holds this process's number. An unreadable marker compares unequal and stays.
        if (markerProcess(name) == GetCurrentProcessId()) DeleteFileW(name.c_str());
    }
    if (listening_ != INVALID_HANDLE_VALUE) cancelAndClose(listening_, &listenOv_, !connected_);
    if (listenOv_.hEvent) CloseHandle(listenOv_.hEvent);
    if (activity_) CloseHandle(activity_);
    if (security_) LocalFree(security_);
}

bool ScreenPipe::listen(bool first) {
    SECURITY_ATTRIBUTES sa{sizeof sa, security_, FALSE};
    // The first-instance flag makes creation fail when somebody took the name after the
    // constructor's probe. Later instances go without it, as earlier ones may still be open.
    DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    listening_ = CreateNamedPipeW(path_.c_str(), openMode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_REJECT_REMOTE_CLIENTS,
                                  PIPE_UNLIMITED_INSTANCES, pipeBuffer, pipeBuffer, 0, &sa);
    if (listening_ == INVALID_HANDLE_VALUE) return false;
    ResetEvent(listenOv_.hEvent);
    connected_ = false;
    if (!ConnectNamedPipe(listening_, &listenOv_)) {
        const DWORD e = GetLastError();
        // The client connected between the creation and this call. No operation is pending that
        // would set the event, so it is set by hand to wake the wait.
        if (e == ERROR_PIPE_CONNECTED) {
            connected_ = true;
            SetEvent(listenOv_.hEvent);
        } else if (e != ERROR_IO_PENDING) {
            CloseHandle(listening_);
            listening_ = INVALID_HANDLE_VALUE;
            return false;
        }
    }
    return true;
}

void ScreenPipe::addWaitHandles(std::vector<HANDLE>& handles) const {
    if (listening_ != INVALID_HANDLE_VALUE) handles.push_back(listenOv_.hEvent);
    if (outcome_ == Outcome::offered) handles.push_back(activity_);
}

void ScreenPipe::beginPass() {
    if (activity_) ResetEvent(activity_);
}

double ScreenPipe::secondsToNextLetGo() const {
    if (knocks_.empty()) return -1;
    // Knocks stand in order of arrival, so the front one runs out first. One that came at 100.0
    // has 2.0 seconds left at 103.0, and an overdue one gives 0.
    return std::max(0.0, knocks_.front()->since + helloWait - nowSeconds());
}

void ScreenPipe::closeKnock(Knock& k) {
    cancelAndClose(k.pipe, &k.ov, k.reading);
    // With the handle marked invalid, closing the knock again does nothing.
    k.pipe = INVALID_HANDLE_VALUE;
}

void ScreenPipe::takeConnection(std::vector<std::unique_ptr<PipeWatcher>>& watchers,
                                const std::function<std::string()>& status) {
    // Several may be waiting: each new instance takes the next at once.
    for (int taken = 0; taken < 64 && listening_ != INVALID_HANDLE_VALUE; ++taken) {
        DWORD n = 0;
        if (!connected_ && !GetOverlappedResult(listening_, &listenOv_, &n, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE) return;
            // A client that came and went before it was taken: the instance listens again.
            DisconnectNamedPipe(listening_);
            CloseHandle(listening_);
            listen(false);
            continue;
        }
        // The next instance is set up before this client is checked, so those behind it do not
        // wait for the check.
        HANDLE pipe = listening_;
        listening_ = INVALID_HANDLE_VALUE;
        listen(false);
        // A peer that may not watch is closed without a word, before anything it sent is read.
        if (!peerMayWatch(pipeClient(pipe), self_)) {
            CloseHandle(pipe);
            continue;
        }
        // Before a newcomer is turned away, the waiting knocks are looked at once more: a hello
        // that has come or a wait that has run out frees a place.
        if (knocks_.size() >= mostKnocks) {
            double now = nowSeconds();
            std::erase_if(knocks_, [&](auto& k) { return readHello(*k, watchers, status, now); });
        }
        if (knocks_.size() >= mostKnocks) {
            refuse(pipe, "tarmade: too many connections are waiting to say hello; try again in a moment");
            continue;
        }
        auto k = std::make_unique<Knock>();
        k->pipe = pipe;
        k->ov.hEvent = activity_;
        k->since = nowSeconds();
        knocks_.push_back(std::move(k));
        moved_ = true;
    }
}

// Takes one connection as far as it can go without waiting for its hello. True means it is
// finished, its pipe closed or handed on, and the caller erases the knock; false leaves it
// waiting.
bool ScreenPipe::readHello(Knock& k, std::vector<std::unique_ptr<PipeWatcher>>& watchers,
                           const std::function<std::string()>& status, double now) {
    for (;;) {
        if (k.reading) {
            DWORD n = 0;
            if (!GetOverlappedResult(k.pipe, &k.ov, &n, FALSE)) {
                if (GetLastError() != ERROR_IO_INCOMPLETE) {
                    k.reading = false;
                    closeKnock(k);
                    return true;
                }
                break;
            }
            k.reading = false;
            k.hello.append(k.buffer, n);
            moved_ = true;
        }
        if (!k.hello.empty()) {
            if (k.hello[0] == queryHello) {
                sendAndClose(k.pipe, status());
                // sendAndClose has closed the handle, so the knock must forget it.
                k.pipe = INVALID_HANDLE_VALUE;
                return true;
            }
            if (k.hello[0] != attachHello) {
                closeKnock(k);
                return true;
            }
            if (k.hello.size() == attachHelloSize) {
                const AttachMessage size = decodeAttachHello(k.hello);
                TerminalSize shown;
                // A size with a zero in it leaves the default of TerminalSize.
                if (size.rows > 0 && size.cols > 0) shown = TerminalSize{size.rows, size.cols};
                // No read is on its way at this point, so the knock can be erased, and the
                // watcher's first read begins just after the hello.
                watchers.push_back(std::make_unique<PipeWatcher>(k.pipe, shown, activity_));
                k.pipe = INVALID_HANDLE_VALUE;
                return true;
            }
        }
        // Never more than the hello: what follows belongs to the watcher.
        const std::size_t want = k.hello.empty() ? 1 : attachHelloSize - k.hello.size();
        // One byte is enough to tell a query from an attach. If attachHelloSize were 6, the reads
        // would ask for 1 byte, then 5, and after only 2 of those had come, for 3.
        if (!ReadFile(k.pipe, k.buffer, static_cast<DWORD>(want), nullptr, &k.ov) && GetLastError() != ERROR_IO_PENDING) {
            closeKnock(k);
            return true;
        }
        k.reading = true;
        moved_ = true;
    }
    // Reached only when the read is still on its way, so a hello that came but is looked at late
    // still counts.
    if (now - k.since >= helloWait) {
        CancelIoEx(k.pipe, nullptr);
        // The read has to end here, because refuse waits for its own write alone and the knock's
        // buffer goes once this returns.
        if (k.reading) waitDone(k.pipe, &k.ov);
        k.reading = false;
        refuse(k.pipe, "tarmade: no hello within 5 seconds; closed");
        k.pipe = INVALID_HANDLE_VALUE;
        return true;
    }
    return false;
}

std::vector<std::unique_ptr<PipeWatcher>> ScreenPipe::serve(const std::function<std::string()>& status) {
    std::vector<std::unique_ptr<PipeWatcher>> watchers;
    moved_ = false;
    if (outcome_ != Outcome::offered) return watchers;
    takeConnection(watchers, status);
    const double now = nowSeconds();
    // New knocks are read in the same pass. This also starts their first read; without it nothing
    // would set the event when their hello comes.
    std::erase_if(knocks_, [&](auto& k) { return readHello(*k, watchers, status, now); });
    return watchers;
}

}  // namespace tarm::windows
