#include "common/files.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/errors.h"
#include "common/numbers.h"

namespace tarm {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) { return upperCase(a) == upperCase(b); }

// Opens without waiting: a FIFO or a device under a game file's name would otherwise
// hold the open (and later the read) until something appears at its other end. -1 with
// errno set when it cannot.
int openNow(const std::string& path, int flags, mode_t mode = 0644) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FileDescriptor openOrThrow(const std::string& path, int flags, mode_t mode = 0644) {
    const int fd = openNow(path, flags, mode);
    if (fd < 0) throwErrno(errno, "open " + path);
    return FileDescriptor(fd);
}

bool isPlainFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

[[noreturn]] void refuseOddFile(const std::string& path) {
    throw GameError{err::pathAccess, path + " is not a plain file"};
}

FileDescriptor openForReading(std::string_view name, std::string& path) {
    path = resolveFileName(name);
    FileDescriptor fd = openOrThrow(path, O_RDONLY);
    if (!isPlainFile(fd.get())) refuseOddFile(path);
    return fd;
}

// Reads the file in slices and hands each to `take` until it returns false or the
// file ends.
template <typename Take>
void readSlices(std::string_view name, Take take) {
    std::string path;
    FileDescriptor fd = openForReading(name, path);
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, "read " + path);
        }
        if (n == 0 || !take(std::string_view(buf, static_cast<std::size_t>(n)))) return;
    }
}

// Splits text into lines as it arrives, keeping no more than the limits allow.
class LineCollector {
public:
    explicit LineCollector(const TextLimits& limits) : limits_(limits) {}

    // False once nothing more is wanted.
    bool take(std::string_view bytes) {
        if (const auto eof = bytes.find('\x1a'); eof != std::string_view::npos) {
            bytes = bytes.substr(0, eof);
            ended_ = true;
        }
        if (bytes.size() > limits_.maxFileBytes - seen_) {
            bytes = bytes.substr(0, limits_.maxFileBytes - seen_);
            out_.more = ended_ = true;
        }
        seen_ += bytes.size();
        while (!bytes.empty() && !full()) {
            const auto lf = bytes.find('\n');
            keep(bytes.substr(0, lf));
            if (lf == std::string_view::npos) break;
            endLine();
            bytes.remove_prefix(lf + 1);
        }
        if (full() && !bytes.empty()) out_.more = ended_ = true;
        return !ended_;
    }

    TextLines finish() {
        if ((!line_.empty() || lineCut_) && !full()) endLine();
        return std::move(out_);
    }

private:
    bool full() const { return out_.lines.size() >= limits_.maxLines; }

    void keep(std::string_view part) {
        // One byte over the limit is kept for a CR that may end the line.
        const std::size_t room = limits_.maxLineBytes + 1 - std::min(line_.size(), limits_.maxLineBytes + 1);
        if (part.size() > room) lineCut_ = true;
        line_.append(part.substr(0, room));
    }

    void endLine() {
        if (!line_.empty() && line_.back() == '\r' && !lineCut_) line_.pop_back();
        if (lineCut_ || line_.size() > limits_.maxLineBytes) {
            line_.resize(limits_.maxLineBytes);
            out_.cutLines.push_back(out_.lines.size());
        }
        out_.lines.push_back(std::move(line_));
        line_.clear();
        lineCut_ = false;
    }

    TextLimits limits_;
    TextLines out_;
    std::string line_;
    bool lineCut_ = false, ended_ = false;
    std::size_t seen_ = 0;
};

// The directory part of a path, with its slash ("" for a bare name).
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The temporary names a writer gives the new contents of `target`: the target's name,
// the writer's process and a number, so no two writers ever share one and no file that
// is not the door's own can stand in the way of the next writer.
std::string tempName(const std::string& target, long process, int number) {
    return target + "." + std::to_string(process) + "-" + std::to_string(number) + ".TMP";
}

// The process a temporary name of `base` belongs to, or 0 when the name is none.
long tempNameProcess(std::string_view name, std::string_view base) {
    if (!name.starts_with(base) || name.size() <= base.size() + 1 || name[base.size()] != '.' || !name.ends_with(".TMP"))
        return 0;
    name = name.substr(base.size() + 1, name.size() - base.size() - 5);
    const auto dash = name.find('-');
    auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 9 && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(name.substr(0, dash)) || !digits(name.substr(dash + 1))) return 0;
    return std::stol(std::string(name.substr(0, dash)));
}

