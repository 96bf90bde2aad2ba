#pragma once
#include <string>

namespace tarm {

class Clock {
public:
    virtual ~Clock() = default;
    // Time of day in seconds since midnight, with fractions.
    virtual double secondsSinceMidnight() = 0;
    // Today as mm-dd-yyyy.
    virtual std::string dateText() = 0;
    // Now as hh:mm:ss, 24-hour.
    virtual std::string timeText() = 0;
    // Waits that many seconds (the fake advances its time instantly).
    virtual void sleep(double seconds) = 0;
};

}  // namespace tarm
