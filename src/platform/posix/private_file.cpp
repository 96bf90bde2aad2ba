/*
 * Places a file under its final name only once its contents are complete, and reads one back only
 * if the effective user owns it and no one else has permissions on it. Writing fills and flushes a
 * temporary file beside the target, then hard-links it to the final name. Reading opens first and
 * examines the open descriptor, so the file checked is the file read.
 */
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors.h"
#include "common/file_descriptor.h"

namespace tarm {

namespace {

void writeAllOf(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as EIO instead of being retried
        // forever.
        if (n <= 0) throwErrno(n < 0 ? errno : EIO, "write " + path);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // "a.key" gives ".", "/a.key" gives "/" and "/d/a.key" gives "/d".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool placePrivateFile(const std::string& path, std::string_view bytes) {
    std::string temp;
    int fd = -1;
    for (int k = 0; fd < 0; ++k) {
        temp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(k) + ".TMP";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already in use moves on to the next number; the hundredth clash, at k = 99,
        // throws.
        if (fd < 0 && (errno != EEXIST || k == 99)) throwErrno(errno, "make " + temp);
    }
    FileDescriptor owned(fd);
    // Removes the temporary name on every way out, success included: by then the link keeps the
    // contents under path.
    struct Remove {
        const std::string& path;
        ~Remove() { ::unlink(path.c_str()); }
    } removeTemp{temp};
    // The mode given to open() passes through the umask; this one does not widen it.
    if (::fchmod(fd, 0600) != 0) throwErrno(errno, "permissions of " + temp);
    writeAllOf(fd, bytes, temp);
    if (::fsync(fd) != 0) throwErrno(errno, "flush " + temp);
    owned.closeChecked(temp);
    // Unlike rename, link fails when path exists, so an existing file stays untouched and the
    // caller gets false.
    if (::link(temp.c_str(), path.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throwErrno(errno, "make " + path);
    }
    // The name itself survives a power cut once its folder is flushed.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

PrivateFileReading readPrivateFile(const std::string& path, std::size_t maxBytes) {
    PrivateFileReading r;
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the check for a plain file
    // then turns it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) r.missing = true;
        else if (errno == ELOOP) r.problem = "is a symbolic link";
        else throwErrno(errno, "open " + path);
        return r;
    }
    FileDescriptor owned(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) throwErrno(errno, "examine " + path);
    if (!S_ISREG(st.st_mode)) r.problem = "is not a plain file";
    else if (st.st_uid != ::geteuid()) r.problem = "belongs to another user";
    else if ((st.st_mode & 077) != 0) r.problem = "may be read or changed by other users (chmod 600 it)";
    if (!r.problem.empty()) return r;
    std::string bytes(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, bytes.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwErrno(errno, "read " + path);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    r.bytes = std::move(bytes);
    return r;
}

}  // namespace tarm
