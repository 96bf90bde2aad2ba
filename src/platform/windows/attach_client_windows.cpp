#include "platform/windows/attach_client_windows.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/control_chars.h"
#include "platform/attach_protocol.h"
#include "platform/node_status.h"
#include "platform/windows/console_key_bytes.h"
#include "platform/windows/pipe_peer.h"
#include "platform/windows/screen_pipe_name.h"

namespace tarm::windows {
namespace {

// A cleared console, not the alternate screen: Wine's console shows that sequence as text.
const char enterScreen[] = "\x1b[0m\x1b[H\x1b[2J";
const char leaveScreen[] = "\x1b[0m\x1b[?25h\x1b[H\x1b[2J";
// The keys that leave the game's screen: Ctrl-] and Ctrl-C; never sent to the game.
constexpr char leaveKeys[] = "\x1d\x03";
// What a status answer may hold: a few hundred bytes are usual.
constexpr std::size_t mostStatusBytes = 64 * 1024;
// A game answers at its next wait, within a second or so; a stuck one is skipped.
constexpr DWORD statusWaitMs = 3000;

void say(const std::string& text) { std::fprintf(stderr, "tarmade: %s\n", text.c_str()); }

std::string notYours(const PipePeer& owner, const std::string& self) {
    const std::string who = owner.known ? userName(owner.user) : "a user this tool cannot see";
    return "its game runs as " + who + ", not as " + userName(self) +
           " (only a game of your own is listed or watched; run tarmade as that user)";
}

// The pipe, opened for overlapped use at identification level; INVALID_HANDLE_VALUE
// with the error when nobody serves it.
HANDLE connectTo(const std::wstring& path) {
    for (int tries = 0; tries < 2; ++tries) {
        HANDLE pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY) return pipe;
        if (!WaitNamedPipeW(path.c_str(), 2000)) break;
    }
    return INVALID_HANDLE_VALUE;
}

// One overlapped operation, waited for up to `ms`; the bytes it moved, or nothing when
// the pipe broke or the time passed (the operation is then cancelled).
std::optional<DWORD> finish(HANDLE pipe, OVERLAPPED& ov, BOOL started, DWORD ms) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return std::nullopt;
    DWORD n = 0;
    if (WaitForSingleObject(ov.hEvent, ms) != WAIT_OBJECT_0) {
        CancelIoEx(pipe, &ov);
        GetOverlappedResult(pipe, &ov, &n, TRUE);
        return std::nullopt;
    }
    if (!GetOverlappedResult(pipe, &ov, &n, FALSE)) return std::nullopt;
    return n;
}

bool writeAll(HANDLE pipe, std::string_view bytes) {
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool ok = true;
    while (ok && !bytes.empty()) {
        ResetEvent(ov.hEvent);
        const BOOL started = WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &ov);
        const auto n = finish(pipe, ov, started, 5000);
        ok = n && *n > 0;
        if (ok) bytes.remove_prefix(*n);
    }
    CloseHandle(ov.hEvent);
    return ok;
}

void writeConsole(HANDLE out, std::string_view bytes) {
    DWORD n = 0;
    while (!bytes.empty() && WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) && n > 0)
        bytes.remove_prefix(n);
}

std::pair<int, int> consoleSize(HANDLE out) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out, &info)) {
        const int rows = info.srWindow.Bottom - info.srWindow.Top + 1, cols = info.srWindow.Right - info.srWindow.Left + 1;
        if (rows > 0 && cols > 0) return {rows, cols};
    }
    return {25, 80};
}

// The sysop's keys, read on a thread of their own: a blocking read of the console gets
// every key where waiting on the console's handle does not (Wine). The thread may
// outlive the watching (it sits in its read until the program ends), so what it shares
// is held by both.
struct KeyBox {
    std::mutex lock;
    std::string keys;
    bool resized = false;
    bool ended = false;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
};

void readKeys(std::shared_ptr<KeyBox> box, HANDLE in) {
    const bool console = GetFileType(in) == FILE_TYPE_CHAR;
    for (;;) {
        std::string bytes;
        bool resized = false, ended = false;
        if (console) {
            INPUT_RECORD records[64];
            DWORD n = 0;
            if (!ReadConsoleInputW(in, records, 64, &n)) ended = true;
            for (DWORD i = 0; i < n; ++i) {
                if (records[i].EventType == KEY_EVENT) bytes += consoleKeyBytes(records[i].Event.KeyEvent);
                if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
            }
        } else {
            char buf[1024];
            DWORD n = 0;
            if (!ReadFile(in, buf, sizeof buf, &n, nullptr) || n == 0) ended = true;
            bytes.assign(buf, n);
        }
        if (bytes.empty() && !resized && !ended) continue;
        {
            std::lock_guard<std::mutex> hold(box->lock);
            box->keys += bytes;
            box->resized = box->resized || resized;
            box->ended = box->ended || ended;
        }
        SetEvent(box->event);
        if (ended) return;
    }
}

