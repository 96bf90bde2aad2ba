/*
 * Turns a signal number into a ProgramEnd; the hang-up result carries no number.
 */
#include "platform/signal_ending.h"

namespace tarm {

ProgramEnd programEndFor(int signal) {
    if (signal == hangUpSignal) return ProgramEnd{.reason = ProgramEnd::Reason::hungUp};
    return ProgramEnd{.reason = ProgramEnd::Reason::signalled, .signal = signal};
}

}  // namespace tarm
