/*
 * Wraps Linux file calls so that their failures come back as SystemError values, with errno sorted
 * into kinds by one table and a default value meaning success. openFile hands a descriptor to a
 * File, which owns it; the read, write, lock and ownership calls borrow it, and closeChecked or
 * the destructor ends it. Results passed by reference are set only on success, except the list
 * that namesInFolder fills as it goes.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "common/errors.h"

namespace tarm::fsys {

namespace {

// The code stays beside the kind, so describe can still tell EROFS from EACCES though both are
// notPermitted. Zero gives success, which namesInFolder relies on at the end of a listing.
SystemError failure(int e) {
    using K = SystemError::Kind;
    switch (e) {
    case 0: return {};
    case EEXIST:
    case ENOTEMPTY: return {K::nameTaken, e};
    case ENOENT: return {K::notThere, e};
    case ENOTDIR: return {K::notAFolder, e};
    // An open with O_NOFOLLOW gives this when the last part of the path is a link; a circle of
    // links gives it too.
    case ELOOP: return {K::isLink, e};
    case EACCES:
    case EPERM:
    case EROFS: return {K::notPermitted, e};
    case EXDEV: return {K::otherFileSystem, e};
    case EWOULDBLOCK: return {K::lockHeld, e};
    default: return {K::other, e};
    }
}

// Call it straight after the failed call, before anything else can change errno.
SystemError lastFailure() { return failure(errno); }

int fd(const File& f) { return static_cast<int>(f.handle()); }

FileInfo infoFrom(const struct stat& st) {
    FileInfo i;
    i.type = S_ISREG(st.st_mode)   ? FileInfo::Type::plain
             : S_ISDIR(st.st_mode) ? FileInfo::Type::folder
             : S_ISLNK(st.st_mode) ? FileInfo::Type::link
                                   : FileInfo::Type::other;
    i.owner = st.st_uid;
    i.group = st.st_gid;
    i.ours = st.st_uid == ::geteuid();
    i.administrators = st.st_uid == 0;
    // Drops the file type and keeps the permission, set-id and sticky bits: mode 0100644 becomes
    // 0644.
    i.permissions = st.st_mode & 07777;
    i.size = static_cast<std::uint64_t>(st.st_size);
    return i;
}

}  // namespace

int16_t gameErrorNumber(const SystemError& e) { return errorNumberFor(e.code); }

std::string describe(const SystemError& e) { return std::strerror(e.code); }

File::~File() {
    if (isOpen()) ::close(fd(*this));
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, closedHandle)) {}

// Without the self check, a file moved onto itself would keep the number of a descriptor just
// closed.
File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (isOpen()) ::close(fd(*this));
        handle_ = std::exchange(other.handle_, closedHandle);
    }
    return *this;
}

SystemError openFile(const std::string& path, OpenFor use, File& out, bool ownerOnly) {
    // O_NONBLOCK keeps the open of a pipe from waiting for its other end, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (use) {
    // The one use that follows a link at the end of the path; the others refuse it as isLink.
    case OpenFor::reading: flags |= O_RDONLY; break;
    case OpenFor::appending: flags |= O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW; break;
    // O_EXCL makes an existing name fail as nameTaken, so a file already there is never opened for
    // this.
    case OpenFor::creating: flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case OpenFor::locking: flags |= O_RDWR | O_CREAT | O_NOFOLLOW; break;
    case OpenFor::lockingReadOnly: flags |= O_RDONLY | O_NOFOLLOW; break;
    }
    int opened;
    do {
        // The mode counts only for a file this call creates, less the umask; an existing file
        // keeps its permissions.
        opened = ::open(path.c_str(), flags, ownerOnly ? 0600 : 0644);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return lastFailure();
    out = File(opened);
    return {};
}

// Success with `got` at 0 means end of file when `room` is not zero. Fewer bytes than `room` is no
// error, so a caller wanting more calls again.
SystemError readSome(const File& f, char* into, std::size_t room, std::size_t& got) {
    for (;;) {
        const ssize_t n = ::read(fd(f), into, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastFailure();
        got = static_cast<std::size_t>(n);
        return {};
    }
}

// A short write goes on from where it stopped: if 4 of 10 bytes are taken, the next call offers
// the other 6. After a failure, part of the bytes may already be in the file.
SystemError writeAll(const File& f, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd(f), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would go on for ever; no file does it, a device might.
        if (n <= 0) return failure(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

SystemError flush(const File& f) { return ::fsync(fd(f)) == 0 ? SystemError{} : lastFailure(); }

SystemError closeChecked(File& f) {
    if (!f.isOpen()) return {};
    // Linux releases the descriptor even when close is interrupted: never close twice.
    if (::close(static_cast<int>(f.release())) != 0 && errno != EINTR) return lastFailure();
    return {};
}

// Type::link can come only from the lstat branch; following a link whose target is missing gives
// notThere.
SystemError infoOf(const std::string& path, bool followLinks, FileInfo& out) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return lastFailure();
    out = infoFrom(st);
    return {};
}

SystemError infoOf(const File& f, FileInfo& out) {
    struct stat st {};
    if (::fstat(fd(f), &st) != 0) return lastFailure();
    out = infoFrom(st);
    return {};
}

// A user id with no account entry still gets a name, such as "user 1001".
std::string ownerName(const FileInfo& info) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (::getpwuid_r(info.owner, &entry, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
    return "user " + std::to_string(info.owner);
}

bool runsAsAdministrator() { return ::geteuid() == 0; }

SystemError copyOwnership(const File& f, const FileInfo& like) {
    if (::fchmod(fd(f), static_cast<mode_t>(like.permissions)) != 0) return lastFailure();
    // Only root can give a file away; anyone else keeps it as their own.
    (void)!::fchown(fd(f), like.owner, like.group);
    return {};
}

// Unlike copyOwnership, a refused change of owner is reported here, and the permissions are not
// copied.
SystemError giveTo(const File& f, const FileInfo& like) {
    return ::fchown(fd(f), like.owner, like.group) == 0 ? SystemError{} : lastFailure();
}

SystemError makeOwnerOnly(const File& f) { return ::fchmod(fd(f), 0600) == 0 ? SystemError{} : lastFailure(); }

// The lock belongs to the open file, so a second open of the same file conflicts even within one
// process. Without `wait`, a held lock returns lockHeld at once.
SystemError lockFile(const File& f, bool wait) {
    while (::flock(fd(f), wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return lastFailure();
    }
    return {};
}

void unlockFile(const File& f) { ::flock(fd(f), LOCK_UN); }

// An existing `to` is replaced in one step, so others see the old file or the new one. Both names
// must be on one file system, or it fails as otherFileSystem.
SystemError replaceWith(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? SystemError{} : lastFailure();
}

SystemError moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // A name already in use returns here as nameTaken; only the codes for an unsupported call or
    // flag go on to the link.
    if (errno != EINVAL && errno != ENOSYS) return lastFailure();
    // A file system that cannot refuse a rename: link() also gives the file its name only
    // when nothing has it, in one step.
    if (::link(from.c_str(), to.c_str()) != 0) return lastFailure();
    ::unlink(from.c_str());
    return {};
}

SystemError addName(const std::string& existing, const std::string& added) {
    return ::link(existing.c_str(), added.c_str()) == 0 ? SystemError{} : lastFailure();
}

SystemError removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? SystemError{} : lastFailure(); }

SystemError makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 ? SystemError{} : lastFailure();
}

// Names are added to what the list already holds, in the folder's own order, unsorted. Those read
// before a failure stay in it.
SystemError namesInFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return lastFailure();
    for (;;) {
        // Only a change of errno tells the end of the folder from a failure.
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) break;
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // Saved first, since closedir may change errno.
    const int e = errno;
    ::closedir(d);
    return failure(e);
}

SystemError readLink(const std::string& path, std::string& target) {
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return lastFailure();
    // readlink cuts a long target without saying so, so a full buffer counts as too long.
    if (static_cast<std::size_t>(n) >= link.size()) return failure(ENAMETOOLONG);
    link.resize(static_cast<std::size_t>(n));
    target = std::move(link);
    return {};
}

std::string absolutePath(const std::string& path) {
    char* real = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
    // realpath needs the path to exist; when it fails the path comes back as given, perhaps still
    // relative.
    if (!real) return path.empty() ? "." : path;
    std::string out(real);
    std::free(real);
    return out;
}

SystemError checkAccess(const std::string& path, Access what) {
    int mode = F_OK;
    switch (what) {
    case Access::exists: break;
    case Access::read: mode = R_OK; break;
    case Access::write: mode = W_OK; break;
    case Access::readAndSearch: mode = R_OK | X_OK; break;
    case Access::writeAndSearch: mode = W_OK | X_OK; break;
    }
    // access judges by the real user, whereas FileInfo's `ours` goes by the effective one.
    return ::access(path.empty() ? "." : path.c_str(), mode) == 0 ? SystemError{} : lastFailure();
}

long currentProcess() { return static_cast<long>(::getpid()); }

bool processRuns(long process) {
    // kill takes zero and negative numbers as process groups, and a number above INT_MAX would not
    // fit pid_t.
    if (process <= 0 || process > INT_MAX) return false;
    // Signal 0 only tests for the process. EPERM means it exists but belongs to someone else, so
    // only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

std::uint64_t unpredictableNumber() {
    std::uint64_t n = 0;
    auto* at = reinterpret_cast<unsigned char*>(&n);
    std::size_t got = 0;
    while (got < sizeof n) {
        // Fewer bytes than asked may come back, so the loop fills the rest from `got` on.
        const ssize_t r = ::getrandom(at + got, sizeof n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        // No random source at all (a kernel before 3.17): the time and the process still
        // differ between writers.
        if (r < 0) return static_cast<std::uint64_t>(::getpid()) * 2654435761u ^ static_cast<std::uint64_t>(::time(nullptr));
        got += static_cast<std::size_t>(r);
    }
    return n;
}

}  // namespace tarm::fsys
