#pragma once
#include <cstddef>
#include <string_view>

namespace tarm {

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
};

}  // namespace tarm
