// Many doors ending at once in one folder: each appends its line to the play log as it
// ends. The folder holds what a thousand games without a node number leave there (one
// screen socket each). Prints the time from the moment they all end to the last one's
// exit, with no TARMADE.LOG yet and with one there; then one door's ending alone, with no
// log yet each time, beside ten times as many files. Usage: bench_play_log_endings [doors]
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/game.h"
#include "door/play_log.h"
#include "scoreboard/recording_nodes.h"
#include "support/fake_platform.h"
#include "support/harness.h"

using namespace tarm::test;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// This process's CPU time: unlike the wall clock, not swayed by a thousand processes
// waiting for a core.
double cpuSeconds() {
    struct timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Each door waits at the gate, then ends as a game that was quit, and reports how long
// its ending's log line took, in microseconds of CPU.
pid_t startEndingDoor(StartGate& gate, int report) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::close(gate.fds[1]);
    int status = 1;
    try {
        FakePlatform platform;
        tarm::Game g(platform, "/LOCAL");
        g.door.playerName = "ROAD HOG";
        char c;
        while (::read(gate.fds[0], &c, 1) < 0 && errno == EINTR) {
        }
        const double start = cpuSeconds();
        tarm::appendPlayLog(g, 0);
        const auto micros = static_cast<long long>((cpuSeconds() - start) * 1e6);
        if (::write(report, &micros, sizeof micros) == sizeof micros) status = 0;
    } catch (...) {
    }
    ::_exit(status);
}

struct Endings {
    double wallMs = 0;     // from the gate's opening until every door has ended
    double loggingMs = 0;  // the CPU the doors spent on their log lines, added up
};

Endings endAtOnce(int doors, int& failed) {
    StartGate gate;
    int report[2];
    if (::pipe(report) != 0) return {};
    std::vector<pid_t> pids;
    for (int n = 0; n < doors; ++n) pids.push_back(startEndingDoor(gate, report[1]));
    ::close(report[1]);
    ::usleep(200000);  // every door is at the gate
    const auto start = Clock::now();
    gate.open();
    for (pid_t pid : pids) failed += nodeSucceeded(pid) ? 0 : 1;
    Endings e;
    e.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    long long micros = 0;
    while (::read(report[0], &micros, sizeof micros) == sizeof micros) e.loggingMs += static_cast<double>(micros) / 1000;
    ::close(report[0]);
    return e;
}

std::size_t linesIn(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    const int doors = argc > 1 ? std::stoi(argv[1]) : 1000;
    TempDir dir;
    for (int n = 0; n < doors; ++n) std::ofstream(dir.path() / ("TARMADE-" + std::to_string(100000 + n) + ".SOK"));
    int failed = 0;
    const Endings fresh = endAtOnce(doors, failed);
    const std::size_t first = linesIn(dir.path() / "TARMADE.LOG");
    const Endings existing = endAtOnce(doors, failed);
    const std::size_t all = linesIn(dir.path() / "TARMADE.LOG");
    // One ending at a time, the log gone before each: what a door pays when the log is
    // not there yet, without a thousand others sharing the cores.
    for (int n = doors; n < 10 * doors; ++n) std::ofstream(dir.path() / ("TARMADE-" + std::to_string(100000 + n) + ".SOK"));
    FakePlatform platform;
    tarm::Game g(platform, "/LOCAL");
    const int alone = 200;
    double aloneSeconds = 0;
    for (int k = 0; k < alone; ++k) {
        fs::remove(dir.path() / "TARMADE.LOG");
        const double start = cpuSeconds();
        tarm::appendPlayLog(g, 0);
        aloneSeconds += cpuSeconds() - start;
    }
    std::printf("one door ending beside %d other files with no TARMADE.LOG yet: %.1f us CPU (mean of %d)\n", 10 * doors,
                1e6 * aloneSeconds / alone, alone);
    std::printf("%d doors ending at once beside %d other files, with no TARMADE.LOG yet: %.0f ms to the last exit,"
                " %.1f ms CPU logging in all; with one: %.0f ms, %.1f ms CPU (goal: the same); %zu and %zu lines logged"
                " (goal %d each), %d doors failed\n",
                doors, doors, fresh.wallMs, fresh.loggingMs, existing.wallMs, existing.loggingMs, first, all - first,
                doors, failed);
}
