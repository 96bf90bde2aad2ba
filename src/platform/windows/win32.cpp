/*
 * Converts text between UTF-8 and the system's UTF-16, puts error numbers into words, reads a
 * steady clock and waits on several handles with a time limit. Both conversions call the system
 * twice, first to measure and then to fill a string of that size.
 */
#include "platform/windows/win32.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tarm::windows {

std::wstring widened(std::string_view utf8) {
    if (utf8.empty()) return {};
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // A failed measurement leaves n at 0, so the result is an empty string, just as for empty
    // input.
    std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrowed(std::wstring_view wide) {
    if (wide.empty()) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string errorText(unsigned long error) {
    wchar_t* text = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocates this buffer, so its text is copied out before LocalFree releases it.
    std::string words = n && text ? narrowed(std::wstring_view(text, n)) : std::string();
    if (text) ::LocalFree(text);
    // System messages end in a full stop and a line break, which would split the number from its
    // words. In English, error 5 becomes "Access is denied (5)".
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' || words.back() == '.'))
        words.pop_back();
    return (words.empty() ? std::string("error") : words) + " (" + std::to_string(error) + ")";
}

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int waitForAny(const HANDLE* handles, unsigned count, double seconds) {
    // Rounding up makes 0.0004 s a wait of 1 ms rather than a poll. NaN becomes 0, and infinity
    // becomes 86400000 ms, one day, so the cast to DWORD stays in range.
    double ms = std::isnan(seconds) ? 0.0 : std::clamp(std::ceil(seconds * 1000), 0.0, 86400000.0);
    DWORD r = ::WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(ms));
    if (r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + count) return static_cast<int>(r - WAIT_OBJECT_0);
    // An abandoned mutex has been acquired by this wait, so it counts as signalled.
    if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count) return static_cast<int>(r - WAIT_ABANDONED_0);
    // WAIT_FAILED as well: a wait that cannot be made must not turn into a spin, so it
    // sleeps its time instead.
    if (r == WAIT_FAILED) ::Sleep(static_cast<DWORD>(ms));
    return -1;
}

}  // namespace tarm::windows
