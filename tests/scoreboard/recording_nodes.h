#pragma once
// Other nodes for the concurrency tests and benchmarks: each is a child process that
// plays the end of a trip (load at start-up, then the settlement's sort and record)
// in the current working directory.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "common/game.h"
#include "scoreboard/scoreboard.h"
#include "support/fake_platform.h"

namespace tarm::test {

struct NodeScore {
    std::string name;
    float profit;
};

// A pipe whose write end the parent closes to let every waiting node go at once.
struct StartGate {
    int fds[2] = {-1, -1};
    StartGate() {
        if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
    }
    ~StartGate() { open(); }
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;
    void open() {
        for (int& fd : fds)
            if (fd >= 0) ::close(fd), fd = -1;
    }
};

// The test platform whose waits take real time, as the nodes race for a real lock: a
// wait for another node's lock must last while that node holds it.
class RealTimeWaits : public FakePlatform {
public:
    void idle(double maxSeconds) override {
        const double seconds = std::clamp(maxSeconds, 0.0, 1.0);
        struct timespec left {};
        left.tv_sec = static_cast<time_t>(std::floor(seconds));
        left.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
        fakeClock().now += seconds;
    }
};

// Starts a node. With a gate it loads the board, then waits until the gate opens
// before it records, so several nodes race on a stale board. The child exits 0 when
// the record step returned.
inline pid_t startRecordingNode(const NodeScore& score, StartGate* gate = nullptr) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int status = 1;
    const int gateFd = gate ? gate->fds[0] : -1;
    if (gate) ::close(gate->fds[1]);
    try {
        RealTimeWaits platform;
        Game g(platform, "/LOCAL");
        g.door.playerName = score.name;
        g.trip.tripProfit = score.profit;
        loadScoreboard(g);
        if (gateFd >= 0) {
            char c;
            while (::read(gateFd, &c, 1) < 0 && errno == EINTR) {
            }
        }
        sortScoreboard(g);
        recordScore(g);
        status = 0;
    } catch (...) {
    }
    ::_exit(status);
}

// Waits for a node; true when it exited 0.
inline bool nodeSucceeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tarm::test
