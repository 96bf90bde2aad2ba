/*
 * Answers the program's questions about the Windows machine it runs on: where its own file is,
 * whether input is a console, and what its arguments were. Node listing and attaching are passed
 * on to free functions of the same names.
 */
#include "platform/windows/windows_machine.h"

#include "platform/windows/win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/windows/attach_client_windows.h"
#include "platform/windows/windows_platform.h"

namespace tarm::windows {

std::unique_ptr<Platform> WindowsMachine::gamePlatform() { return std::make_unique<WindowsPlatform>(); }

std::optional<std::filesystem::path> WindowsMachine::programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::nullopt;
        // A full buffer means the path was cut short, so the size doubles from 260 to 520 and on
        // to 33280, where a path that still doesn't fit gives nothing.
        if (n < path.size()) {
            path.resize(n);
            return std::filesystem::path(path);
        }
        if (path.size() >= 32768) return std::nullopt;
        path.resize(path.size() * 2);
    }
}

bool WindowsMachine::inputIsTerminal() {
    DWORD mode = 0;
    // Fails for a file or pipe, so redirected input isn't a terminal.
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// The windows:: prefix picks the free function; without it the method would call itself.
NodeList WindowsMachine::liveNodes(const SocketNameFilter& ours) { return windows::liveNodes(ours); }

std::vector<SkippedNode> WindowsMachine::answeringSockets(const SocketNameFilter& ours) {
    return windows::answeringSockets(ours);
}

int WindowsMachine::attachToScreen(const std::string& socketName) { return windows::attachToScreen(socketName); }

std::vector<std::string> commandArguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!words) return args;
    // Starts at 1 to leave out the program's name.
    for (int i = 1; i < count; ++i) args.push_back(narrowed(words[i]));
    ::LocalFree(words);
    return args;
}

// Standard input is switched as well, so CR LF and Ctrl-Z arrive as plain bytes.
void binaryStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::_setmode(::_fileno(stdin), _O_BINARY);
}

}  // namespace tarm::windows
