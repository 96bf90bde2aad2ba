#pragma once
// The real program under a pseudo-terminal: start it in a folder, type at it, read what
// it draws through VtScreen, signal it, and collect its exit status.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vt_screen.h"

namespace tarm::test {

inline double monotonicNow() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A fresh folder under /tmp, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/tarmade-e2e-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Every file of the shipped data folder.
    void seedFrom(const std::filesystem::path& data) const {
        for (const auto& e : std::filesystem::directory_iterator(data))
            if (e.is_regular_file()) std::filesystem::copy_file(e.path(), path_ / e.path().filename());
    }

private:
    std::filesystem::path path_;
};

// The termios a new terminal starts with (cooked: canonical input, echo, signals).
inline struct termios freshTermios() {
    int m = -1, s = -1;
    struct termios t {};
    if (openpty(&m, &s, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(s, &t);
        ::close(m);
        ::close(s);
    }
    return t;
}

// The terminal is the program's controlling terminal (closing it sends SIGHUP), or
// only its standard input and output in a session without one.
enum class Controlling { yes, no };

class PtySession {
public:
    PtySession(const std::string& binary, const std::vector<std::string>& args, const std::filesystem::path& dir,
               int rows = 30, int cols = 100, Controlling controlling = Controlling::yes)
        : screen_(rows, cols), startTermios_(freshTermios()) {
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        struct termios t = startTermios_;
        if (controlling == Controlling::yes) {
            pid_ = forkpty(&master_, nullptr, &t, &ws);
        } else {
            int slave = -1;
            if (openpty(&master_, &slave, nullptr, &t, &ws) != 0) throw std::runtime_error("openpty");
            pid_ = fork();
            if (pid_ == 0) {
                // A session of its own, and the terminal opened before it: no controlling terminal.
                setsid();
                ::close(master_);
                for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
                if (slave > 2) ::close(slave);
            } else {
                ::close(slave);
            }
        }
        if (pid_ < 0) throw std::runtime_error("forkpty");
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("TERM", "xterm", 1);
            setenv("SHELL", "/bin/sh", 1);
            // The sysop turns the F5 shell on; the sessions here do.
            setenv("TARMADE_SHELL", "/bin/sh", 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(binary.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtySession() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    // Ended and collected; then the CPU seconds it used in all.
    bool exited() { return reaped(); }
    double cpuSecondsAtExit() const {
        auto seconds = [](const struct timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        return seconds(usage_.ru_utime) + seconds(usage_.ru_stime);
    }
    int masterFd() const { return master_; }
    const VtScreen& screen() const { return screen_; }
    const std::string& transcript() const { return transcript_; }

    void send(std::string_view bytes) const {
        while (!bytes.empty()) {
            ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
            else if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        }
    }
    void signal(int sig) const { ::kill(pid_, sig); }
    // The window changes size (the program gets SIGWINCH).
    void resize(int rows, int cols) const {
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // The terminal goes away, as when the sysop's window is closed.
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }

    // Reads what arrives within timeoutMs (less when output comes); bytes read.
    std::size_t pump(int timeoutMs) {
        struct pollfd p {master_, POLLIN, 0};
        if (master_ < 0) {
            ::poll(nullptr, 0, timeoutMs);
            return 0;
        }
        if (::poll(&p, 1, timeoutMs) <= 0) return 0;
        std::size_t total = 0;
        char buf[8192];
        for (;;) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
            transcript_.append(buf, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
        }
        if (total == 0 && (p.revents & (POLLHUP | POLLERR))) hungUp_ = true;
        return total;
    }

    // Reads until the screen satisfies `done`; false when the program ended or the
    // deadline (there only to fail a hung test) passed first.
    bool waitFor(const std::function<bool(const VtScreen&)>& done, double seconds = 30) {
        double deadline = monotonicNow() + seconds;
        while (!done(screen_)) {
            if (monotonicNow() > deadline || reaped()) {
                // What a program wrote just before it ended is still to be read.
                while (pump(50) > 0) {
                }
                return done(screen_);
            }
            pump(50);
        }
        return true;
    }
    bool waitForText(std::string_view text, double seconds = 30) {
        return waitFor([&](const VtScreen& s) { return s.contains(text); }, seconds);
    }

    // The exit status when the program ends on its own within the deadline; -1 when it
    // did not; 1000 + n when signal n killed it.
    int waitExit(double seconds = 60) {
        double deadline = monotonicNow() + seconds;
        while (!reaped()) {
            if (monotonicNow() > deadline) return -1;
            pump(50);
        }
        while (pump(50) > 0) {
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 1000 + WTERMSIG(status_);
    }

    // The terminal's settings now, and as the program found them.
    struct termios termiosNow() const {
        struct termios t {};
        tcgetattr(master_, &t);
        return t;
    }
    const struct termios& startTermios() const { return startTermios_; }

private:
    bool reaped() {
        if (exited_) return true;
        if (wait4(pid_, &status_, WNOHANG, &usage_) == pid_) exited_ = true;
        return exited_;
    }

    VtScreen screen_;
    struct termios startTermios_ {};
    std::string transcript_;
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = 0;
    struct rusage usage_ {};
    bool exited_ = false;
    bool hungUp_ = false;
};

}  // namespace tarm::test
