// How fast the real program lets go of a node: for each kind of wait (the pauses and
// the record step included) and each kind of hang-up, the time from the hang-up to the
// program's exit and the CPU it used in the 5 seconds after, under pseudo-terminals. The
// sysop's own game at its terminal, and a headless node whose caller is on standard
// I/O (a pseudo-terminal that is not its controlling terminal). The goal is every cell
// <= 1 s and 0 CPU.
// Prints figures only. Usage: bench_hangup_matrix [wait kind names...]
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "process_usage.h"
#include "e2e/pty_session.h"
#include "e2e/trip_answers.h"

using tarm::test::Controlling;
using tarm::test::monotonicNow;
using tarm::test::PtySession;
using tarm::test::ScratchDir;
using tarm::test::VtScreen;

namespace {

constexpr double watchSeconds = 5, giveUpSeconds = 15;

const char* const f9 = "\x1b[20~";

using tarm::test::leftOfCursor;
using tarm::test::ProfitableStops;
using tarm::test::SpeedDriver;
using tarm::test::tripKeysFor;

bool endsWith(const std::string& s, const std::string& tail) { return tarm::test::endsWithText(s, tail); }

// The system call the program is blocked in just now, by this machine's numbers; -1 when
// it runs or is in none.
long blockedIn(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    if (!(f >> number) || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::strtol(number.c_str(), nullptr, 10);
}

// Blocked in poll() just now (arm64 has ppoll alone)? The program's key waits block
// there; its purges of what was typed before a question never do.
bool inPoll(pid_t pid) {
    const long call = blockedIn(pid);
#ifdef SYS_poll
    if (call == SYS_poll) return true;
#endif
    return call == SYS_ppoll;
}

// Whether the question on screen is being asked: the program has drawn all it had and
// is blocked waiting for a key, so it is past the purge that drops keys typed earlier.
// A pause before the question blocks in poll() too, but not with the question drawn.
bool askingNow(PtySession& s, double seconds = 30) {
    const double deadline = monotonicNow() + seconds;
    while (monotonicNow() < deadline && !s.exited()) {
        if (s.pump(20) > 0) continue;
        if (inPoll(s.pid())) return true;
    }
    return false;
}

// A wait's own answers, asked before the table's: keys, or nothing.
using OwnAnswers = std::function<const char*(const std::string& left)>;

// Plays on until `arrived` holds; false when the program ended first.
bool playUntil(PtySession& s, const std::function<bool(const std::string& left)>& arrived, double seconds = 600,
               const OwnAnswers& own = nullptr) {
    const double deadline = monotonicNow() + seconds;
    std::string answered;  // a question is answered once, until the screen moves on
    SpeedDriver driver;
    while (monotonicNow() < deadline) {
        if (s.exited()) return false;
        s.pump(30);
        driver.watch(s.screen());
        const std::string left = leftOfCursor(s.screen());
        if (arrived(left)) return true;
        if (left == answered) continue;
        answered.clear();
        // Only once the question is asking, and only if it is still the one on screen.
        if (!askingNow(s) || leftOfCursor(s.screen()) != left) continue;
        const char* keys = own ? own(left) : nullptr;
        if (!keys) keys = tripKeysFor(left, driver);
        if (!keys) continue;
        s.send(keys);
        answered = left;
        // Every answer is echoed or moves the game on; a key that got no output at all
        // was not taken, and the question is answered again.
        bool moved = false;
        for (const double until = monotonicNow() + 5; !moved && monotonicNow() < until && !s.exited();)
            moved = s.pump(50) > 0;
        if (!moved) answered.clear();
    }
    return false;
}

bool at(const std::string& left, const char* prompt) { return endsWith(left, prompt); }

struct Wait {
    const char* name;
    bool sysopOnly;  // the wait needs the sysop's keys
    int attempts;    // trips that may go wrong on the way (a crash, no profit) are played again
    // Prepares the folder; then brings the program to the wait.
    std::function<void(const ScratchDir&)> prepare;
    std::function<bool(PtySession&)> reach;
};

void writeFile(const ScratchDir& d, const std::string& name, const std::string& bytes) {
    std::ofstream(d.path() / name, std::ios::binary) << bytes;
}

bool toNamePrompt(PtySession& s) {
    return s.waitFor([](const VtScreen& v) { return v.contains("Enter Name for game: ") || v.contains("Enter name for game: "); });
}

bool toTitleMenu(PtySession& s) {
    return playUntil(s, [](const std::string& l) { return at(l, "(P)lay, (I)nstructions, (S)etups or (Q)uit? [P,I,S,Q]:"); }, 60);
}

// The program has a file of that name open.
bool holdsOpen(pid_t pid, const std::string& name) {
    std::error_code e;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", e)) {
        std::filesystem::path target = std::filesystem::read_symlink(fd.path(), e);
        if (!e && target.filename() == name) return true;
    }
    return false;
}

// The lock another node keeps while the program reaches its record step.
int heldLock = -1;

std::vector<Wait> waits() {
    auto nothing = [](const ScratchDir&) {};
    return {
        {"name prompt", false, 1, nothing, toNamePrompt},
        {"opening pauses", false, 1, nothing,
         [](PtySession& s) {
             if (!toNamePrompt(s)) return false;
             s.send("BENCH\r");
             // The title's last line is drawn; its pauses and bells follow.
             return s.waitForText("Long-haul trucking");
         }},
        {"title menu", false, 1, nothing, toTitleMenu},
        {"speed question", false, 1, nothing,
         [](PtySession& s) {
             return playUntil(s, [](const std::string& l) { return at(l, "How fast do you wish to drive? [20-110 mph]"); });
         }},
        {"truck-stop menu", false, 1, nothing,
         [](PtySession& s) {
             bool stop = false;
             return playUntil(s, [&](const std::string& l) {
                 if (at(l, "Want to stop? (Y/n)") && !stop) {
                     s.send("y");
                     stop = true;
                 }
                 return at(l, "Truck Stop Choice:");
             });
         }},
        {"truck-stop pause", false, 3, nothing,
         [](PtySession& s) {
             bool stop = false;
             if (!playUntil(s, [&](const std::string& l) {
                     if (at(l, "Want to stop? (Y/n)") && !stop) {
                         s.send("y");
                         stop = true;
                     }
                     return at(l, "Truck Stop Choice:");
                 }))
                 return false;
             if (!askingNow(s)) return false;  // the menu purges what was typed before it asks
             s.send("R");
             return s.waitForText("Going to the can...");
         }},
        {"chat", true, 1, nothing,
         [](PtySession& s) {
             if (!toTitleMenu(s)) return false;
             s.send(f9);
             return s.waitForText("Sysop Chat Mode now on!");
         }},
        {"long screen file", false, 1,
         [](const ScratchDir& d) {
             std::string line(78, '#');
             line += "\r\n";
             std::string big;
             for (int i = 0; i < 200000; ++i) big += line;  // 16 MB of title screen
             writeFile(d, "TARMADE.ASC", big);
         },
         [](PtySession& s) {
             if (!toNamePrompt(s)) return false;
             s.send("BENCH\r");
             return s.waitForText("##########");
         }},
        {"record step", false, 5,
         [](const ScratchDir& d) {
             heldLock = ::open((d.path() / "TARMADE.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
             if (heldLock >= 0) ::flock(heldLock, LOCK_EX);
         },
         [](PtySession& s) {
             // At the settlement's last line the program waits for the board's lock (it
             // opens the lock file only for each try of the lock, so that is not what to
             // look for).
             ProfitableStops stops;
             auto atStops = [&](const std::string& l) { return stops.keysFor(l); };
             return playUntil(
                 s,
                 [&](const std::string&) {
                     return s.screen().contains("G O O D   W O R K") || holdsOpen(s.pid(), "TARMADE.LCK");
                 },
                 900, atStops);
         }},
    };
}

struct Hangup {
    const char* name;
    Controlling controlling;
    bool frozenReader;
    bool headless;  // a caller on standard I/O instead of the sysop at the terminal
    std::function<void(PtySession&)> act;
};

std::vector<Hangup> hangups() {
    auto close = [](PtySession& s) { s.hangUp(); };
    return {
        {"pty close (ctty)", Controlling::yes, false, false, close},
        {"pty close (no ctty)", Controlling::no, false, false, close},
        {"SIGHUP", Controlling::yes, false, false, [](PtySession& s) { s.signal(SIGHUP); }},
        {"SIGTERM", Controlling::yes, false, false, [](PtySession& s) { s.signal(SIGTERM); }},
        {"frozen, then SIGHUP", Controlling::yes, true, false, [](PtySession& s) { s.signal(SIGHUP); }},
        {"frozen, then SIGTERM", Controlling::yes, true, false, [](PtySession& s) { s.signal(SIGTERM); }},
        {"caller gone (no ctty)", Controlling::no, false, true, close},
        {"caller, SIGTERM", Controlling::no, false, true, [](PtySession& s) { s.signal(SIGTERM); }},
    };
}

// Blocked in write() just now?
bool inWrite(pid_t pid) { return blockedIn(pid) == SYS_write; }

struct Cell {
    bool tried = false;
    bool reached = false;
    bool stalled = false;  // a frozen reader had stopped the program in write()
    double exitSeconds = -1;  // -1: still running when given up on
    double cpuSeconds = 0;
};

Cell measure(const Wait& w, const Hangup& h) {
    Cell c;
    if (w.sysopOnly && h.headless) return c;
    c.tried = true;
    const std::vector<std::string> args =
        h.headless ? std::vector<std::string>{"/GEN", "COM1", "9"} : std::vector<std::string>{"/LOCAL"};
    std::unique_ptr<ScratchDir> folder;
    std::unique_ptr<PtySession> session;
    for (int attempt = 0; attempt < w.attempts && !c.reached; ++attempt) {
        session.reset();
        if (heldLock >= 0) ::close(heldLock);
        heldLock = -1;
        folder = std::make_unique<ScratchDir>();
        folder->seedFrom(TARMACADE_DATA_DIR);
        writeFile(*folder, "TARMADE.CFG", "");
        w.prepare(*folder);
        session = std::make_unique<PtySession>(TARMADE_BINARY, args, folder->path(), 30, 100, h.controlling);
        c.reached = w.reach(*session);
        if (!c.reached)
            std::fprintf(stderr, "\n[%s not reached; the screen:]\n%s\n", w.name, session->screen().text().c_str());
    }
    PtySession& s = *session;
    if (c.reached) {
        if (h.frozenReader) {
            // Nobody reads any more; redraws fill the terminal until the program's writes stall.
            for (int i = 0; i < 200; ++i) {
                s.resize(24 + i % 8, 90 + i % 10);
                s.signal(SIGWINCH);  // a terminal that is not the controlling one sends none
                ::usleep(5000);
            }
            ::usleep(500000);
            c.stalled = inWrite(s.pid());
        }
        if (!h.frozenReader) s.pump(0);  // a frozen reader reads nothing, not even now
        const double cpuBefore = tarm::bench::usageOf(s.pid()).cpuSeconds;
        const double start = monotonicNow();
        h.act(s);
        double cpuAfter = -1;
        while (monotonicNow() - start < giveUpSeconds) {
            if (s.exited()) {
                c.exitSeconds = monotonicNow() - start;
                if (cpuAfter < 0) cpuAfter = s.cpuSecondsAtExit();
                break;
            }
            if (cpuAfter < 0 && monotonicNow() - start >= watchSeconds) cpuAfter = tarm::bench::usageOf(s.pid()).cpuSeconds;
            if (h.frozenReader) ::usleep(10000);
            else s.pump(10);
        }
        c.cpuSeconds = cpuAfter < 0 ? tarm::bench::usageOf(s.pid()).cpuSeconds - cpuBefore : cpuAfter - cpuBefore;
    }
    if (heldLock >= 0) ::close(heldLock);
    heldLock = -1;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only(argv + 1, argv + argc);
    const std::vector<Hangup> kinds = hangups();
    std::printf("time to exit (s) / CPU in the %.0f s after (s); '>%.0f' still running, 'n/r' wait not reached,\n"
                "'w' the frozen reader had the program stopped in write(), '-' no such wait for a caller\n",
                watchSeconds, giveUpSeconds);
    std::printf("%-18s", "wait \\ hang-up");
    for (const Hangup& h : kinds) std::printf(" | %-21s", h.name);
    std::printf("\n");
    for (const Wait& w : waits()) {
        if (!only.empty() && std::find(only.begin(), only.end(), w.name) == only.end()) continue;
        std::printf("%-18s", w.name);
        std::fflush(stdout);
        for (const Hangup& h : kinds) {
            const Cell c = measure(w, h);
            char cell[64];
            if (!c.tried) std::snprintf(cell, sizeof cell, "-");
            else if (!c.reached) std::snprintf(cell, sizeof cell, "n/r");
            else if (c.exitSeconds < 0) std::snprintf(cell, sizeof cell, ">%.0f / %.2f", giveUpSeconds, c.cpuSeconds);
            else std::snprintf(cell, sizeof cell, "%.2f / %.2f", c.exitSeconds, c.cpuSeconds);
            if (c.stalled) std::strncat(cell, " w", sizeof cell - std::strlen(cell) - 1);
            std::printf(" | %-21s", cell);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
