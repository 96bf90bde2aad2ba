// The caller's line with a socket caller: the real program on a loopback telnet
// connection as its standard input/output (mapped to `telnet`). Prints figures only:
// (a) key to echo, and the key right after a backspace; (b) write calls and TCP segments
// for a 4000-byte screen file at two speeds; (c) CPU and wake-ups at the title menu;
// (d) hang-up to exit, and CPU after it; (e) send calls and TCP segments for one
// question and for one batch of keys echoed.
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "line_figures.h"
#include "process_usage.h"
#include "e2e/caller_ends.h"

using namespace tarm::test;
using tarm::bench::percentile;
using tarm::bench::sendCalls;
using tarm::bench::titlePrompt;

namespace {

long segmentsOut(int fd) {
    struct tcp_info info {};
    socklen_t len = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 ? static_cast<long>(info.tcpi_segs_out) : -1;
}

// One game on a fresh connection, started under strace when `traceTo` is given so that
// its send calls can be counted.
struct SocketGame {
    SocketGame(const ScratchDir& dir, const std::string& speedDigit, const std::string& traceTo = "") {
        std::vector<std::string> args;
        if (!traceTo.empty()) args = {"strace", "-f", "-qq", "-e", "trace=sendto,write", "-o", traceTo};
        for (const char* a : {TARMADE_BINARY, "/GEN", "COM1"}) args.emplace_back(a);
        args.push_back(speedDigit);
        args.emplace_back("AN");
        doorFd = ::dup(tcp.door);
        game = std::make_unique<Spawned>(args, dir.path(), tcp.door);
        ::close(tcp.door);
        caller = std::make_unique<CallerEnd>(tcp.caller);
    }
    ~SocketGame() { ::close(doorFd); }
    LoopbackPair tcp;
    int doorFd;  // our copy of the door's end, for its TCP counters
    std::unique_ptr<Spawned> game;
    std::unique_ptr<CallerEnd> caller;
};

// Write calls and segments from the name's Enter to the title prompt.
bool titleCost(const ScratchDir& dir, const std::string& digit, long& calls, long& segments) {
    const std::string trace = (dir.path() / "trace.txt").string();
    SocketGame g(dir, digit, trace);
    if (!g.caller->waitForText("Enter name for game: ")) return false;
    ::usleep(200000);
    std::size_t before = static_cast<std::size_t>(sendCalls(trace, 0));
    long segs = segmentsOut(g.doorFd);
    g.caller->send("BENCH\r\n");
    if (!g.caller->waitForText(titlePrompt)) return false;
    ::usleep(200000);
    segments = segmentsOut(g.doorFd) - segs;
    calls = sendCalls(trace, before);
    return true;
}

// Send calls and segments for what `keys` brings until `until` has arrived.
struct Cost {
    long calls = 0, segments = 0;
};
bool costOf(SocketGame& g, const std::string& trace, const std::string& keys, const std::string& until, Cost& cost) {
    ::usleep(200000);
    const std::size_t before = static_cast<std::size_t>(sendCalls(trace, 0));
    const long segs = segmentsOut(g.doorFd);
    g.caller->mark();
    g.caller->send(keys);
    if (!g.caller->waitForNew(until)) return false;
    ::usleep(200000);
    cost.segments = segmentsOut(g.doorFd) - segs;
    cost.calls = sendCalls(trace, before);
    return true;
}

}  // namespace

