#include "platform/posix/file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/errors.h"

namespace tarm {

FileDescriptor::~FileDescriptor() { reset(); }

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileDescriptor::reset() {
    // Linux releases the descriptor even when close is interrupted: never close twice.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void FileDescriptor::closeChecked(const std::string& what) {
    if (fd_ < 0) return;
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) throwErrno(errno, "close " + what);
}

void writeAll(int fd, std::string_view bytes, const std::string& what) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would loop for ever; no file does it, a device might.
        if (n <= 0) throwErrno(n < 0 ? errno : EIO, "write " + what);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace tarm
