/*
 * Picks the terminal's cursor report out of the caller's bytes and turns its column into a
 * character set. Bytes that may belong to a report wait in held_ and go to typed, in order, once
 * one does not fit. After a complete report, feed passes everything straight through.
 */
#include "platform/charset_probe.h"

namespace tarm {
namespace {

// Digits beyond these are no position a terminal reports.
constexpr std::size_t longestReport = 12;

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void PositionReport::feed(std::string_view bytes, std::string& typed) {
    for (char c : bytes) {
        if (answer_) typed += c;
        else take(c, typed);
    }
}

void PositionReport::take(char c, std::string& typed) {
    bool fits = false;
    switch (state_) {
    case State::idle:
        if (c != '\x1b') {
            typed += c;
            return;
        }
        state_ = State::escape;
        fits = true;
        break;
    case State::escape:
        fits = c == '[';
        state_ = State::bracket;
        break;
    case State::bracket:
        fits = digit(c);
        state_ = State::row;
        break;
    case State::row:
        fits = digit(c) || c == ';';
        if (c == ';') state_ = State::column;
        column_ = 0;
        break;
    case State::column:
        // A column without digits, as in ESC [ 1 ; R, is no report and goes back as typing.
        if (c == 'R' && held_.back() != ';') {
            answer_ = column_ == 2 ? Charset::utf8 : Charset::cp437;
            held_.clear();
            state_ = State::idle;
            return;
        }
        fits = digit(c);
        if (fits) column_ = column_ * 10 + (c - '0');
        break;
    }
    if (!fits) {
        // Not a report after all: what was held is typing, and this byte starts afresh.
        giveUp(typed);
        take(c, typed);
        return;
    }
    held_ += c;
    // The cap also bounds column_: at most nine digits are added up before the held bytes are
    // given up, which a 32-bit int holds.
    if (held_.size() > longestReport) giveUp(typed);
}

void PositionReport::giveUp(std::string& typed) {
    typed += held_;
    held_.clear();
    state_ = State::idle;
}

void PositionReport::release(std::string& typed) { giveUp(typed); }

}  // namespace tarm
