#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tarm::posix {

// Turns the bytes a terminal sends into the keys the game reads: one character, or
// character 0 + the PC scan code for a function or cursor key. No system calls:
// bytes in, keys out; the caller says when the wait for a sequence's next byte is over.
class KeyDecoder {
public:
    void feed(std::string_view bytes);
    void feed(uint8_t byte);
    // A sequence has begun and waits for its next byte.
    bool pending() const { return state_ != State::ground; }
    // No further byte came in time: a lone ESC is the key 27, a partial sequence is dropped.
    void timeout();

    bool hasKey() const { return !keys_.empty(); }
    std::string takeKey();

    enum class State : uint8_t { ground, escape, csiEntry, csiParam, csiIgnore, ss3, linuxFn, utf8 };
    enum class Act : uint8_t { emit, begin, collect, finish, drop, loneEsc, loneEscReprocess,
                               restart, abandon, utf8Lead, utf8More };

private:
    void act(Act a, State next, uint8_t byte);
    void finishSequence();
    void emitChar(uint8_t byte);

    State state_ = State::ground;
    std::string sequence_;  // bytes after the ESC, or the UTF-8 bytes so far
    std::size_t utf8Need_ = 0;
    std::deque<std::string> keys_;
};

}  // namespace tarm::posix
