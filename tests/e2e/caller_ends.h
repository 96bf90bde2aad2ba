#pragma once
// The caller's side of a line, for the real program: a process the test starts (socat),
// an environment setting for the program's start, and one end of a line the test reads
// and types on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "scripted_terminal.h"
#include "vt_screen.h"

namespace tarm::test {

inline bool onPath(const std::string& tool) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find(':', at);
        if (end == std::string::npos) end = path.size();
        if (::access((path.substr(at, end - at) + "/" + tool).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// NAME=value for the programs started while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (was_) ::setenv(name_, was_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

// A helper program running in a folder, its output discarded; killed when it goes.
class Spawned {
public:
    // `stdio` becomes the program's standard input and output (-1: /dev/null).
    Spawned(const std::vector<std::string>& args, const std::filesystem::path& dir, int stdio = -1)
        : Spawned(args, dir, stdio, stdio, -1) {}
    // Standard input and output apart (-1: /dev/null), and `keep` left open under its
    // own number, as a BBS leaves the caller's socket for its door.
    Spawned(const std::vector<std::string>& args, const std::filesystem::path& dir, int in, int out, int keep) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) _exit(126);
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(in >= 0 ? in : null, 0);
            ::dup2(out >= 0 ? out : null, 1);
            ::dup2(null, 2);
            // Nothing else of the test's: a line the test closes must close for real.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != keep) ::close(fd);
            ::setsid();
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Spawned() { stop(); }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // The exit status when it ends within the deadline, -1 otherwise, 1000 + n when
    // signal n killed it.
    int waitExit(double seconds = 60) {
        double deadline = monotonicNow() + seconds;
        int status = 0;
        struct rusage ru {};
        while (pid_ > 0 && ::wait4(pid_, &status, WNOHANG, &ru) != pid_) {
            if (monotonicNow() > deadline) return -1;
            ::usleep(20000);
        }
        pid_ = -1;
        cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                     static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

    double cpuSeconds = 0;  // what the program used in all, once waitExit saw it end
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The test's end of a caller line: what arrives is drawn on a screen, keys go out.
class CallerEnd {
public:
    explicit CallerEnd(int fd) : fd_(fd), screen_(25, 80) {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~CallerEnd() { close(); }
    CallerEnd(const CallerEnd&) = delete;
    CallerEnd& operator=(const CallerEnd&) = delete;

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void send(std::string_view bytes) const {
        while (!bytes.empty() && fd_ >= 0) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
            else if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        }
    }
    // Reads what comes within timeoutMs; false at end of file.
    bool pump(int timeoutMs) {
        struct pollfd p {fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&p, 1, timeoutMs) <= 0) return fd_ >= 0;
        char buf[8192];
        for (;;) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
            if (n < 0) return true;
            received_.append(buf, static_cast<std::size_t>(n));
            onBytes(std::string_view(buf, static_cast<std::size_t>(n)));
        }
    }
    bool waitForText(std::string_view text, double seconds = 30) {
        double deadline = monotonicNow() + seconds;
        while (!screen_.contains(text) && received_.find(text) == std::string::npos) {
            if (monotonicNow() > deadline || !pump(50)) return screen_.contains(text);
        }
        // Prompts purge the input right after they are sent: a key typed back at once
        // could be thrown away.
        ::usleep(50000);
        return true;
    }
    // From now on, waitForNew sees only what arrives after this.
    void mark() { mark_ = received_.size(); }
    std::size_t markAt() const { return mark_; }
    bool waitForNew(std::string_view text, double seconds = 30) {
        double deadline = monotonicNow() + seconds;
        while (received_.find(text, mark_) == std::string::npos)
            if (monotonicNow() > deadline || !pump(50)) return received_.find(text, mark_) != std::string::npos;
        return true;
    }
    const VtScreen& screen() const { return screen_; }
    const std::string& received() const { return received_; }
    int fd() const { return fd_; }

protected:
    virtual void onBytes(std::string_view bytes) { screen_.feed(bytes); }

    int fd_;
    VtScreen screen_;
    std::string received_;
    std::size_t mark_ = 0;
};

// A telnet client on a terminal of the given kind, for the real program.
class TerminalCaller : public CallerEnd {
public:
    TerminalCaller(int fd, bool utf8, bool answers = true) : CallerEnd(fd), term_(utf8, true, answers) {}
    // The door's bytes, telnet commands taken out.
    const std::string& text() const { return term_.text(); }
    int reports() const { return term_.reports(); }

protected:
    void onBytes(std::string_view bytes) override {
        std::size_t had = term_.text().size();
        send(term_.feed(bytes));
        screen_.feed(std::string_view(term_.text()).substr(had));
    }

private:
    ScriptedTerminal term_;
};

// A loopback TCP connection: the door's end and the test's end.
struct LoopbackPair {
    LoopbackPair() {
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 1);
        socklen_t len = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        caller = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a);
        door = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        // Only the door's end goes to the program.
        ::fcntl(caller, F_SETFD, FD_CLOEXEC);
    }
    int door = -1, caller = -1;
};

// A TCP port on 127.0.0.1 that nobody listens on at the moment.
inline int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Waits for a path to appear (a link socat makes).
inline bool appears(const std::filesystem::path& p, double seconds = 10) {
    double deadline = monotonicNow() + seconds;
    while (!std::filesystem::exists(p)) {
        if (monotonicNow() > deadline) return false;
        ::usleep(20000);
    }
    return true;
}

}  // namespace tarm::test
