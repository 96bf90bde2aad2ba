#include "platform/posix/file_log_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors.h"
#include "common/files.h"

namespace tarm::posix {

void FileLogSink::printLine(const std::string& device, std::string_view line) {
    std::string name = device;
    if (!name.empty() && name.back() == ':') name.pop_back();
    name = resolveFileName(name);
    int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) throwErrno(errno, "log device " + name);
    std::string bytes(line);
    bytes += "\r\n";
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int e = n < 0 ? errno : EIO;
            ::close(fd);
            throwErrno(e, "log device " + name);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && errno != EINTR) throwErrno(errno, "log device " + name);
}

}  // namespace tarm::posix
