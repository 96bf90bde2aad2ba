#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/log_sink.h"

namespace tarm {

// What the caller's line is opened with.
struct PortRequest {
    std::string portName;    // "COM1:" .. "COM4:"
    std::string baudText;    // "300" .. "115200"
    std::string options;     // the option part of the port configuration
};

// Everything the game needs of the machine.
class Platform {
public:
    virtual ~Platform() = default;
    virtual Clock& clock() = 0;
    virtual LocalConsole& console() = 0;
    virtual LogSink& logSink() = 0;
    // The caller's line once opened, otherwise nullptr.
    virtual CallerChannel* channel() = 0;
    // Opens the caller's line; raises GameError when it cannot.
    virtual CallerChannel& openChannel(const PortRequest& request) = 0;
    // Blocks until a key, a caller byte, a carrier drop or maxSeconds, whichever
    // comes first. Returns at once when input is already waiting.
    virtual void idle(double maxSeconds) = 0;
    // The environment strings, each NAME=value, in the order the system keeps them.
    virtual std::vector<std::string> environment() = 0;

    // The value of one environment variable, if it is set.
    std::optional<std::string> environmentValue(std::string_view name) {
        for (const std::string& entry : environment())
            if (entry.size() > name.size() && entry[name.size()] == '=' && entry.compare(0, name.size(), name) == 0)
                return entry.substr(name.size() + 1);
        return std::nullopt;
    }
};

}  // namespace tarm
