/*
 * Reads the local wall clock as seconds or text, and pauses the caller. A pause goes through
 * sleeper when that is set, otherwise through nanosleep, with onWake run before it and after each
 * interruption.
 */
#include "platform/posix/posix_clock.h"

#include <time.h>

#include <cerrno>
#include <cmath>

namespace tarm::posix {
namespace {

struct LocalNow {
    struct tm tm {};
    long nanoseconds = 0;
};

LocalNow localNow() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    LocalNow now;
    localtime_r(&ts.tv_sec, &now.tm);
    now.nanoseconds = ts.tv_nsec;
    return now;
}

std::string formatted(const char* format) {
    LocalNow now = localNow();
    char buf[32];
    std::size_t n = strftime(buf, sizeof buf, format, &now.tm);
    return std::string(buf, n);
}

}  // namespace

// One reading feeds the whole sum, so its parts agree: 01:02:03.5 gives 3723.5.
double PosixClock::secondsSinceMidnight() {
    LocalNow now = localNow();
    return now.tm.tm_hour * 3600.0 + now.tm.tm_min * 60.0 + now.tm.tm_sec + static_cast<double>(now.nanoseconds) / 1e9;
}

std::string PosixClock::dateText() { return formatted("%m-%d-%Y"); }

std::string PosixClock::timeText() { return formatted("%H:%M:%S"); }

void PosixClock::sleep(double seconds) {
    if (sleeper) {
        sleeper(seconds);
        return;
    }
    if (onWake) onWake();
    // Written as a negation so that NaN returns here too.
    if (!(seconds > 0)) return;
    double whole = std::floor(seconds);
    struct timespec left {};
    left.tv_sec = static_cast<time_t>(whole);
    left.tv_nsec = static_cast<long>((seconds - whole) * 1e9);
    // nanosleep writes the unslept time back into left, so a retry sleeps only the remainder.
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
        if (onWake) onWake();
}

}  // namespace tarm::posix
