#pragma once
// What a running process has used so far, read from /proc: the figures the benchmarks
// print for CPU and wake-ups.
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tarm::bench {

struct ProcessUsage {
    double cpuSeconds = -1;  // utime + stime, in clock ticks; -1 when the process is gone
    double runSeconds = 0;   // the scheduler's own count, in nanoseconds
    long switches = 0;       // voluntary and involuntary context switches
};

inline ProcessUsage usageOf(pid_t pid) {
    ProcessUsage u;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    if (all.empty()) return u;
    // Fields after the command name in parentheses; utime and stime are fields 14 and 15.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
    u.cpuSeconds = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream sched(proc + "/schedstat");
    double ns = 0;
    if (sched >> ns) u.runSeconds = ns / 1e9;
    std::ifstream status(proc + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            u.switches += std::stol(line.substr(line.find(':') + 1));
    return u;
}

}  // namespace tarm::bench
