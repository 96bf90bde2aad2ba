// The Windows door under Wine beside the Linux door, each with a socket caller: the
// Windows door handed its caller by the stand-in BBS (DOOR32.SYS, comm type 2), the
// Linux door on a loopback telnet socket as its standard I/O. Prints figures only:
// (a) data segments that reach the caller for one question (the set-up menu and its
// prompt) and for three keys echoed together; (b) CPU and wake-ups at the title menu.
// A segment per send call on a loopback socket whose sender does not wait to gather
// bytes, so (a) counts the door's sends from the caller's side, the same way on both.
// Needs the Windows build named in TARMACADE_WINDOWS_BUILD (./tools/run-tests makes it).
#include <dirent.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "line_figures.h"
#include "process_usage.h"
#include "e2e/caller_ends.h"
#include "support/wine_paths.h"

using namespace tarm::test;
using tarm::bench::titlePrompt;

namespace {

namespace fs = std::filesystem;

const char setUpPrompt[] = "Enter Choice (1-6): ";

long dataSegmentsIn(int fd) {
    struct tcp_info info {};
    socklen_t len = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 ? static_cast<long>(info.tcpi_data_segs_in) : -1;
}

// The last process in /proc whose folder there `holds` accepts, or -1.
template <typename Holds>
pid_t lastProcessWhere(Holds holds) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return -1;
    pid_t found = -1;
    while (struct dirent* e = ::readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid > 0 && holds(fs::path("/proc") / e->d_name)) found = pid;
    }
    ::closedir(proc);
    return found;
}

// The Linux process that runs the Windows door for this folder (Wine runs each Windows
// program as a process of its own), or -1.
pid_t wineDoorProcess(const std::string& marker) {
    return lastProcessWhere([&](const fs::path& dir) {
        std::string cmdline = wholeFile(dir / "cmdline");
        for (char& c : cmdline)
            if (c == '\0') c = ' ';
        return cmdline.find("tarmade.exe") != std::string::npos && cmdline.find(marker) != std::string::npos;
    });
}

// The prefix's wineserver, which every Wine program's waits go through, or -1.
pid_t wineServerOf(const std::string& prefix) {
    return lastProcessWhere([&](const fs::path& dir) {
        return wholeFile(dir / "comm").rfind("wineserver", 0) == 0 &&
               wholeFile(dir / "environ").find("WINEPREFIX=" + prefix + std::string(1, '\0')) != std::string::npos;
    });
}

struct Segments {
    long question = -1, echo = -1;
};

// Segments for the set-up question, then for three digits typed at once.
bool measureQuestion(CallerEnd& caller, Segments& s) {
    ::usleep(300000);
    long before = dataSegmentsIn(caller.fd());
    caller.mark();
    caller.send("S");
    if (!caller.waitForNew(setUpPrompt, 60)) return false;
    ::usleep(300000);
    s.question = dataSegmentsIn(caller.fd()) - before;
    before = dataSegmentsIn(caller.fd());
    caller.mark();
    caller.send("123");
    if (!caller.waitForNew("123", 30)) return false;
    ::usleep(300000);
    s.echo = dataSegmentsIn(caller.fd()) - before;
    return true;
}

struct Idle {
    double cpuPercent = -1, wakeUps = -1;
};

// CPU of the door's process (all its threads) and wake-ups of its main thread, and the
// CPU of a second process (Wine's server) over the same span.
Idle idleAt(CallerEnd& caller, pid_t pid, double span, pid_t beside = -1, double* besideCpu = nullptr) {
    Idle idle;
    if (pid <= 0) return idle;
    const tarm::bench::ProcessUsage before = tarm::bench::usageOf(pid), besideBefore = tarm::bench::usageOf(beside);
    const double t0 = monotonicNow();
    while (monotonicNow() - t0 < span) caller.pump(500);
    const tarm::bench::ProcessUsage after = tarm::bench::usageOf(pid), besideAfter = tarm::bench::usageOf(beside);
    const double elapsed = monotonicNow() - t0;
    idle.cpuPercent = 100 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
    idle.wakeUps = static_cast<double>(after.switches - before.switches) / elapsed;
    if (besideCpu && beside > 0) *besideCpu = 100 * (besideAfter.cpuSeconds - besideBefore.cpuSeconds) / elapsed;
    return idle;
}

