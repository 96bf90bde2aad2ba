#include "door/serial_port.h"

#include <cctype>

#include "common/error_log.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "door/caller_charset.h"
#include "door/screen_socket_name.h"
#include "door/set_up_refusal.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"

namespace tarm {

namespace {

bool validHostPort(std::string_view hostPort) {
    std::size_t colon = hostPort.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view port = hostPort.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    long n = std::stol(std::string(port));
    return n >= 1 && n <= 65535;
}

std::string mappingName(Game& g) { return "TARMADE_COM" + std::to_string(g.term.remoteMode); }

// The sysop's word for the port: "telnet" keeps the door's own telnet on any line.
bool fullTelnet(const std::optional<std::string>& mapping) { return mapping && upperCase(*mapping) == "TELNET"; }

// The line the BBS or the sysop names for the port.
std::optional<LineRequest> chosenLine(Game& g) {
    const DoorState& d = g.door;
    const std::optional<std::string> mapping = g.platform.environmentValue(mappingName(g));
    LineRequest r;
    r.telnet = fullTelnet(mapping);
    if (d.callerOnStandardIo) {
        r.line = LineRequest::StandardIo{};
        return r;
    }
    if ((d.door32CommType == 1 || d.door32CommType == 2) && d.door32Handle >= 0) {
        const bool socket = d.door32CommType == 2;
        r.line = LineRequest::InheritedHandle{
            .fd = d.door32Handle,
            .expected = socket ? LineRequest::Handle::connectedSocket : LineRequest::Handle::terminal};
        // A BBS that hands over its socket has negotiated already, or does the telnet
        // on it itself.
        r.quietTelnet = socket;
        r.telnet = r.telnet && socket;
        return r;
    }
    return mappedLine(mapping);
}

// Only a serial line runs at a speed; a socket or standard input/output carries
// whatever speed the BBS writes, 0 among it.
bool lineHasSpeed(Game& g) {
    const DoorState& d = g.door;
    if (d.callerOnStandardIo || d.door32CommType == 2) return false;
    if (d.door32CommType == 1 && d.door32Handle > 1) return true;
    std::optional<LineRequest> mapped = mappedLine(g.platform.environmentValue(mappingName(g)));
    return !mapped || std::holds_alternative<LineRequest::SerialDevice>(mapped->line);
}

// An inherited handle that is not what the drop file's comm type names.
[[noreturn]] void refuseHandle(Game& g, const LineRefused& e) {
    const DoorState& d = g.door;
    const bool socket = d.door32CommType == 2;
    refuseSetUp(g, Refusal{.message = "DOOR32.SYS handle " + std::to_string(d.door32Handle) + " is " + e.what +
                           (socket ? ", not a connected socket (comm type 2)." : ", not a terminal (comm type 1).")});
}

// Three rows of the local screen at most.
constexpr std::size_t shownLineLimit = 240;

// The sysop reads why on the local screen; the trap then logs it with the port hint.
[[noreturn]] void refuseLine(Game& g, const GameError& e) {
    g.platform.chooseLocalScreen(LocalScreen::terminal);
    localPrintLine(g, boundedLine("The line for " + g.door.comPortName + " cannot be opened: " + e.detail, shownLineLimit));
    throw e;
}

}  // namespace

bool fieldsSayLocal(const Game& g) { return g.term.remoteMode == 0 || upperCase(g.door.baudText) == "LOCAL"; }

bool playsLocally(const Game& g) { return !g.door.callerOnStandardIo && fieldsSayLocal(g); }

int32_t lineSpeed(int32_t rate) {
    for (std::string_view entry : baudTable) {
        if (entry.empty()) continue;
        auto speed = roundToInt32(readNumber(entry));
        if (speed >= rate) return speed;
    }
    return 115200;
}

std::optional<LineRequest> mappedLine(const std::optional<std::string>& mapping) {
    LineRequest r;
    r.line = LineRequest::StandardIo{};
    if (!mapping || mapping->empty()) return r;
    const std::string word = upperCase(*mapping);
    if (word == "TELNET") {
        r.telnet = true;
        return r;
    }
    if (word.rfind("TCP:", 0) == 0) {
        if (!validHostPort(std::string_view(*mapping).substr(4))) return std::nullopt;
        r.line = LineRequest::TcpConnection{.hostPort = mapping->substr(4)};
        return r;
    }
    // A device path: /dev/ttyS0 on Linux, \\.\COM3 on Windows.
    if (mapping->front() == '/' || mapping->rfind("\\\\.\\", 0) == 0) {
        r.line = LineRequest::SerialDevice{.path = *mapping};
        return r;
    }
    return std::nullopt;
}

void openCallerLine(Game& g) {
    ErrorPlace here{g, place::dropClose};
    DoorState& d = g.door;
    if (d.portOpen) return;
    int32_t baudRate = roundToInt32(readNumber(d.baudText));
    if (playsLocally(g)) {
        g.platform.chooseLocalScreen(LocalScreen::terminal);
        offerScreen(g);
        return;
    }
    // The caller's own speed is tested, before any locked speed replaces it.
    if (lineHasSpeed(g) && (baudRate < 300 || baudRate > 115200)) {
        refuseSetUp(g, Refusal{.message = d.baudText + " = INVALID BAUD RATE"});
    }
    std::string options = d.flowControl ? ",N,8,1,CS,DS,CD,RB1024,TB1024" : ",N,8,1,RS,CS,DS,CD";
    if (d.lockedBaud != 0) {
        d.baudText = numberTextBare(d.lockedBaud);
        baudRate = roundToInt32(readNumber(d.baudText));
    }
    d.portConfigText = d.comPortName + d.baudText;

    ErrorPlace rest{g, place::portRest};
    std::optional<LineRequest> request = chosenLine(g);
    if (!request)
        refuseLine(g, GameError{err::deviceUnavailable,
                                mappingName(g) + "=" + g.platform.environmentValue(mappingName(g)).value_or("") +
                                    " is not a device path, telnet or tcp:HOST:PORT"});
    request->portName = d.comPortName;
    request->baudText = d.baudText;
    request->options = options;
    request->baudRate = lineSpeed(baudRate);
    request->flowControl = d.flowControl != 0;
    const std::optional<std::string> charset = g.platform.environmentValue("TARMADE_CHARSET");
    const CharsetChoice choice = charsetChoice(charset);
    // A set-up the sysop wrote wrong, like every other: refused, not trapped.
    if (!choice.understood)
        refuseSetUp(g, Refusal{.message = "TARMADE_CHARSET=" + charset.value_or("") + " is not cp437, utf-8 or auto"});
    request->charset = choice.forced;
    CallerChannel* line = nullptr;
    try {
        line = &g.platform.openChannel(*request);
    } catch (const GameError& e) {
        refuseLine(g, e);
    } catch (const LineRefused& e) {
        refuseHandle(g, e);
    }
    d.portOpen = true;
    bool onStandardIo = request->onStandardIo() || line->onStandardIo();
    const ConsoleOwner owner = onStandardIo ? ConsoleOwner::caller : g.platform.consoleOwner();
    const bool screenHere = owner != ConsoleOwner::caller && !d.noLocalScreen;
    g.platform.chooseLocalScreen(screenHere ? LocalScreen::terminal : LocalScreen::headless);
    // The shell only at a terminal known to be the sysop's own: beside a caller on a
    // device, or one whose terminal answered on the line and not here.
    d.sysopShell = screenHere && owner == ConsoleOwner::sysop;
    if (d.refusalDue) refuseAsDue(g);
    // Whether or not anybody sits at the node's terminal (a BBS's socket mode gives the
    // door one nobody watches, or none at all), the sysop can watch from a shell.
    offerScreen(g);
}

}  // namespace tarm
