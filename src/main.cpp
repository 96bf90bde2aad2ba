// The program: the machine it runs on (Linux or Windows), handed to the command line's
// dispatch.
//
// Exit status:
//   0  a game was played to its end, the caller hung up (a dropped line, a closed
//      terminal or the BBS's SIGHUP alike), or the caller was turned away for lack of time
//   1  a failure caught by the error trap (the error log says which)
//   2  the door refused to start: bad command line, no configuration file, a bad /GEN
//      speed, an invalid baud rate, a drop file it cannot read, a folder it cannot write
//   128 + the signal's number when any other signal ended the game (SIGINT, SIGTERM,
//      SIGQUIT, SIGUSR1 and every other signal that would end a program: the wait or
//      pause that saw it gives the terminal back and ends the program like any other
//      ending).
// The terminal is given back on every one of these paths, and even after a crash.
//
// Nothing is drawn and no key is read until start-up knows the caller's line: a BBS that
// gives the caller standard input/output never sees the local screen there.
#include <string>
#include <vector>

#include "sysop/command_line_run.h"
// The one place the system's layer is chosen.
#ifdef _WIN32
#include "platform/windows/windows_machine.h"
#else
#include "platform/posix/posix_machine.h"
#endif

#ifndef TARMADE_VERSION
#define TARMADE_VERSION "unknown"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    tarm::windows::binaryStandardStreams();
    tarm::windows::WindowsMachine machine;
    const std::vector<std::string> arguments = tarm::windows::commandArguments();
#else
    tarm::posix::PosixMachine machine;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    const tarm::Installation installation{
        .version = TARMADE_VERSION,
        .picturesSubdir = TARMADE_PICTURES_SUBDIR,
        .sourcePictures = TARMADE_SOURCE_PICTURES,
        .guideSubdir = TARMADE_GUIDE_SUBDIR,
        .sourceGuide = TARMADE_SOURCE_GUIDE,
    };
    return tarm::runCommandLine(machine, installation, arguments);
}
