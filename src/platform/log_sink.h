#pragma once
#include <string>
#include <string_view>

namespace tarm {

// The log printer: each line reaches the named device at once. Failures raise GameError.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void printLine(const std::string& device, std::string_view line) = 0;
};

}  // namespace tarm
