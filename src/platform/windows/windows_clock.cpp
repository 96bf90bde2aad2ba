/*
 * Reads the machine's local time afresh for each answer, and pauses through the installed sleeper
 * or, without one, through the system's Sleep.
 */
#include "platform/windows/windows_clock.h"

#include <cmath>
#include <cstdio>

#include "platform/windows/win32.h"

namespace tarm::windows {

double WindowsClock::secondsSinceMidnight() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    // For example, 01:02:03.500 gives 3600 + 120 + 3 + 0.5 = 3723.5.
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

std::string WindowsClock::dateText() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u-%02u-%04u", t.wMonth, t.wDay, t.wYear);
    return buf;
}

std::string WindowsClock::timeText() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    return buf;
}

void WindowsClock::sleep(double seconds) {
    if (sleeper) {
        sleeper(seconds);
        return;
    }
    // Rounded up so that a fraction of a millisecond still sleeps; zero, negative and NaN return
    // at once.
    if (seconds > 0) ::Sleep(static_cast<DWORD>(std::ceil(seconds * 1000)));
}

}  // namespace tarm::windows
