/*
 * Reads the real-time clock for the time of day and the date and time texts, and pauses through
 * the sleeper hook or nanosleep. The time of day reuses the last converted local minute, while
 * each text is converted afresh.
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

double PosixClock::secondsSinceMidnight() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Converted to local time once a minute, not on every key the game waits for: the
    // zone's offset changes only on a whole minute.
    if (minuteOfDay_ < 0 || ts.tv_sec < minuteStart_ || ts.tv_sec >= minuteStart_ + 60) {
        struct tm tm {};
        localtime_r(&ts.tv_sec, &tm);
        // At 13:05:42 the minute began 42 seconds ago and minuteOfDay_ becomes 13 * 3600 + 5 * 60
        // = 47100; the return adds the 42 and the fraction.
        minuteStart_ = ts.tv_sec - tm.tm_sec;
        minuteOfDay_ = tm.tm_hour * 3600.0 + tm.tm_min * 60.0;
    }
    return minuteOfDay_ + static_cast<double>(ts.tv_sec - minuteStart_) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string PosixClock::dateText() { return formatted("%m-%d-%Y"); }

std::string PosixClock::timeText() { return formatted("%H:%M:%S"); }

void PosixClock::sleep(double seconds) {
    if (sleeper) {
        sleeper(seconds);
        return;
    }
    if (onWake) onWake();
    // Written as a negation so that NaN also returns here, before the cast to time_t.
    if (!(seconds > 0)) return;
    double whole = std::floor(seconds);
    struct timespec left {};
    left.tv_sec = static_cast<time_t>(whole);
    left.tv_nsec = static_cast<long>((seconds - whole) * 1e9);
    // An interrupted nanosleep stores the unslept rest in left, so the next round sleeps only
    // that.
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
        if (onWake) onWake();
}

}  // namespace tarm::posix
