#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/caller_input.h"
#include "platform/charset_probe.h"
#include "platform/windows/windows_line.h"

namespace tarm::windows {

// The device path of a COM port: "COM1:" and "COM12" become \\.\COM1 and \\.\COM12; a
// path already in the device space is kept; anything else gives nothing.
std::optional<std::string> comDevicePath(std::string_view name);

// A COM port: raw 8N1 at the given speed, RTS/CTS flow control or RTS held off,
// overlapped reads and writes (one read always pending, its event in the one wait),
// carrier from the modem status where the port reports it. Its settings as found are
// put back when the line closes.
class SerialLine : public WindowsLine {
public:
    // Raises GameError when the port cannot be opened or set.
    SerialLine(const std::string& device, int32_t baudRate, bool flowControl);
    ~SerialLine() override;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    bool charWaiting() override;
    char readChar() override;
    void write(std::string_view bytes) override;
    std::size_t freeOutputRoom() override;
    bool carrier() override;
    bool clearToSend() override;
    void close() override;
    int sequenceWaitMs() const override;
    Charset charset() const override { return charset_; }
    // The caller's character set before anything is shown: the one given, or what the
    // terminal's answer to the probe shows (CP437 when none comes within `wait`).
    void settleCharset(std::optional<Charset> given, double wait = probeWait);
    // The pending read's event; nothing while no read is pending (its event could stay
    // signalled from a read already taken, and the wait would spin).
    HANDLE waitHandle() const override { return dropped_ || closed_ || !reading_ ? nullptr : readDone_.get(); }

private:
    void startRead();
    void writeRaw(std::string_view bytes);
    void finishRead(bool wait);
    DWORD modemStatus(bool& known);

    std::string device_;
    bool flowControl_;
    OwnedHandle port_;
    OwnedHandle readDone_, writeDone_;
    OVERLAPPED readOp_{};
    char readBuf_[1024] = {};
    bool reading_ = false;
    DCB saved_{};
    COMMTIMEOUTS savedTimeouts_{};
    CallerInput input_;
    Charset charset_ = Charset::cp437;
    std::string probeLeft_;  // the probe's erase, sent before the game's first bytes
    bool dropped_ = false, closed_ = false;
};

}  // namespace tarm::windows
