#pragma once
#include "platform/log_sink.h"

namespace tarm::posix {

// The log printer: a device or file opened for each line, appended to and closed, so a
// line is out the moment it is logged. A DOS device's colon ("LPT1:") is not part of the
// name here.
class FileLogSink : public LogSink {
public:
    void printLine(const std::string& device, std::string_view line) override;
};

}  // namespace tarm::posix
