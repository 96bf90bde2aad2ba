#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "platform/clock.h"

namespace tarm::posix {

// The machine's local time of day.
class PosixClock : public Clock {
public:
    double secondsSinceMidnight() override;
    std::string dateText() override;
    std::string timeText() override;
    // Sleeps the whole time; a signal that wakes it early runs onWake (which redraws after
    // a resize, or throws to end the program) and the sleep goes on.
    void sleep(double seconds) override;

    std::function<void()> onWake;
    // When set, sleeps go through it (the platform watches the endings meanwhile).
    std::function<void(double)> sleeper;

private:
    // The local minute last converted: its first second, and its seconds since midnight.
    std::time_t minuteStart_ = 0;
    double minuteOfDay_ = -1;
};

}  // namespace tarm::posix
