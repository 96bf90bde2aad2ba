/*
 * Opens the named device or file for each line, appends the line with CR LF and closes it again,
 * throwing GameError when opening or writing fails.
 */
#include "platform/windows/windows_log_sink.h"

#include "common/errors.h"
#include "common/files.h"
#include "platform/windows/win32.h"

namespace tarm::windows {

void WindowsLogSink::printLine(const std::string& device, std::string_view line) {
    std::string name = device;
    // Drops one trailing colon, so "LPT1:" becomes "LPT1".
    if (!name.empty() && name.back() == ':') name.pop_back();
    name = resolveFileName(name);
    // Append access puts the write at the file's end, and a missing file is created.
    OwnedHandle h(::CreateFileW(widened(name).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
        // Read before the message is built, since later system calls could replace the error
        // number.
        DWORD e = ::GetLastError();
        throw GameError{e == ERROR_ACCESS_DENIED ? err::permissionDenied : err::deviceUnavailable,
                        "log device " + name + ": " + errorText(e)};
    }
    std::string bytes(line);
    bytes += "\r\n";
    DWORD n = 0;
    // A short write counts as a failure too.
    if (!::WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n != bytes.size())
        throw GameError{err::deviceIo, "log device " + name + ": " + errorText(::GetLastError())};
}

}  // namespace tarm::windows
