#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tarm {

// Turns the bytes a terminal sends into the keys the game reads: one character, or
// character 0 + the PC scan code for a function or cursor key. No system calls:
// bytes in, keys out; the caller says when the wait for a sequence's next byte is over.
class KeyDecoder {
public:
    // Where the bytes come from. The local terminal speaks UTF-8 and its keys are
    // normalised (LF is Enter, DEL is backspace, Alt + key is dropped). A caller's bytes
    // reach the game as typed, in the caller's character set; an ESC that starts no
    // sequence stays a key of its own.
    enum class Source : uint8_t { terminal, callerCp437, callerUtf8 };
    explicit KeyDecoder(Source source = Source::terminal) : source_(source) {}
    void setSource(Source source) { source_ = source; }

    // How long a begun sequence waits for its next byte: parts of one sequence over a
    // slow link can arrive 100 ms apart, and a lone ESC must not wait long.
    static constexpr double sequenceWait = 0.4;

    void feed(std::string_view bytes);
    void feed(uint8_t byte);
    // Bytes that arrived at `now` (seconds on a monotonic clock), starting the wait.
    void feedAt(std::string_view bytes, double now);
    // Ends a begun sequence whose wait is over at `now`.
    void expire(double now);
    // Milliseconds from `now` until a begun sequence's wait is over, or -1 when none is.
    int waitMs(double now) const;

    // A sequence has begun and waits for its next byte.
    bool pending() const { return state_ != State::ground; }
    // No further byte came in time: a lone ESC is the key 27, a partial sequence is dropped.
    void timeout();

    bool hasKey() const { return !keys_.empty(); }
    std::string takeKey();

    enum class State : uint8_t { ground, escape, csiEntry, csiParam, csiIgnore, ss3, linuxFn, utf8 };
    enum class Act : uint8_t { emit, begin, collect, finish, drop, loneEsc, loneEscReprocess,
                               restart, abandon, utf8Lead, utf8More, utf8AsTyped };

private:
    void act(Act a, State next, uint8_t byte);
    void finishSequence();
    void emitChar(uint8_t byte);
    void finishUtf8();
    void emitHeldAsTyped();

    Source source_;
    double lastByteAt_ = 0;
    State state_ = State::ground;
    std::string sequence_;  // bytes after the ESC, or the UTF-8 bytes so far
    std::size_t utf8Need_ = 0;
    std::deque<std::string> keys_;
};

}  // namespace tarm
