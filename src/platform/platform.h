#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/log_sink.h"

namespace tarm {

// The caller's line, decided by start-up before anything is drawn: which kind of line,
// and what it takes to open it.
struct LineRequest {
    // What an inherited descriptor must be; anything else is refused (LineRefused)
    // before a byte is written to it.
    enum class Handle { any, connectedSocket, terminal };

    struct NoLine {};      // local play: no caller
    struct StandardIo {};  // the door's own standard input and output (the usual Linux door)
    struct SerialDevice {
        std::string path;
    };
    struct InheritedHandle {  // a descriptor the BBS left open (socket or tty)
        int fd = -1;
        Handle expected = Handle::any;
    };
    struct TcpConnection {  // a connection the door makes
        std::string hostPort;  // "HOST:PORT"
    };
    std::variant<NoLine, StandardIo, SerialDevice, InheritedHandle, TcpConnection> line;

    std::string portName;   // "COM1:" .. "COM4:", as the door names the port
    std::string baudText;   // "300" .. "115200"
    std::string options;    // the option part of the port configuration
    int32_t baudRate = 0;      // the speed a serial port runs at, whichever kind opens one
    bool flowControl = false;  // a serial port's or an inherited tty's
    bool telnet = false;    // the door itself speaks telnet on this line
    // The BBS does the telnet on this socket: commands that arrive are taken out, none
    // is sent, and a 0xFF byte goes out as a blank. Only on a socket; a terminal carries
    // no telnet.
    bool quietTelnet = false;
    // The caller's character set as the sysop set it; nothing: measure the terminal.
    std::optional<Charset> charset;

    // Standard input/output carry the caller: the local screen cannot be drawn there.
    bool onStandardIo() const {
        if (std::holds_alternative<StandardIo>(line)) return true;
        const auto* handle = std::get_if<InheritedHandle>(&line);
        return handle && (handle->fd == 0 || handle->fd == 1);
    }
};

// An inherited descriptor that is not what the line needs; `what` says what it is
// ("a pipe", "a listening socket").
struct LineRefused {
    std::string what;
};

// Whose the terminal the program runs on is, as far as opening the caller's line
// showed: a BBS may relay it to the caller while handing over the caller's socket too.
enum class ConsoleOwner {
    unknown,  // nothing showed it (no measuring, or no answer to it): no shell there
    sysop,    // the caller's terminal answered on the line alone
    caller,   // the caller's answer came on this terminal too: it is no local screen
};

// Where the sysop's local screen is shown.
enum class LocalScreen {
    undecided,  // before start-up knows the line: nothing drawn, no keys
    terminal,   // the terminal the program runs in
    headless,   // nowhere (the caller is on standard input/output); the screen model is kept
};

// Everything the game needs of the machine.
class Platform {
public:
    virtual ~Platform() = default;
    virtual Clock& clock() = 0;
    virtual LocalConsole& console() = 0;
    virtual LogSink& logSink() = 0;
    // The caller's line once opened, otherwise nullptr.
    virtual CallerChannel* channel() = 0;
    // Opens the caller's line; raises GameError when it cannot, LineRefused when an
    // inherited descriptor is not what the request expects.
    virtual CallerChannel& openChannel(const LineRequest& request) = 0;
    // Whose the terminal is, once the line is open beside it (a device, a socket).
    virtual ConsoleOwner consoleOwner() = 0;
    // Decides where the local screen goes; called once the line is known, before the
    // game draws or reads keys.
    virtual void chooseLocalScreen(LocalScreen where) = 0;
    // Blocks until a key, a caller byte, a carrier drop or maxSeconds, whichever
    // comes first. Returns at once when input is already waiting.
    virtual void idle(double maxSeconds) = 0;
    // Standard input is a pipe or a socket, which only a BBS hands a door: whoever
    // plays there is a caller, never the sysop at a terminal.
    virtual bool standardInputIsPipeOrSocket() = 0;
    // A drop file's "no port" (DOOR32.SYS comm type 0) means a caller on the door's
    // standard input/output, as Linux BBSes run doors; where no BBS does that (Windows)
    // it is the sysop's own local login.
    virtual bool standardIoCarriesCaller() = 0;
    // The environment strings, each NAME=value, in the order the system keeps them.
    virtual std::vector<std::string> environment() = 0;
    // The system takes TARMADE_COM1 and tarmade_com1 for one name (Windows) or two (Linux).
    virtual bool environmentNamesIgnoreCase() const = 0;
    // Lets the sysop watch the local screen from elsewhere on this machine, through
    // `name` in the door's folder. A platform without such a thing ignores it. False
    // only when a game that is still running holds the name.
    virtual bool offerLocalScreen(const std::string& name) = 0;
    // This program's number among the machine's running programs.
    virtual int processId() = 0;
    // Removes the screen sockets that `processOf` ties to a program no longer running.
    virtual void removeOrphanScreens(const std::function<std::optional<int>(const std::string&)>& processOf) = 0;
    // A terminal shows the local screen now: what is printed there is read by the sysop.
    virtual bool localScreenOnTerminal() = 0;
    // One line for a sysop who has no local screen to read it on (a refusal, a failure
    // before the caller's line is known); the Linux door writes it on standard error.
    virtual void tellWithoutScreen(const std::string& line) = 0;
    // What the sysop's list of nodes shows about this game, as labelled fields in order.
    virtual void publishNodeStatus(const std::vector<std::pair<std::string, std::string>>& fields) = 0;

    // The value of one environment variable, if it is set (the first of its name).
    std::optional<std::string> environmentValue(std::string_view name);
};

}  // namespace tarm
