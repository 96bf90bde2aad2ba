#pragma once
#include "common/error_log.h"
#include "common/errors.h"
#include "common/game.h"

namespace tarm {

// A line that keeps failing is not worth retrying for ever: after this many device
// errors in a row the trap takes over and the BBS gets the node back.
constexpr int retryLimit = 10;

// Runs body; a device I/O error at one of the four retry places is logged and the
// body run again from its start. Anything else goes on to the trap (an error in a
// nested stretch with its own code included, so the key wait is never retried).
template <class Body>
void withRetry(Game& g, int code, Body body) {
    const int outer = g.errorPlace;
    for (int failures = 0;; ++failures) {
        try {
            ErrorPlace here{g, code};
            body();
            return;
        } catch (const GameError& e) {
            if (e.number != err::deviceIo || g.errorPlace != code || failures + 1 >= retryLimit) throw;
            writeErrorLog(g, e);
            // The unwinding left the failing code behind; the retry starts from the caller's.
            g.errorPlace = outer;
        }
    }
}

}  // namespace tarm
