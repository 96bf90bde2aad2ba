#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/posix/descriptor_line.h"

namespace tarm::posix {

// A serial device opened by path: raw 8N1 at the given speed, RTS/CTS flow control or
// RTS held off, carrier from DCD where the device has modem lines (a pseudo-terminal
// has none: there the hang-up is the carrier drop). The device's settings as found are
// put back when the line closes.
class SerialLine : public DescriptorLine {
public:
    // Raises GameError when the device cannot be opened or is no terminal.
    SerialLine(const std::string& device, int32_t baudRate, bool flowControl, int wakeFd,
               std::function<void()> onWake);
};

}  // namespace tarm::posix
