#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/channel.h"

namespace tarm {

// Measuring the caller's terminal: at the start of a line the two UTF-8 bytes of "é",
// then a request for the cursor's position. A UTF-8 terminal moves one column, a CP437
// terminal two ("├⌐"); a BBS in between that converts our bytes for its caller shows
// two as well, which is right: it wants CP437 from us.
inline constexpr std::string_view probeQuestion = "\r\xC3\xA9\x1b[6n";
// What the probe may have left on the line, however the terminal took it: two columns,
// or six on a terminal that shows the request as text.
inline constexpr std::string_view probeErase = "\r      \r";
// A terminal answers within a round trip; a silent one costs the start this much.
inline constexpr double probeWait = 0.5;

// Finds the terminal's answer (ESC [ row ; column R) among the caller's bytes.
class PositionReport {
public:
    // Bytes from the line while the answer is awaited: the report is taken, every other
    // byte is appended to `typed` in order. A report may be split across calls.
    void feed(std::string_view bytes, std::string& typed);
    // The character set the answer shows; any column but the two expected ones is no
    // terminal we know, and gets CP437.
    std::optional<Charset> answer() const { return answer_; }
    // The wait is over: what was held as a possible start of the report is typing.
    void release(std::string& typed);

private:
    enum class State : unsigned char { idle, escape, bracket, row, column };
    void take(char c, std::string& typed);
    void giveUp(std::string& typed);

    State state_ = State::idle;
    std::string held_;
    int column_ = 0;
    std::optional<Charset> answer_;
};

}  // namespace tarm
