// The door's key path against the least a program can do: a bare poll/read/write echo
// server of our own and the real door (a loopback telnet socket as its standard I/O,
// mapped to `telnet`), side by side in one run. Prints system calls per echoed key (from
// strace) and the key-to-echo delay the door adds at p50 and p99. Figures only.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "line_figures.h"
#include "e2e/caller_ends.h"

using namespace tarm::test;
using tarm::bench::percentile;
using tarm::bench::titlePrompt;

namespace {

// The bare server: what an echo costs with nothing else to do.
int echoServer() {
    char buf[512];
    for (;;) {
        struct pollfd p {0, POLLIN, 0};
        if (::poll(&p, 1, -1) < 0) return 1;
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) return 0;
        if (::write(1, buf, static_cast<std::size_t>(n)) != n) return 1;
    }
}

std::vector<std::string> traced(const std::string& traceTo, std::vector<std::string> args) {
    if (traceTo.empty()) return args;
    std::vector<std::string> all = {"strace", "-f", "-qq", "-o", traceTo};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// One program on a fresh loopback connection, under strace when `traceTo` is given.
struct Served {
    Served(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& traceTo = "") {
        game = std::make_unique<Spawned>(traced(traceTo, args), dir.path(), tcp.door);
        ::close(tcp.door);
        caller = std::make_unique<CallerEnd>(tcp.caller);
    }
    LoopbackPair tcp;
    std::unique_ptr<Spawned> game;
    std::unique_ptr<CallerEnd> caller;
};

// System calls in a trace so far; a call strace split in two counts once.
long callsIn(const std::string& trace) {
    std::ifstream in(trace);
    long n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("resumed>") == std::string::npos && line.find("+++") == std::string::npos &&
            line.find("---") == std::string::npos)
            ++n;
    return n;
}

// Seconds from sending the key to the first byte of its echo; negative when none came.
double echoDelay(CallerEnd& caller, const char* key) {
    const std::size_t had = caller.received().size();
    const double sent = monotonicNow();
    caller.send(key);
    while (caller.received().size() == had && monotonicNow() - sent < 5) caller.pump(100);
    return caller.received().size() == had ? -1 : monotonicNow() - sent;
}

// From the title menu to the set-up menu's "Enter Choice (1-6): ", ready for keys.
bool toSetUpMenu(CallerEnd& caller) {
    ::usleep(100000);  // the menu throws away what comes with its prompt
    caller.mark();
    caller.send("S");
    if (!caller.waitForNew("Enter Choice (1-6): ")) return false;
    caller.pump(200);
    caller.pump(100);
    return true;
}

bool toTitle(CallerEnd& caller) {
    caller.mark();
    caller.send("\r\n");
    return caller.waitForNew(titlePrompt);
}

bool started(CallerEnd& caller) {
    if (!caller.waitForText("Enter name for game: ")) return false;
    caller.send("BENCH\r\n");
    return caller.waitForText(titlePrompt);
}

// A digit and its backspace, `pairs` times (the set-up line holds them all); the delays.
bool keys(CallerEnd& caller, int pairs, std::vector<double>& delays) {
    for (int i = 0; i < pairs; ++i)
        for (const char* key : {"7", "\b"}) {
            const double d = echoDelay(caller, key);
            if (d < 0) return false;
            delays.push_back(d);
            ::usleep(2000);  // a caller types; the program goes back to its wait
        }
    return true;
}

struct CallsPerKey {
    double bare = -1, door = -1;
};

CallsPerKey countCalls(const ScratchDir& dir, const std::vector<std::string>& bareArgs,
                       const std::vector<std::string>& doorArgs) {
    CallsPerKey c;
    constexpr int pairs = 16;
    std::vector<double> ignored;
    {
        const std::string trace = (dir.path() / "bare.trace").string();
        Served bare(dir, bareArgs, trace);
        ::usleep(300000);
        const long before = callsIn(trace);
        if (!keys(*bare.caller, pairs, ignored)) return c;
        ::usleep(200000);
        c.bare = static_cast<double>(callsIn(trace) - before) / (2 * pairs);
    }
    const std::string trace = (dir.path() / "door.trace").string();
    Served door(dir, doorArgs, trace);
    if (!started(*door.caller) || !toSetUpMenu(*door.caller)) return c;
    ::usleep(300000);
    const long before = callsIn(trace);
    if (!keys(*door.caller, pairs, ignored)) return c;
    ::usleep(200000);
    c.door = static_cast<double>(callsIn(trace) - before) / (2 * pairs);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--echo") return echoServer();
    ScratchDir dir;
    dir.seedFrom(TARMACADE_DATA_DIR);
    std::ofstream(dir.path() / "TARMADE.CFG").flush();
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    ScopedEnv charset("TARMADE_CHARSET", "cp437");
    // This program, named by its path: in a child under strace /proc/self/exe would be strace.
    const std::vector<std::string> bare = {std::filesystem::read_symlink("/proc/self/exe").string(), "--echo"};
    // TARMADE_DOOR names another build's door to measure in the same way (an older one).
    const char* other = std::getenv("TARMADE_DOOR");
    const std::vector<std::string> doorArgs = {other ? other : TARMADE_BINARY, "/GEN", "COM1", "9", "AN"};
    std::printf("door: %s\n", doorArgs[0].c_str());

    // Delays: the two servers in turns, so both see the same machine at the same time.
    std::vector<double> bareDelays, doorDelays;
    {
        Served b(dir, bare), d(dir, doorArgs);
        if (!started(*d.caller)) return std::puts("the door gave no title menu"), 1;
        for (int round = 0; round < 25; ++round) {
            if (!toSetUpMenu(*d.caller)) return std::puts("the door gave no set-up menu"), 1;
            if (!keys(*b.caller, 8, bareDelays)) return std::puts("the bare server echoed nothing"), 1;
            if (!keys(*d.caller, 8, doorDelays) || !toTitle(*d.caller)) return std::puts("the door echoed nothing"), 1;
        }
    }
    const double bare50 = percentile(bareDelays, 0.5), bare99 = percentile(bareDelays, 0.99);
    const double door50 = percentile(doorDelays, 0.5), door99 = percentile(doorDelays, 0.99);
    std::printf("key to echo over loopback telnet, %zu keys each: bare server p50 %.3f ms p99 %.3f ms; door p50"
                " %.3f ms p99 %.3f ms; the door adds %.3f ms at p50, %.3f ms at p99 (goal at most 0.05 ms at"
                " p99)\n",
                doorDelays.size(), 1000 * bare50, 1000 * bare99, 1000 * door50, 1000 * door99,
                1000 * (door50 - bare50), 1000 * (door99 - bare99));

    if (!onPath("strace")) return std::puts("(strace is missing: system calls are not counted)"), 0;
    const CallsPerKey c = countCalls(dir, bare, doorArgs);
    if (c.bare < 0 || c.door < 0) return std::puts("no keys echoed under strace"), 1;
    std::printf("system calls per echoed key: bare server %.2f, door %.2f (goal at most 4)\n", c.bare, c.door);
    return 0;
}
