#include "platform/windows/serial_line.h"

#include <algorithm>
#include <cctype>

#include "common/errors.h"
#include "platform/caller_output.h"

namespace tarm::windows {
namespace {

// The transmit buffer the game paces screen files against, as on a Linux serial line.
constexpr std::size_t portBuffer = 1024;
// A write the port has not taken in this long means the caller is gone.
constexpr DWORD stallMs = 60000;

[[noreturn]] void portFailed(const std::string& device, DWORD error) {
    int16_t number = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? err::deviceUnavailable
                     : error == ERROR_ACCESS_DENIED                                   ? err::permissionDenied
                                                                                       : err::deviceIo;
    throw GameError{number, device + ": " + errorText(error)};
}

}  // namespace

std::optional<std::string> comDevicePath(std::string_view name) {
    if (name.rfind("\\\\.\\", 0) == 0) return std::string(name);
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    if (name.size() < 4 || name.size() > 6) return std::nullopt;
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.compare(0, 3, "COM") != 0) return std::nullopt;
    if (!std::all_of(upper.begin() + 3, upper.end(), [](char c) { return c >= '0' && c <= '9'; }) || upper[3] == '0')
        return std::nullopt;
    return "\\\\.\\" + upper;
}

SerialLine::SerialLine(const std::string& device, int32_t baudRate, bool flowControl)
    : device_(device), flowControl_(flowControl) {
    port_.reset(::CreateFileW(widened(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr));
    if (!port_.valid()) portFailed(device, ::GetLastError());
    saved_.DCBlength = sizeof saved_;
    if (!::GetCommState(port_.get(), &saved_)) portFailed(device, ::GetLastError());
    ::GetCommTimeouts(port_.get(), &savedTimeouts_);
    DCB dcb = saved_;
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.Parity = NOPARITY;
    dcb.ByteSize = 8;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = flowControl ? TRUE : FALSE;
    dcb.fRtsControl = flowControl ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;  // the call stays up; the BBS keeps it after the door
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(port_.get(), &dcb)) portFailed(device, ::GetLastError());
    // A read returns as soon as a byte is there, and waits up to a minute for one (then
    // starts again): the pending read is what the one wait blocks on.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = MAXDWORD;
    t.ReadTotalTimeoutConstant = 60000;
    t.WriteTotalTimeoutConstant = stallMs;
    ::SetCommTimeouts(port_.get(), &t);
    readDone_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    writeDone_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    startRead();
}

SerialLine::~SerialLine() { close(); }

void SerialLine::close() {
    if (closed_) return;
    closed_ = true;
    if (reading_) {
        ::CancelIoEx(port_.get(), &readOp_);
        DWORD n = 0;
        ::GetOverlappedResult(port_.get(), &readOp_, &n, TRUE);
        reading_ = false;
    }
    ::SetCommTimeouts(port_.get(), &savedTimeouts_);
    ::SetCommState(port_.get(), &saved_);
    port_.reset();
}

void SerialLine::startRead() {
    while (!reading_ && !dropped_ && !closed_) {
        readOp_ = OVERLAPPED{};
        readOp_.hEvent = readDone_.get();
        ::ResetEvent(readDone_.get());
        // What has arrived is taken whole; with nothing there, one byte is waited for
        // (a read of more would wait for all of them under some serial drivers).
        COMSTAT stat{};
        DWORD errors = 0;
        DWORD want = ::ClearCommError(port_.get(), &errors, &stat) && stat.cbInQue > 0
                         ? std::min<DWORD>(stat.cbInQue, sizeof readBuf_)
                         : 1;
        DWORD n = 0;
        if (::ReadFile(port_.get(), readBuf_, want, &n, &readOp_)) {
            input_.feed(std::string_view(readBuf_, n), monotonicSeconds());
            // Nothing within the read's time: the next pass of the wait starts another.
            if (n == 0) return;
            continue;  // more may be there: read on until one is pending
        }
        if (::GetLastError() == ERROR_IO_PENDING) {
            reading_ = true;
            return;
        }
        dropped_ = true;  // the port went away
    }
}

