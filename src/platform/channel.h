#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarm {

// What the caller's terminal shows bytes 128 to 255 as: code page 437 itself, or UTF-8
// (the line then writes each of them as the character CP437 shows for it).
enum class Charset : uint8_t { cp437, utf8 };

inline std::string_view charsetName(Charset c) { return c == Charset::utf8 ? "utf-8" : "cp437"; }

// What the platform's one wait saw on a line's pollFd() as it ended: no byte and no
// hang-up; bytes and no hang-up; anything else, or a wait that did not look for both.
enum class LineSeen : uint8_t { nothing, bytes, other };

// Channel #1: the caller's line. Failures raise GameError.
class CallerChannel {
public:
    virtual ~CallerChannel() = default;
    virtual bool charWaiting() = 0;
    // One character; call only when charWaiting().
    virtual char readChar() = 0;
    virtual void write(std::string_view bytes) = 0;
    // Bytes free in the output buffer.
    virtual std::size_t freeOutputRoom() = 0;
    virtual bool carrier() = 0;
    virtual bool clearToSend() = 0;
    virtual void close() = 0;
    // A descriptor that becomes readable when a byte arrives or the line drops, for the
    // waits to block on; -1 when there is none.
    virtual int pollFd() const { return -1; }
    // The line is the program's own standard input/output.
    virtual bool onStandardIo() const { return false; }
    // The caller's character set, decided when the line opened.
    virtual Charset charset() const { return Charset::cp437; }
    // The caller's terminal answered the measuring when the line opened.
    virtual bool terminalAnswered() const { return false; }
    // Milliseconds until a key sequence the caller began counts as ended (a lone ESC is
    // then a key), or -1 when none has begun: the waits wake for it.
    virtual int sequenceWaitMs() const { return -1; }
    // Told after every wait: a line may take the wait's look for one of its own.
    virtual void seenInWait(LineSeen) {}
};

}  // namespace tarm
