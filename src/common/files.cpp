#include "common/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.h"

namespace tarm {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

int openOrThrow(const std::string& path, int flags, mode_t mode = 0644) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throwErrno(errno, "open " + path);
    return fd;
}

void writeAll(int fd, std::string_view bytes, const std::string& what) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, "write " + what);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string readAll(std::string_view name) {
    std::string path = resolveFileName(name);
    Fd fd(openOrThrow(path, O_RDONLY));
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) throw GameError{err::pathAccess, path + " is a folder"};
    std::string data;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, "read " + path);
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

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
    std::string path = resolveFileName(n);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return regular ? -1 : 0;
}

std::vector<std::string> readTextLines(std::string_view name) {
    std::string data = readAll(name);
    if (auto eof = data.find('\x1a'); eof != std::string::npos) data.resize(eof);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t lf = data.find('\n', start);
        std::size_t end = lf == std::string::npos ? data.size() : lf;
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

std::string readScreenBytes(std::string_view name) {
    std::string data = readAll(name);
    if (auto eof = data.find('\x1a'); eof != std::string::npos) data.resize(eof);
    return data;
}

void appendLine(std::string_view name, std::string_view line) {
    std::string path = resolveFileName(name);
    Fd fd(openOrThrow(path, O_WRONLY | O_CREAT | O_APPEND));
    std::string bytes(line);
    bytes += "\r\n";
    writeAll(fd.get(), bytes, path);
}

void replaceFile(std::string_view name, std::string_view bytes) {
    std::string path = resolveFileName(name);
    std::string temp = path + ".TMP";
    {
        Fd fd(openOrThrow(temp, O_WRONLY | O_CREAT | O_TRUNC));
        try {
            writeAll(fd.get(), bytes, temp);
            if (::fsync(fd.get()) != 0) throwErrno(errno, "flush " + temp);
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        throwErrno(e, "rename " + path);
    }
}

FileLock::FileLock(std::string_view lockName) {
    std::string path = resolveFileName(lockName);
    fd_ = openOrThrow(path, O_RDWR | O_CREAT);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        int e = errno;
        ::close(fd_);
        fd_ = -1;
        throwErrno(e, "lock " + path);
    }
}

std::optional<FileLock> FileLock::tryLock(std::string_view lockName) {
    std::string path = resolveFileName(lockName);
    Fd fd(openOrThrow(path, O_RDWR | O_CREAT));
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return std::nullopt;
        throwErrno(errno, "lock " + path);
    }
    return FileLock(Held{fd.release()});
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace tarm
