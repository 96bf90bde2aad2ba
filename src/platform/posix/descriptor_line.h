#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/channel.h"
#include "platform/caller_input.h"
#include "platform/telnet_filter.h"

struct termios;

namespace tarm::posix {

// How a line is wired: the descriptors, who closes them, and what runs on them.
struct LineEnds {
    int inFd = -1;
    int outFd = -1;
    bool ownsFds = false;      // close them with the line (never for standard I/O)
    bool telnet = false;       // the door speaks telnet on it
    bool quietTelnet = false;  // the BBS speaks it: commands taken out, none sent (TelnetFilter)
    bool flowControl = false;  // clear-to-send is the CTS modem line
    // Given back without HUPCL, whatever it was found with: the BBS keeps the call after
    // the door, and the device's last close must not drop DTR.
    bool keepCall = false;
    // Output held this long without a byte taken means the caller is gone.
    double stallSeconds = 60;
};

// The caller's line on open descriptors: standard input/output, an inherited socket or
// terminal, or a connection of our own. A terminal is put in raw mode and given back as
// it was found; the descriptors' flags likewise.
//
// The line counts as dropped from the first hang-up, end of file, I/O error, DCD loss
// or stalled write on; from then on reads find nothing and writes are dropped, so the
// game's carrier checks end it.
class DescriptorLine : public CallerChannel {
public:
    // `wakeFd` becomes readable when a signal arrives; `onWake` deals with it (and
    // throws to end the program when the signal says so).
    DescriptorLine(const LineEnds& ends, int wakeFd, std::function<void()> onWake);
    ~DescriptorLine() override;
    DescriptorLine(const DescriptorLine&) = delete;
    DescriptorLine& operator=(const DescriptorLine&) = delete;

    bool charWaiting() override;
    char readChar() override;
    void write(std::string_view bytes) override;
    std::size_t freeOutputRoom() override;
    bool carrier() override;
    bool clearToSend() override;
    void close() override;
    int pollFd() const override { return dropped_ || closed_ ? -1 : ends_.inFd; }
    bool onStandardIo() const override { return ends_.inFd == 0 || ends_.outFd == 1; }
    Charset charset() const override { return charset_; }
    bool terminalAnswered() const override { return answered_; }
    int sequenceWaitMs() const override;
    void seenInWait(LineSeen seen) override;

    // Settles the caller's character set before anything is shown: the one given, or
    // (nothing given) the one the terminal's answer to the probe shows, CP437 when it
    // gives none within `wait`. On a telnet line the client's answers to the greeting
    // come first. A hang-up ends the wait at once.
    void settleCharset(std::optional<Charset> given, double wait = probeWait);

private:
    struct SavedDescriptor {
        int fd = -1;
        int flags = -1;
        std::unique_ptr<struct ::termios> termios;  // set when it is a terminal
    };
    void take(int fd, bool makeRaw);
    void giveBack();
    // Reads what is there now, without waiting: to EAGAIN, or (not `toTheEnd`) until a
    // read comes back short, which took all there was.
    void readAvailable(bool toTheEnd);
    void foundStill();
    void writeRaw(std::string_view bytes);
    bool waitWritable(double seconds);
    // Reads the line until `done` or the deadline, a drop or a close.
    void readUntil(const std::function<bool()>& done, double deadline);
    void drop() { dropped_ = true; }
    // A recent look found nothing to read, recent enough to stand for a new one.
    bool knownStill() const;

    LineEnds ends_;
    int wakeFd_;
    std::function<void()> onWake_;
    std::unique_ptr<TelnetFilter> telnet_;
    SavedDescriptor saved_[2];
    CallerInput input_;
    Charset charset_ = Charset::cp437;
    bool answered_ = false;
    std::string probeLeft_;  // the erase of the probe, sent before the game's first bytes
    bool modemLines_ = false;  // the device reports DCD and CTS
    bool socket_ = false;
    bool outApart_ = false;  // output is not the input's file
    bool dropped_ = false;
    bool closed_ = false;
    // What the platform's last wait saw, until a carrier check takes it; and when a look
    // last found nothing to read (-1: not since the last wait or read of bytes).
    LineSeen waitSaw_ = LineSeen::other;
    double stillSince_ = -1;
};

}  // namespace tarm::posix