// Removes the temporary files of `target` that a writer of ours left when it was killed:
// plain files of the door's user whose process has ended. Anything else (a link, a FIFO,
// another user's file, a live writer's file) stays where it is and is in nobody's way.
void removeStaleTemps(const std::string& target) {
    const std::string dir = directoryOf(target);
    const std::string base = target.substr(dir.size());
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const long process = tempNameProcess(e->d_name, base);
        if (process <= 0 || process > std::numeric_limits<pid_t>::max()) continue;
        if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
        const std::string path = dir + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) stale.push_back(path);
    }
    ::closedir(d);
    for (const std::string& path : stale) ::unlink(path.c_str());
}

// A new temporary file for `target`, created exclusively and never through a link.
FileDescriptor openTemp(const std::string& target, std::string& temp) {
    const long process = static_cast<long>(::getpid());
    for (int number = 1;; ++number) {
        temp = tempName(target, process, number);
        const int fd = openNow(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (fd >= 0) return FileDescriptor(fd);
        // Whatever holds the name (ours, in use, or planted) is left alone: the next
        // number is free of it.
        if (errno != EEXIST || number >= 1000) throwErrno(errno, "create " + temp);
    }
}

// The owner of a link a write may pass through: the door's own user, or root (who can
// write anything anyway).
bool linkMayBeFollowed(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

}  // namespace

std::string resolveFileName(std::string_view name) {
    std::string n(name);
    if (n.empty()) return n;
    if (::access(n.c_str(), F_OK) == 0) return n;
    std::string dir = ".", base = n;
    if (auto slash = n.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : n.substr(0, slash);
        base = n.substr(slash + 1);
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return n;
    std::string found = n;
    while (dirent* e = ::readdir(d)) {
        if (sameIgnoringCase(e->d_name, base)) {
            found = (dir == "." && n.find('/') == std::string::npos) ? std::string(e->d_name)
                                                                    : dir + (dir == "/" ? "" : "/") + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

int16_t testFileExists(std::string_view name) {
    std::string n(name.substr(0, std::min<std::size_t>(79, name.size())));
    if (auto z = n.find('\0'); z != std::string::npos) n.resize(z);
    if (n.empty()) return 0;
    const std::string path = resolveFileName(n);
    const FileDescriptor fd(openNow(path, O_RDONLY));
    return fd.isOpen() && isPlainFile(fd.get()) ? -1 : 0;
}

TextLines readTextLines(std::string_view name, const TextLimits& limits) {
    LineCollector lines(limits);
    readSlices(name, [&](std::string_view slice) { return lines.take(slice); });
    return lines.finish();
}

TextLines textLines(std::string_view bytes, const TextLimits& limits) {
    LineCollector lines(limits);
    lines.take(bytes);
    return lines.finish();
}

ScreenBytes readScreenBytes(std::string_view name, std::size_t maxBytes) {
    ScreenBytes out;
    readSlices(name, [&](std::string_view slice) {
        const auto eof = slice.find('\x1a');
        const std::string_view part = slice.substr(0, eof);
        const std::size_t room = maxBytes - out.bytes.size();
        out.bytes.append(part.substr(0, room));
        if (part.size() > room) out.more = true;
        return eof == std::string_view::npos && !out.more;
    });
    return out;
}

std::string readFileBounded(std::string_view name, std::size_t maxBytes) {
    std::string data;
    readSlices(name, [&](std::string_view slice) {
        data.append(slice.substr(0, maxBytes - data.size()));
        return data.size() < maxBytes;
    });
    return data;
}

void appendLine(std::string_view name, std::string_view line, std::string_view end, NameLookup lookup) {
    const std::string path = lookup == NameLookup::exact ? std::string(name) : resolveFileName(name);
    // A link planted at a log's name would have the door append its lines (a caller's
    // name among them) to whatever file the link names.
    const int opened = openNow(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW);
    if (opened < 0 && errno == ELOOP) throw GameError{err::pathAccess, path + " is a symbolic link; not followed"};
    if (opened < 0) throwErrno(errno, "open " + path);
    FileDescriptor fd(opened);
    if (!isPlainFile(fd.get())) refuseOddFile(path);
    std::string bytes(line);
    bytes += end;
    writeAll(fd.get(), bytes, path);
    fd.closeChecked(path);
}

namespace {

// The folder as the sysop knows it: absolute, without its closing slash.
std::string shownFolder(const std::string& folder) {
    char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (!real) return folder.empty() ? "." : folder;
    std::string shown(real);
    std::free(real);
    return shown;
}

std::optional<WriteProblem> folderProblem(const std::string& path) {
    const std::string folder = directoryOf(path);
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0) return std::nullopt;
    const std::string reason = std::strerror(errno);
    return WriteProblem{shownFolder(folder), reason};
}

}  // namespace

std::optional<WriteProblem> cannotReplace(std::string_view name) { return folderProblem(writeTarget(name)); }

std::optional<WriteProblem> cannotAppend(std::string_view name) {
    const std::string path = resolveFileName(name);
    if (::access(path.c_str(), F_OK) != 0) return folderProblem(path);
    if (::access(path.c_str(), W_OK) == 0) return std::nullopt;
    const std::string reason = std::strerror(errno);
    const std::string folder = directoryOf(path);
    return WriteProblem{shownFolder(folder) + "/" + path.substr(folder.size()), reason};
}

std::string writeTarget(std::string_view name) {
    std::string path = resolveFileName(name);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (!linkMayBeFollowed(st))
            throw GameError{err::pathAccess, path + " is a symbolic link of another user; not followed"};
        std::string link(static_cast<std::size_t>(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) throwErrno(errno, "follow " + path);
        link.resize(static_cast<std::size_t>(n));
        path = link.starts_with('/') ? link : directoryOf(path) + link;
    }
    throwErrno(ELOOP, "follow " + std::string(name));
}

ReplacementSet::~ReplacementSet() {
    for (const Pending& p : pending_) ::unlink(p.temp.c_str());
}

void ReplacementSet::add(std::string_view name, std::string_view bytes) {
    // An empty name would make a temporary ".TMP" that no rename can place.
    if (name.empty()) throwErrno(ENOENT, "replace a file without a name");
    const std::string target = writeTarget(name);
    // A later content for the same file wins, as a second write would.
    for (auto p = pending_.begin(); p != pending_.end();) {
        if (p->target != target) {
            ++p;
            continue;
        }
        ::unlink(p->temp.c_str());
        p = pending_.erase(p);
    }
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    // A device or FIFO a name points at is never replaced by a file.
    if (replacing && !S_ISREG(old.st_mode)) refuseOddFile(target);
    removeStaleTemps(target);
    std::string temp;
    FileDescriptor fd = openTemp(target, temp);
    pending_.push_back({temp, target});
    if (replacing) {
        // Only root can give a file away; anyone else keeps it as their own.
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) throwErrno(errno, "permissions of " + temp);
        (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    writeAll(fd.get(), bytes, temp);
    if (::fsync(fd.get()) != 0) throwErrno(errno, "flush " + temp);
    fd.closeChecked(temp);
}

void ReplacementSet::commit() {
    while (!pending_.empty()) {
        const Pending& p = pending_.front();
        if (::rename(p.temp.c_str(), p.target.c_str()) != 0) throwErrno(errno, "rename " + p.target);
        pending_.erase(pending_.begin());
    }
}

void replaceFile(std::string_view name, std::string_view bytes) {
    ReplacementSet files;
    files.add(name, bytes);
    files.commit();
}

bool placeNewFile(std::string_view name, std::string_view bytes) {
    if (name.empty()) throwErrno(ENOENT, "make a file without a name");
    const std::string target(name);
    removeStaleTemps(target);
    std::string temp;
    FileDescriptor fd = openTemp(target, temp);
    struct Remove {
        const std::string& path;
        ~Remove() { ::unlink(path.c_str()); }
    } removeTemp{temp};
    writeAll(fd.get(), bytes, temp);
    if (::fsync(fd.get()) != 0) throwErrno(errno, "flush " + temp);
    fd.closeChecked(temp);
    // link() gives the file its name only when nothing has it, in one step.
    if (::link(temp.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    throwErrno(errno, "make " + target);
}

namespace {

FileDescriptor openLockFile(const std::string& path) {
    int fd = openNow(path, O_RDWR | O_CREAT | O_NOFOLLOW);
    // flock needs no write access: a lock file that exists in a folder we may not write
    // still serves, and the write that follows reports the folder.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = openNow(path, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) throwErrno(errno, "open " + path);
    FileDescriptor owned(fd);
    if (!isPlainFile(owned.get())) refuseOddFile(path);
    return owned;
}

}  // namespace

FileLock::FileLock(std::string_view lockName) {
    const std::string path = resolveFileName(lockName);
    fd_ = openLockFile(path);
    while (::flock(fd_.get(), LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        throwErrno(errno, "lock " + path);
    }
}

std::optional<FileLock> FileLock::tryLock(std::string_view lockName) {
    const std::string path = resolveFileName(lockName);
    FileDescriptor fd = openLockFile(path);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return std::nullopt;
        throwErrno(errno, "lock " + path);
    }
    return FileLock(std::move(fd));
}

FileLock::FileLock(FileLock&& other) noexcept = default;

FileLock::~FileLock() {
    if (fd_.isOpen()) ::flock(fd_.get(), LOCK_UN);
}

}  // namespace tarm