// The console as the sysop had it, given back on the way out.
class RawConsole {
public:
    RawConsole(HANDLE in, HANDLE out) : in_(in), out_(out) {
        inSaved_ = GetConsoleMode(in_, &inMode_);
        outSaved_ = GetConsoleMode(out_, &outMode_);
        outCp_ = GetConsoleOutputCP();
        // Ctrl-C comes as a key (it leaves), never as a signal that would end the tool.
        if (inSaved_) SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
        if (outSaved_)
            SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN);
        SetConsoleOutputCP(CP_UTF8);
        writeConsole(out_, enterScreen);
    }
    ~RawConsole() {
        writeConsole(out_, leaveScreen);
        if (inSaved_) SetConsoleMode(in_, inMode_);
        if (outSaved_) SetConsoleMode(out_, outMode_);
        if (outCp_) SetConsoleOutputCP(outCp_);
    }
    RawConsole(const RawConsole&) = delete;
    RawConsole& operator=(const RawConsole&) = delete;

private:
    HANDLE in_, out_;
    DWORD inMode_ = 0, outMode_ = 0;
    BOOL inSaved_ = FALSE, outSaved_ = FALSE;
    UINT outCp_ = 0;
};

// The console's own Ctrl-C, Ctrl-Break and close reach the tool as events, not keys
// (Wine's console sends Ctrl-C so whatever the input mode says): each leaves the
// game's screen like Ctrl-]. The handler has no argument to carry the event, hence one
// for the program.
HANDLE leaveEvent = nullptr;

BOOL WINAPI leaveOnBreak(DWORD) {
    if (leaveEvent) SetEvent(leaveEvent);
    return TRUE;
}

enum class Ending { detached, gameEnded, refused };