void SerialLine::finishRead(bool wait) {
    if (!reading_) return;
    DWORD n = 0;
    if (!::GetOverlappedResult(port_.get(), &readOp_, &n, wait ? TRUE : FALSE)) {
        if (::GetLastError() == ERROR_IO_INCOMPLETE) return;
        reading_ = false;
        dropped_ = true;
        return;
    }
    reading_ = false;
    input_.feed(std::string_view(readBuf_, n), monotonicSeconds());
}

bool SerialLine::charWaiting() {
    if (input_.empty() && !dropped_ && !closed_) {
        finishRead(false);
        if (input_.empty()) startRead();
    }
    if (input_.empty()) input_.expire(monotonicSeconds());
    return !input_.empty();
}

char SerialLine::readChar() {
    char c = input_.take();
    if (input_.empty() && !reading_) startRead();
    return c;
}

int SerialLine::sequenceWaitMs() const { return dropped_ || closed_ ? -1 : input_.waitMs(monotonicSeconds()); }

void SerialLine::write(std::string_view bytes) {
    if (dropped_ || closed_ || bytes.empty()) return;
    writeRaw(lineBytes(bytes, charset_, nullptr, probeLeft_));
}

void SerialLine::settleCharset(std::optional<Charset> given, double wait) {
    if (given) {
        charset_ = *given;
        input_.setCharset(charset_);
        return;
    }
    input_.startMeasuring();
    writeRaw(probeQuestion);
    const double deadline = monotonicSeconds() + wait;
    while (!input_.measured() && !dropped_ && !closed_) {
        finishRead(false);
        if (!reading_) startRead();
        if (input_.measured()) break;
        const double left = deadline - monotonicSeconds();
        if (left <= 0) break;
        // No read pending is nothing to wait on: the measuring ends rather than spins.
        if (!reading_) break;
        HANDLE h = readDone_.get();
        waitForAny(&h, 1, left);
    }
    charset_ = input_.finishMeasuring(monotonicSeconds());
    probeLeft_ = probeErase;
}

void SerialLine::writeRaw(std::string_view bytes) {
    while (!bytes.empty() && !dropped_ && !closed_) {
        OVERLAPPED op{};
        op.hEvent = writeDone_.get();
        ::ResetEvent(writeDone_.get());
        DWORD n = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 65536));
        if (!::WriteFile(port_.get(), bytes.data(), chunk, &n, &op)) {
            if (::GetLastError() != ERROR_IO_PENDING || !::GetOverlappedResult(port_.get(), &op, &n, TRUE)) {
                dropped_ = true;
                return;
            }
        }
        if (n == 0) {
            dropped_ = true;  // nothing taken within the write's time: stalled
            return;
        }
        bytes.remove_prefix(n);
    }
}

DWORD SerialLine::modemStatus(bool& known) {
    DWORD bits = 0;
    known = ::GetCommModemStatus(port_.get(), &bits) != 0;
    return bits;
}

bool SerialLine::carrier() {
    if (dropped_ || closed_) return false;
    bool known = false;
    DWORD bits = modemStatus(known);
    // A port that does not report its modem lines (a virtual one) is up while it works.
    if (known && !(bits & MS_RLSD_ON)) dropped_ = true;
    return !dropped_;
}

bool SerialLine::clearToSend() {
    if (!flowControl_ || dropped_ || closed_) return true;
    bool known = false;
    DWORD bits = modemStatus(known);
    return !known || (bits & MS_CTS_ON);
}

std::size_t SerialLine::freeOutputRoom() {
    if (dropped_ || closed_) return portBuffer;
    COMSTAT stat{};
    DWORD errors = 0;
    if (!::ClearCommError(port_.get(), &errors, &stat)) return portBuffer;
    return portBuffer - std::min<std::size_t>(portBuffer, stat.cbOutQue);
}

}  // namespace tarm::windows
