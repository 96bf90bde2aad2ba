// What a sysop watching a node costs the game: CPU per screen change and the bytes a
// watcher is sent per change, with no watcher, one that reads, and one that is stuck.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/attach_protocol.h"
#include "platform/posix/posix_platform.h"

namespace {

// The clock counts this process alone, so the forked watcher's own reading is left out of the
// game's cost.
double cpuSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int connectTo(const std::string& path) {
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte before the end of the field, so a
    // terminating zero remains.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) return -1;
    return fd;
}

enum class Watcher { none, reading, stuck };

// A child that watches; it reports the bytes it read through `report`.
pid_t startWatcher(const std::string& path, Watcher kind, int report) {
    // The parent leaves at once with the child's pid, or with -1 when the fork failed; run()
    // treats that as having no watcher.
    pid_t pid = fork();
    if (pid != 0) return pid;
    int fd = connectTo(path);
    std::string hello = tarm::encodeAttachHello(25, 80);
    // After a failed connect the write is skipped. _exit() leaves without flushing the stdio
    // buffer copied from the parent, which would otherwise print the parent's figures twice.
    if (fd < 0 || ::write(fd, hello.data(), hello.size()) < 0) _exit(1);
    long total = 0;
    char buf[65536];
    if (kind == Watcher::reading) {
        // Reading goes on until the game closes its end (0) or an error comes; only then is the
        // total known and reported.
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) total += n;
    } else {
        pause();
    }
    if (::write(report, &total, sizeof total) < 0) _exit(1);
    _exit(0);
}

void run(const char* label, Watcher kind, const std::string& dir) {
    const int changes = 20000;
    auto game = std::make_unique<tarm::posix::PosixPlatform>(-1, -1);
    tarm::posix::PosixPlatform& p = *game;
    p.chooseLocalScreen(tarm::LocalScreen::headless);
    std::string path = dir + "/BENCH.SOK";
    p.offerLocalScreen(path);
    int report[2];
    if (::pipe(report) != 0) return;
    pid_t child = kind == Watcher::none ? -1 : startWatcher(path, kind, report[1]);
    // Waits until the watcher is attached, in up to 200 turns of idle(0.01), so that its joining
    // is not counted as part of the changes. Without a child the loop ends at once.
    for (int i = 0; i < 200 && p.terminalConsole().views().empty() && child > 0; ++i) p.idle(0.01);

    double cpu0 = cpuSeconds();
    for (int i = 0; i < changes; ++i) {
        p.console().screen().print("Row " + std::to_string(i) + ": You're cruising on I-40.  You feel fine.\r\n");
        p.idle(0);
    }
    // The last frame out before the count stops.
    for (int i = 0; i < 20; ++i) p.idle(0.005);
    // Taken before the platform is destroyed and the child collected, so neither adds to the
    // figure.
    double cpu = cpuSeconds() - cpu0;
    long bytes = 0;
    if (child > 0) {
        // A stuck watcher sits in pause() and does not notice the closed connection; without the
        // signal waitpid() below would wait for ever. Its byte count stays 0.
        if (kind == Watcher::stuck) ::kill(child, SIGTERM);
        // This must come before the read of the pipe: the reader writes its total after its
        // connection ends, so the other order would leave both sides waiting.
        game.reset();  // the watcher sees the end and reports
        if (kind == Watcher::reading && ::read(report[0], &bytes, sizeof bytes) != sizeof bytes) bytes = -1;
        waitpid(child, nullptr, 0);
    }
    ::close(report[0]);
    ::close(report[1]);
    // CPU seconds become microseconds per change: 0.2 s over 20000 changes prints as 10.00.
    std::printf("%-22s %8.2f us CPU per change  %8.1f bytes to the watcher per change\n", label,
                cpu / changes * 1e6, static_cast<double>(bytes) / changes);
}

}  // namespace

int main() {
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarmade-bench-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::printf("20000 screen changes (a line printed, the text area scrolled), one idle(0) each:\n");
    run("no watcher", Watcher::none, dir);
    run("one watcher reading", Watcher::reading, dir);
    run("one watcher stuck", Watcher::stuck, dir);
    std::filesystem::remove_all(dir);
}
