#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/caller_input.h"
#include "platform/channel.h"
#include "platform/telnet_filter.h"

namespace tarm {

inline constexpr std::size_t lineReadChunk = 4096;
// Keys held unread beyond this are a flood, not typing; reading stops until the game
// catches up.
inline constexpr std::size_t mostKeysHeld = 65536;

// What the reading every caller's line shares needs of the system's line.
class RawLine {
public:
    virtual ~RawLine() = default;
    // Seconds on the clock the line's key time-outs run on.
    virtual double lineSeconds() const = 0;
    // Sends the bytes as they are: no character set, no telnet.
    virtual void writeRaw(std::string_view bytes) = 0;
    // Reads what is there now, without waiting; false once no more may be read (the
    // line dropped or closed, or the keys held are a flood).
    virtual bool readNow() = 0;
    // Blocks until input may have come, `seconds` at most; false when there is nothing
    // to wait on.
    virtual bool waitInput(double seconds) = 0;
};

// Bytes from the line into the caller's keys, through telnet when it runs (its replies
// go back at once).
void takeIn(RawLine& line, TelnetFilter* telnet, CallerInput& input, std::string_view got);

// Reads the line until `done` or the deadline, a drop, a close or a flood.
void readUntil(RawLine& line, const std::function<bool()>& done, double deadline);

struct SettledCharset {
    Charset charset = Charset::cp437;
    bool answered = false;   // the terminal answered the probe
    std::string probeLeft;   // the probe's erase, owed before the game's first bytes
};

// The caller's character set before anything is shown: the one given, or (nothing
// given) the one the terminal's answer to the probe shows, CP437 when it gives none
// within `wait`. On a telnet line the client's answers to the greeting come first.
SettledCharset settleCharset(RawLine& line, CallerInput& input, const TelnetFilter* telnet,
                             std::optional<Charset> given, double wait);

}  // namespace tarm
