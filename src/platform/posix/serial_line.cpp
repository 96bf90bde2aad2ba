#include "platform/posix/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/errors.h"

namespace tarm::posix {
namespace {

struct Speed {
    int32_t bps;
    speed_t code;
};
constexpr std::array<Speed, 10> speeds = {{{300, B300}, {600, B600}, {1200, B1200}, {2400, B2400},
                                           {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400},
                                           {57600, B57600}, {115200, B115200}}};

[[noreturn]] void refuse(const std::string& device, int e) {
    // A missing device is a port that is not there, not a missing file.
    int16_t number = (e == EACCES || e == EPERM) ? err::permissionDenied : err::deviceUnavailable;
    throw GameError{number, device + ": " + std::strerror(e)};
}

LineEnds openDevice(const std::string& device, bool flowControl) {
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) refuse(device, errno);
    if (!::isatty(fd)) {
        ::close(fd);
        refuse(device, ENOTTY);
    }
    LineEnds ends;
    ends.inFd = ends.outFd = fd;
    ends.ownsFds = true;
    ends.flowControl = flowControl;
    ends.keepCall = true;
    return ends;
}

}  // namespace

SerialLine::SerialLine(const std::string& device, int32_t baudRate, bool flowControl, int wakeFd,
                       std::function<void()> onWake)
    : DescriptorLine(openDevice(device, flowControl), wakeFd, std::move(onWake)) {
    const int fd = pollFd();
    speed_t code = B0;
    for (const Speed& s : speeds)
        if (s.bps == baudRate) code = s.code;
    if (code == B0) throw GameError{err::deviceUnavailable, device + ": no such speed " + std::to_string(baudRate)};

    struct termios t {};
    if (::tcgetattr(fd, &t) != 0) refuse(device, errno);
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    // The BBS keeps the call after the door: closing must not drop DTR.
    t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    if (flowControl) t.c_cflag |= CRTSCTS;
    else t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    // Where DCD is reported the driver hangs the line up when it falls, which wakes
    // every wait at once; without modem lines it must not be waited for.
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) == 0) t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    else t.c_cflag |= CLOCAL;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) refuse(device, errno);

    // Devices without modem control (ENOTTY, EINVAL) simply keep their lines.
    int rts = TIOCM_RTS;
    (void)::ioctl(fd, flowControl ? TIOCMBIS : TIOCMBIC, &rts);
}

}  // namespace tarm::posix