Ending watch(HANDLE pipe, HANDLE out, KeyBox& box, std::string& refusal) {
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char buf[16384];
    bool shown = false, reading = false;
    Ending ending = Ending::gameEnded;
    for (;;) {
        if (!reading) {
            ResetEvent(ov.hEvent);
            if (!ReadFile(pipe, buf, sizeof buf, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING) {
                ending = shown ? Ending::gameEnded : Ending::refused;
                break;
            }
            reading = true;
        }
        HANDLE all[3] = {ov.hEvent, box.event, leaveEvent};
        const DWORD woke = WaitForMultipleObjects(3, all, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            DWORD n = 0;
            reading = false;
            if (!GetOverlappedResult(pipe, &ov, &n, FALSE)) {
                ending = shown ? Ending::gameEnded : Ending::refused;
                break;
            }
            if (n > 0 && !shown && buf[0] == refusalMark) {
                refusal = refusalText(std::string_view(buf, n));
                ending = Ending::refused;
                break;
            }
            if (n > 0) shown = true;
            writeConsole(out, std::string_view(buf, n));
        } else if (woke == WAIT_OBJECT_0 + 1) {
            std::string keys;
            bool resized, ended;
            {
                std::lock_guard<std::mutex> hold(box.lock);
                keys.swap(box.keys);
                resized = box.resized;
                ended = box.ended;
                box.resized = false;
            }
            if (resized) {
                auto [rows, cols] = consoleSize(out);
                if (!writeAll(pipe, encodeSize(rows, cols))) break;
            }
            const std::size_t leave = keys.find_first_of(std::string_view(leaveKeys, 2));
            if (!writeAll(pipe, encodeKeys(std::string_view(keys).substr(0, leave)))) break;
            if (leave != std::string::npos || ended) {
                ending = Ending::detached;
                break;
            }
        } else {
            ending = Ending::detached;
            break;
        }
    }
    if (reading) {
        CancelIoEx(pipe, &ov);
        DWORD n = 0;
        GetOverlappedResult(pipe, &ov, &n, TRUE);
    }
    CloseHandle(ov.hEvent);
    return ending;
}

struct Reply {
    enum class Kind { nobody, status, foreign, refused } kind = Kind::nobody;
    std::string text;
    PipePeer peer;
};

Reply queryStatus(const std::wstring& path, const std::string& self) {
    Reply reply;
    HANDLE pipe = connectTo(path);
    if (pipe == INVALID_HANDLE_VALUE) return reply;
    reply.peer = pipeServer(pipe);
    if (!gameIsOurs(reply.peer, self)) {
        CloseHandle(pipe);
        reply.kind = Reply::Kind::foreign;
        return reply;
    }
    std::string text;
    if (writeAll(pipe, std::string(1, queryHello))) {
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        char buf[4096];
        while (text.size() < mostStatusBytes) {
            ResetEvent(ov.hEvent);
            const BOOL started = ReadFile(pipe, buf, sizeof buf, nullptr, &ov);
            const auto n = finish(pipe, ov, started, statusWaitMs);
            if (!n || *n == 0) break;
            text.append(buf, std::min<std::size_t>(*n, mostStatusBytes - text.size()));
        }
        CloseHandle(ov.hEvent);
    }
    CloseHandle(pipe);
    if (text.empty()) return reply;
    reply.kind = text[0] == refusalMark ? Reply::Kind::refused : Reply::Kind::status;
    reply.text = reply.kind == Reply::Kind::refused ? refusalText(text) : text;
    return reply;
}

// The marker names in the current folder that `ours` takes, in name order.
std::vector<std::string> markersHere(const std::function<bool(const std::string&)>& ours) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string name;
        bool ascii = true;
        for (const wchar_t* c = found.cFileName; *c; ++c) {
            ascii = ascii && *c < 128;
            name += static_cast<char>(*c & 0x7f);
        }
        if (ascii && ours(name)) names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int attachToScreen(const std::string& markerName) {
    const auto path = screenPipePath(markerName);
    HANDLE pipe = path ? connectTo(*path) : INVALID_HANDLE_VALUE;
    if (pipe == INVALID_HANDLE_VALUE) {
        say("no node is playing on " + stripControls(markerName));
        return 1;
    }
    const std::string self = ownUser();
    // Checked on the pipe itself, before one byte goes either way.
    if (const PipePeer peer = pipeServer(pipe); !gameIsOurs(peer, self)) {
        CloseHandle(pipe);
        say("not attached to " + markerName + ": " + notYours(peer, self));
        return 1;
    }
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    auto [rows, cols] = consoleSize(out);
    if (!writeAll(pipe, encodeAttachHello(rows, cols))) {
        CloseHandle(pipe);
        say("the node on " + markerName + " did not take the connection");
        return 1;
    }
    leaveEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(leaveOnBreak, TRUE);
    auto box = std::make_shared<KeyBox>();
    std::thread(readKeys, box, in).detach();
    Ending ending;
    std::string refusal;
    {
        RawConsole console(in, out);
        ending = watch(pipe, out, *box, refusal);
    }
    CloseHandle(pipe);
    SetConsoleCtrlHandler(leaveOnBreak, FALSE);
    switch (ending) {
        case Ending::detached: say("detached from " + markerName + "; the game goes on."); return 0;
        case Ending::gameEnded: say("the game on " + markerName + " has ended."); return 0;
        case Ending::refused: break;
    }
    if (!refusal.empty()) {
        say("the node on " + markerName + " did not take the connection: " + refusal);
        return 1;
    }
    say("the node on " + markerName + " showed nothing: it lets only its own user (and administrators) watch, or it has ended.");
    return 1;
}

NodeList liveNodes(const std::function<bool(const std::string&)>& ours) {
    NodeList list;
    const std::string self = ownUser();
    for (const std::string& name : markersHere(ours)) {
        const auto path = screenPipePath(name);
        if (!path) continue;
        Reply reply = queryStatus(*path, self);
        switch (reply.kind) {
            case Reply::Kind::nobody: break;
            case Reply::Kind::status: list.nodes.push_back({name, parseNodeStatus(reply.text)}); break;
            case Reply::Kind::foreign:
                list.skipped.push_back({name, notYours(reply.peer, self), reply.peer.known ? accountName(reply.peer.user) : ""});
                break;
            case Reply::Kind::refused: list.skipped.push_back({name, "the node did not answer: " + reply.text}); break;
        }
    }
    return list;
}

std::vector<SkippedNode> answeringSockets(const std::function<bool(const std::string&)>& ours) {
    std::vector<SkippedNode> playing;
    const std::string self = ownUser();
    for (const std::string& name : markersHere(ours)) {
        const auto path = screenPipePath(name);
        HANDLE pipe = path ? connectTo(*path) : INVALID_HANDLE_VALUE;
        if (pipe == INVALID_HANDLE_VALUE) continue;
        const PipePeer peer = pipeServer(pipe);
        CloseHandle(pipe);
        // Another account's game is that account's to list; one it cannot name, nobody's.
        const std::string other = peer.known && peer.user != self ? accountName(peer.user) : "";
        playing.push_back({name, "a game is playing there, run by " + (peer.known ? userName(peer.user) : "another user"), other});
    }
    return playing;
}

}  // namespace tarm::windows
