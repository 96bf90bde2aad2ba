#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/channel.h"
#include "platform/charset_probe.h"
#include "platform/key_decoder.h"

namespace tarm {

// The caller's bytes as the game reads them: characters in code page 437, whatever the
// caller's terminal speaks, and no key sequences. A cursor or function key is one key
// and is dropped whole; Delete is a backspace. While the terminal is being measured
// its answer is taken out and everything typed meanwhile is held, to be read as if it
// came right after. No system calls: bytes and times in, bytes out.
class CallerInput {
public:
    explicit CallerInput(Charset charset = Charset::cp437);

    void feed(std::string_view bytes, double now);
    // Ends a key sequence whose wait is over (a lone ESC becomes a key).
    void expire(double now);
    // Milliseconds until a begun sequence's wait is over, or -1.
    int waitMs(double now) const { return decoder_.waitMs(now); }

    // From now on the terminal's position report is looked for.
    void startMeasuring() { measuring_ = true; }
    bool measured() const { return report_.answer().has_value(); }
    // Ends the measuring: the caller's character set is what the answer showed, CP437
    // when none came. Returns it.
    Charset finishMeasuring(double now);
    Charset charset() const { return charset_; }
    // The character set as the sysop set it, no measuring.
    void setCharset(Charset charset);

    bool empty() const { return bytes_.empty(); }
    // Bytes held in all, the ones typed while measuring among them.
    std::size_t size() const { return bytes_.size() + held_.size(); }
    char take();

private:
    void decode(std::string_view bytes, double now);
    void takeKeys();

    Charset charset_;
    KeyDecoder decoder_;
    PositionReport report_;
    bool measuring_ = false;
    std::string held_;  // typed while measuring
    std::deque<char> bytes_;
};

}  // namespace tarm
