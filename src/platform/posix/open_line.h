#pragma once
#include <functional>
#include <memory>

#include "platform/channel.h"
#include "platform/platform.h"

namespace tarm::posix {

// Opens the caller's line the request describes. A descriptor that is not open in
// this process means standard input/output. `wakeFd` is watched by every blocked
// write; when it becomes readable `onWake` runs (and may throw to end the program).
// Raises GameError when the line cannot be opened.
std::unique_ptr<CallerChannel> openLine(const LineRequest& request, int wakeFd, std::function<void()> onWake);

}  // namespace tarm::posix
