#pragma once
#include "platform/channel.h"
#include "platform/windows/win32.h"

namespace tarm::windows {

// A caller's line on Windows: besides the channel, the event the one wait blocks on,
// signalled when the line has something to say (bytes, a hang-up).
class WindowsLine : public CallerChannel {
public:
    // Nothing once the line is closed or dropped.
    virtual HANDLE waitHandle() const = 0;
};

}  // namespace tarm::windows
