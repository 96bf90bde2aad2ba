#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tarm::test {

struct CommandOutput {
    int status = -1;
    std::string text;  // what the command wrote on standard output
};

// Runs a command line through the shell, as a sysop would type it.
inline CommandOutput runCommand(const std::string& command) {
    CommandOutput out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.text.append(buffer, n);
    const int status = ::pclose(p);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace tarm::test
