#pragma once
#include <functional>
#include <string>

#include "platform/clock.h"

namespace tarm::windows {

// The machine's local time of day.
class WindowsClock : public Clock {
public:
    double secondsSinceMidnight() override;
    std::string dateText() override;
    std::string timeText() override;
    // Through `sleeper` when set (the platform watches the line and the endings
    // meanwhile), otherwise a plain sleep.
    void sleep(double seconds) override;

    std::function<void(double)> sleeper;
};

}  // namespace tarm::windows
