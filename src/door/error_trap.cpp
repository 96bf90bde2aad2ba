#include "door/error_trap.h"

#include <array>
#include <new>
#include <stdexcept>
#include <utility>

#include "common/files.h"
#include "common/numbers.h"
#include "common/error_log.h"
#include "common/places.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

struct PlaceHint {
    int code;
    std::string_view hint;
};

// The port hint is built from portConfigText, so it is not in this table.
constexpr std::array<PlaceHint, 11> placeHints = {{
    {place::dropClose, " (Gamedata)"},
    {place::pcbReader, " (PCB cfg)"},
    {place::wwivReader, " (WWIV cfg)"},
    {place::gapReader, " (GAP cfg)"},
    {place::phxReader, " (PHX cfg)"},
    {place::gtpReader, " (GTP cfg)"},
    {place::wcReader, " (WC cfg)"},
    {place::rbbsReader, " (RBBS cfg)"},
    {place::wc3Reader, " (WC30 cfg)"},
    {place::spitReader, " (SPIT cfg)"},
    {place::dropLines, " (Callerfile)"},
}};

std::string hintFor(Game& g, int code) {
    if (code == place::portRest) return " (" + g.door.portConfigText + ") port cfg";
    for (const PlaceHint& h : placeHints)
        if (h.code == code) return std::string(h.hint);
    return {};
}

void closeQuietly(Game& g) {
    try {
        closeCallerLine(g);
    } catch (const GameError&) {
    }
}

// Nothing that fails while the trap runs is trapped again: the program just ends.
[[noreturn]] void endAfterFailure(Game& g) {
    closeQuietly(g);
    throw ProgramEnd{1};
}

}  // namespace

void trapError(Game& g, const GameError& e) {
    const std::string logText = errorLogLine(g, e);
    appendErrorLog(g, logText);
    try {
        std::string message = e.number == err::fileNotFound ? g.door.fileName + " not found" : logText;
        message += hintFor(g, g.errorPlace);
        localPrintLine(g, message);
        g.term.lineText = message;
        logLine(g);
    } catch (const GameError&) {
    }
    endAfterFailure(g);
}

int runProgram(Game& g, const std::function<void()>& body) {
    try {
        try {
            body();
        } catch (const GameError& e) {
            trapError(g, e);
        } catch (const std::bad_alloc&) {
            trapError(g, GameError{err::outOfMemory, "out of memory"});
        } catch (const std::exception& e) {
            trapError(g, GameError{err::illegalCall, e.what()});
        }
    } catch (const ErrorLogFailed&) {
        closeQuietly(g);
        return 1;
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return 0;
}

}  // namespace tarm
