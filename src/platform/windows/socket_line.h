#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/caller_input.h"
#include "platform/charset_probe.h"
#include "platform/line_reading.h"
#include "platform/platform.h"
#include "platform/telnet_filter.h"
#include "platform/windows/windows_line.h"

namespace tarm::windows {

// The BBS's socket handle as the program's own socket: a copy made for this process
// (the handle as inherited refuses send and friends under some Winsock layers), checked
// to be a connected stream socket before anything is written. Anything else raises
// LineRefused, saying what the number is.
SOCKET ownCopyOfSocket(std::uintptr_t handle);

// A connection of the program's own to HOST:PORT; GameError when none can be made.
// `endEvent` ends the attempt early (it is then left to the caller to act on).
SOCKET connectTo(const std::string& hostPort, HANDLE endEvent);

// The caller's line on a connected socket, with or without telnet.
//
// The line counts as dropped from the first end of stream, error, close or stalled
// write on; from then on reads find nothing and writes are dropped, so the game's
// carrier checks end it. While output waits for room, the end request (the console's
// close) still gets through: `onEnd` is called, and throws to end the program.
class SocketLine : public WindowsLine, private RawLine {
public:
    struct Options {
        bool telnet = false;       // the door speaks telnet on it
        bool quietTelnet = false;  // the BBS speaks it: commands taken out, none sent
        double stallSeconds = 60;  // output held this long means the caller is gone
    };
    SocketLine(SOCKET socket, Options options, HANDLE endEvent, std::function<void()> onEnd);
    ~SocketLine() override;
    SocketLine(const SocketLine&) = delete;
    SocketLine& operator=(const SocketLine&) = delete;

    bool charWaiting() override;
    char readChar() override;
    void write(std::string_view bytes) override;
    std::size_t freeOutputRoom() override;
    bool carrier() override;
    bool clearToSend() override { return true; }
    void close() override;
    Charset charset() const override { return charset_; }
    int sequenceWaitMs() const override;
    HANDLE waitHandle() const override { return dropped_ || closed_ ? nullptr : event_; }

    // The caller's character set before anything is shown: the one given, or what the
    // terminal's answer to the probe shows (CP437 when none comes within `wait`).
    void settleCharset(std::optional<Charset> given, double wait = probeWait);

private:
    // What the socket reported since last asked (which also resets its event).
    void takeEvents();
    void readAvailable();
    double lineSeconds() const override;
    void writeRaw(std::string_view bytes) override;
    bool readNow() override;
    bool waitInput(double seconds) override;
    bool waitWritable(double seconds);
    void drop() { dropped_ = true; }

    SOCKET socket_;
    Options options_;
    HANDLE event_ = nullptr;
    HANDLE endEvent_;
    std::function<void()> onEnd_;
    std::unique_ptr<TelnetFilter> telnet_;
    CallerInput input_;
    Charset charset_ = Charset::cp437;
    std::string probeLeft_;
    bool canWrite_ = true;
    bool peerClosed_ = false;  // the caller closed; the keys sent before it are still read
    bool dropped_ = false;
    bool closed_ = false;
};

}  // namespace tarm::windows
