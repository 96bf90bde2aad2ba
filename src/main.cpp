// The program on Linux: the real platform, one Game, and the exit status.
//
// Exit status:
//   0  a game was played to its end, or the caller was turned away for lack of time
//   1  a failure caught by the error trap (the error log says which)
//   2  the door refused to start: bad command line, no configuration file, a bad /GEN
//      speed, an invalid baud rate, a drop file it cannot read
//   128 + the signal's number when a signal ended the game (SIGINT, SIGTERM, SIGHUP,
//      SIGQUIT, SIGUSR1 and every other signal that would end a program: the wait or
//      pause that saw it gives the terminal back and ends the program like any other
//      ending), and 128 + SIGHUP when the terminal itself went away.
// The terminal is given back on every one of these paths, and even after a crash.
//
// Nothing is drawn and no key is read until start-up knows the caller's line: a BBS that
// gives the caller standard input/output never sees the local screen there.
#include <cstdio>
#include <exception>
#include <string>

#include "door/error_trap.h"
#include "door/start_up.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    try {
        tarm::posix::PosixPlatform platform;
        try {
            tarm::Game g(platform, commandLine);
            return tarm::runProgram(g, [&] { tarm::startUp(g); });
        } catch (const std::exception& e) {
            platform.restoreTerminal();
            std::fprintf(stderr, "tarmade: %s\n", e.what());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarmade: cannot start: %s\n", e.what());
        return 1;
    } catch (const tarm::GameError& e) {
        std::fprintf(stderr, "tarmade: cannot start: %s\n", e.detail.c_str());
        return 1;
    }
}
