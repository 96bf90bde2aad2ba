#pragma once
#include <termios.h>

namespace tarm::posix {

// Tells whether the terminal the program runs on carries the caller's keys. Made before
// the caller's line is measured: the terminal then hands over each byte as it comes,
// echoes none and makes no signal of any, so a measuring answer that arrives here too is
// seen, and never shown back to whoever sits at it. Kept while the game plays beside a
// terminal found to be the caller's: the caller's keys relayed there neither echo to
// the caller twice nor stop the game (Ctrl-C). The terminal's settings are given back
// on destruction.
class RelayedConsole {
public:
    explicit RelayedConsole(int fd);
    ~RelayedConsole();
    RelayedConsole(const RelayedConsole&) = delete;
    RelayedConsole& operator=(const RelayedConsole&) = delete;

    // Reads what came on the terminal, waiting up to `seconds` for more, until a cursor
    // position report is among it: true when one was. Whatever else came is dropped:
    // nothing is read from this terminal before the game starts.
    bool sawPositionReport(double seconds);

private:
    int fd_;
    bool changed_ = false;
    struct termios saved_ {};
};

}  // namespace tarm::posix