void print(const char* door, const Segments& s, const Idle& idle, double span) {
    std::printf("%-22s (a) one question: %ld data segments, three keys echoed together: %ld (goal 1 each);"
                " (b) at the title for %.0f s: CPU %.4f %% of one core, %.2f wake-ups/s\n",
                door, s.question, s.echo, span, idle.cpuPercent, idle.wakeUps);
}

}  // namespace

int main() {
    const double span = 20;
    ScopedEnv charset("TARMADE_CHARSET", "cp437");

    // The Linux door: the caller on its standard I/O, telnet by the door.
    {
        ScratchDir dir;
        dir.seedFrom(TARMACADE_DATA_DIR);
        std::ofstream(dir.path() / "TARMADE.CFG").flush();
        ScopedEnv mapping("TARMADE_COM1", "telnet");
        LoopbackPair tcp;
        Spawned game({TARMADE_BINARY, "/GEN", "COM1", "9", "AN"}, dir.path(), tcp.door);
        ::close(tcp.door);
        CallerEnd caller(tcp.caller);
        if (!caller.waitForText("Enter name for game: ")) return std::puts("Linux door: no name prompt"), 1;
        caller.send("BENCH\r\n");
        if (!caller.waitForText(titlePrompt)) return std::puts("Linux door: no title menu"), 1;
        const Idle idle = idleAt(caller, game.pid(), span);
        Segments s;
        if (!measureQuestion(caller, s)) return std::puts("Linux door: no set-up menu"), 1;
        print("Linux door:", s, idle, span);
    }

    const char* build = std::getenv("TARMACADE_WINDOWS_BUILD");
    if (!build || !*build) return std::puts("Windows door: no Windows build named in TARMACADE_WINDOWS_BUILD"), 0;
    const std::vector<std::string> door = commandWords(fs::path(build) / "door-command");
    const std::vector<std::string> bbs = commandWords(fs::path(build) / "standin-bbs-command");
    if (door.size() < 2 || bbs.size() < 2) return std::puts("Windows door: the build wrote no door or stand-in BBS command"), 1;

    ScratchDir dir;
    const fs::path folder = dir.path() / "door", report = dir.path() / "report.txt";
    {
        std::vector<std::string> init(door.begin() + 1, door.end());
        for (const std::string& w : std::vector<std::string>{"--init", windowsPath(folder), "--nodes", "1"}) init.push_back(w);
        PtySession made(door.front(), init, dir.path(), 25, 100);
        if (made.waitExit(60) != 0) return std::printf("Windows door: --init failed: %s\n", made.transcript().c_str()), 1;
    }
    std::vector<std::string> words(bbs.begin() + 1, bbs.end());
    for (const std::string& w : std::vector<std::string>{"--door", windowsPath(door.back()), "--folder", windowsPath(folder),
                                                         "--nodes-dir", windowsPath(dir.path() / "nodes"), "--report",
                                                         windowsPath(report)})
        words.push_back(w);
    PtySession console(bbs.front(), words, dir.path(), 25, 80);
    const std::string mark = "listening on 127.0.0.1:";
    for (const double until = monotonicNow() + 60; wholeFile(report).find(mark) == std::string::npos;) {
        if (monotonicNow() > until) return std::puts("Windows door: the stand-in BBS did not listen"), 1;
        console.pump(100);
    }
    const std::string text = wholeFile(report);
    const int port = std::atoi(text.c_str() + text.find(mark) + mark.size());
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return std::puts("Windows door: no connection"), 1;
    TerminalCaller caller(fd, false);
    bool atTitle = false;
    for (const double until = monotonicNow() + 60; !atTitle && monotonicNow() < until;) {
        console.pump(20);
        atTitle = caller.waitForText(titlePrompt, 0.2);
    }
    if (!atTitle) return std::puts("Windows door: no title menu"), 1;
    // The emulator's words name the prefix: wine-run --prefix DIR.
    std::string prefix;
    for (std::size_t i = 0; i + 1 < door.size(); ++i)
        if (door[i] == "--prefix") prefix = door[i + 1];
    double serverCpu = -1;
    const Idle idle = idleAt(caller, wineDoorProcess("node1"), span, wineServerOf(prefix), &serverCpu);
    Segments s;
    if (!measureQuestion(caller, s)) return std::puts("Windows door: no set-up menu"), 1;
    print("Windows door (Wine):", s, idle, span);
    std::printf("%-22s (b) Wine's server for the prefix meanwhile (shared with any other Wine program there):"
                " CPU %.4f %% of one core\n", "", serverCpu);
    return 0;
}