int main() {
    if (!onPath("strace")) std::puts("(strace is missing: write calls are not counted)");
    ScratchDir dir;
    dir.seedFrom(TARMACADE_DATA_DIR);
    std::ofstream(dir.path() / "TARMADE.CFG").flush();
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    // This caller answers nothing: CP437 as named, so no start waits for a probe.
    ScopedEnv charset("TARMADE_CHARSET", "cp437");

    // (a) Digits and backspaces at the set-up menu's "Enter Choice (1-6): ".
    {
        SocketGame g(dir, "9");
        if (!g.caller->waitForText("Enter name for game: ")) return std::puts("no name prompt"), 1;
        g.caller->send("BENCH\r\n");
        if (!g.caller->waitForText(titlePrompt)) return std::puts("no title menu"), 1;
        std::vector<double> afterBackspace;
        std::vector<double> delays = tarm::bench::keyEchoDelays(*g.caller, 200, &afterBackspace);
        if (delays.empty()) return 1;
        std::printf("(a) key to echo over a loopback telnet socket, %zu keys: median %.3f ms, 99th percentile"
                    " %.3f ms, worst %.3f ms (goal p50 <= 0.5 ms, p99 <= 2 ms)\n",
                    delays.size(), 1000 * percentile(delays, 0.5), 1000 * percentile(delays, 0.99),
                    1000 * *std::max_element(delays.begin(), delays.end()));
        std::printf("(a) key to echo right after a backspace, %zu keys: median %.3f ms, 99th percentile %.3f ms"
                    " (goal p99 <= 2 ms like every other key)\n",
                    afterBackspace.size(), 1000 * percentile(afterBackspace, 0.5), 1000 * percentile(afterBackspace, 0.99));
    }

    // (e) A question (the set-up menu and its prompt), then keys that arrive together.
    if (onPath("strace")) {
        const std::string trace = (dir.path() / "question.txt").string();
        SocketGame g(dir, "9", trace);
        if (!g.caller->waitForText("Enter name for game: ")) return std::puts("no name prompt"), 1;
        g.caller->send("BENCH\r\n");
        if (!g.caller->waitForText(titlePrompt)) return std::puts("no title menu"), 1;
        Cost question, echo, erase;
        if (!costOf(g, trace, "S", "Enter Choice (1-6): ", question) || !costOf(g, trace, "123", "123", echo) ||
            !costOf(g, trace, "\b\b\b", "\b \b\b \b\b \b", erase))
            return std::puts("no set-up menu"), 1;
        std::printf("(e) one question (menu and prompt): %ld send calls, %ld TCP segments; three keys echoed"
                    " together: %ld calls, %ld segments; three backspaces: %ld calls, %ld segments (goal 1 each)\n",
                    question.calls, question.segments, echo.calls, echo.segments, erase.calls, erase.segments);
    }

    // (b) The title screen replaced by a 4000-byte picture, less the same run with an
    // empty one.
    {
        std::string art;
        for (int row = 0; art.size() < 4000; ++row) {
            std::string line = "\x1b[1;3" + std::to_string(row % 7 + 1) + "m" + std::string(70, static_cast<char>(0xdb)) + "\r\n";
            art += line;
        }
        art.resize(4000);
        for (const char* digit : {"9", "3"}) {
            long bigCalls = 0, bigSegs = 0, noneCalls = 0, noneSegs = 0;
            std::ofstream(dir.path() / "TARMADE.SCR", std::ios::binary | std::ios::trunc) << art;
            if (!titleCost(dir, digit, bigCalls, bigSegs)) return std::puts("no title screen"), 1;
            std::ofstream(dir.path() / "TARMADE.SCR", std::ios::binary | std::ios::trunc) << "";
            if (!titleCost(dir, digit, noneCalls, noneSegs)) return std::puts("no title screen"), 1;
            std::printf("(b) a 4000-byte screen file at %s bps: %ld send calls, %ld TCP segments (title without"
                        " it: %ld calls, %ld segments; goal at most 16 each)\n",
                        digit[0] == '9' ? "115200" : "2400", bigCalls - noneCalls, bigSegs - noneSegs, noneCalls,
                        noneSegs);
        }
        std::filesystem::copy_file(std::filesystem::path(TARMACADE_DATA_DIR) / "TARMADE.SCR", dir.path() / "TARMADE.SCR",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // (c) and (d): waiting at the title menu, then the caller hangs up.
    {
        SocketGame g(dir, "9");
        if (!g.caller->waitForText("Enter name for game: ")) return std::puts("no name prompt"), 1;
        g.caller->send("BENCH\r\n");
        if (!g.caller->waitForText(titlePrompt))
            return std::printf("no title menu: %s\n", g.caller->received().c_str()), 1;
        // The bench's own game, never another one on a busy machine.
        const pid_t pid = g.game->pid();
        const double span = 20;
        tarm::bench::ProcessUsage before = tarm::bench::usageOf(pid);
        double t0 = monotonicNow();
        while (monotonicNow() - t0 < span) g.caller->pump(500);
        tarm::bench::ProcessUsage after = tarm::bench::usageOf(pid);
        double elapsed = monotonicNow() - t0;
        std::printf("(c) at the title menu with a socket caller for %.1f s: CPU %.4f %% of one core, %.2f"
                    " wake-ups/s (goal 0 %% and at most one a minute)\n",
                    elapsed, 100 * (after.cpuSeconds - before.cpuSeconds) / elapsed,
                    static_cast<double>(after.switches - before.switches) / elapsed);

        tarm::bench::ProcessUsage atHangUp = tarm::bench::usageOf(pid);
        double hungUp = monotonicNow();
        g.caller->close();
        int status = g.game->waitExit(30);
        double took = monotonicNow() - hungUp;
        std::printf("(d) hang-up to exit: %.3f s, exit status %d (goal <= 1 s; the carrier ending pauses 2 s"
                    " before it ends); CPU after the hang-up %.3f s (goal 0; clock ticks of %.3f s)\n",
                    took, status, g.game->cpuSeconds - atHangUp.cpuSeconds,
                    1.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
    }
    return 0;
}
