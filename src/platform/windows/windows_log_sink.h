#pragma once
#include "platform/log_sink.h"

namespace tarm::windows {

// The log printer: each line appended to the named device or file at once.
class WindowsLogSink : public LogSink {
public:
    void printLine(const std::string& device, std::string_view line) override;
};

}  // namespace tarm::windows
