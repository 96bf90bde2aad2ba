/*
 * Reads CLOCK_MONOTONIC as fractional seconds; only the difference between two readings means
 * anything.
 */
#include "platform/posix/monotonic.h"

#include <time.h>

namespace tarm::posix {

double monotonicSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace tarm::posix
