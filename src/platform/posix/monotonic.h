#pragma once

namespace tarm::posix {

// Seconds on the monotonic clock, for the short waits inside the terminal layer.
double monotonicSeconds();

}  // namespace tarm::posix
