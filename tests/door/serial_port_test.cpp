/*
 * Checks how openCallerLine turns the door's settings and the environment into a request for the
 * caller's line, and what the sysop is told when that fails. The tests fill in the Game and the
 * fake platform through PortSetUp, call run(), then read back the recorded request, the screen,
 * standard error and the error log. The status tells the ends apart: -2 when openCallerLine came
 * back, 1 when an error was trapped, exitSetUpRefused when the set-up was refused. Settings
 * therefore have to be in place before run(). lineSpeed, the rounding of speeds, is tested on its
 * own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "door/serial_port.h"
#include "terminal/leave_game.h"
#include "common/error_log.h"
#include "support/harness.h"

namespace tarm::test {
namespace {

// A caller on COMn at 2400 bps, the port not yet open.
struct PortSetUp {
    // The port number appears twice, as remoteMode and inside comPortName, and the two must agree.
    // Port 3 gives "COM3:", is looked up as TARMADE_COM3, and is reported as "(COM3:2400) port
    // cfg".
    explicit PortSetUp(int16_t port = 1) {
        h.g().term.remoteMode = port;
        h.g().door.comPortName = "COM" + std::to_string(port) + ":";
        h.g().door.baudText = "2400";
    }
    // Adds one NAME=value entry and keeps those already there, so a test can map several ports. It
    // has no effect on a line that run() has already opened.
    void map(const std::string& entry) { h.platform.env.push_back(entry); }
    int run() {
        return h.run([](Game& g) { openCallerLine(g); });
    }
    // The request is recorded before the platform answers, so it can be read after a refused open
    // too.
    const LineRequest& request() const { return h.platform.lastRequest; }
    Harness h;
};

// One setting of the environment, and the line and local screen it must lead to.
struct MappingCase {
    const char* name;
    int16_t port;
    std::vector<std::string> env;
    const char* line;  // lineText of the request
    bool telnet;
    LocalScreen screen;
};

class PortMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(PortMapping, NamesTheLineAndWhereTheLocalScreenGoes) {
    const MappingCase& c = GetParam();
    PortSetUp s(c.port);
    for (const std::string& e : c.env) s.map(e);
    // The status is -2 because openCallerLine returned and the game would go on from there.
    EXPECT_EQ(s.run(), -2) << s.h.screenText();
    EXPECT_TRUE(s.h.platform.channelOpen);
    EXPECT_EQ(lineText(s.request()), c.line);
    EXPECT_EQ(s.request().telnet, c.telnet);
    // The request keeps the caller's own port name whatever device stands behind it: COM2 mapped
    // to /dev/ttyS1 is still "COM2:" here.
    EXPECT_EQ(s.request().portName, s.h.g().door.comPortName);
    EXPECT_EQ(s.request().baudText, "2400");
    EXPECT_EQ(s.request().baudRate, 2400);
    // A line on standard input and output takes the streams the sysop's screen would use, so the
    // screen goes headless. A device or a TCP connection leaves the terminal free.
    EXPECT_EQ(s.h.platform.localScreen, c.screen);
    EXPECT_TRUE(s.h.g().door.portOpen);
}

// An empty value counts as unset, and the words telnet and tcp are taken in either case. A port
// without an entry of its own falls back to standard input and output, even when another port is
// mapped. 65535 is the highest TCP port accepted; the refused table below has 65536.
INSTANTIATE_TEST_SUITE_P(
    Table, PortMapping,
    testing::Values(
        MappingCase{"unset_is_standard_io", 1, {}, "stdio", false, LocalScreen::headless},
        MappingCase{"empty_is_standard_io", 1, {"TARMADE_COM1="}, "stdio", false, LocalScreen::headless},
        MappingCase{"telnet_word", 1, {"TARMADE_COM1=telnet"}, "stdio", true, LocalScreen::headless},
        MappingCase{"telnet_any_case", 1, {"TARMADE_COM1=Telnet"}, "stdio", true, LocalScreen::headless},
        MappingCase{"device_path", 1, {"TARMADE_COM1=/dev/ttyUSB0"}, "serial /dev/ttyUSB0", false,
                    LocalScreen::terminal},
        MappingCase{"windows_device_path", 1, {"TARMADE_COM1=\\\\.\\COM5"}, "serial \\\\.\\COM5", false,
                    LocalScreen::terminal},
        MappingCase{"tcp_connection", 1, {"TARMADE_COM1=tcp:127.0.0.1:2323"}, "tcp 127.0.0.1:2323", false,
                    LocalScreen::terminal},
        MappingCase{"tcp_host_name", 1, {"TARMADE_COM1=TCP:bbs.example:65535"}, "tcp bbs.example:65535",
                    false, LocalScreen::terminal},
        MappingCase{"own_port_only", 2, {"TARMADE_COM1=/dev/ttyS0", "TARMADE_COM2=/dev/ttyS1"}, 
                    "serial /dev/ttyS1", false, LocalScreen::terminal},
        MappingCase{"other_port_mapped", 2, {"TARMADE_COM1=/dev/ttyS0"}, "stdio", false,
                    LocalScreen::headless}),
    [](const auto& p) { return std::string(p.param.name); });

class UnknownMapping : public testing::TestWithParam<const char*> {};

// A value that is none of the known forms is a trapped error, not a silent fall back to standard
// input and output, where a mistyped device would go unnoticed.
TEST_P(UnknownMapping, IsThePortErrorWithItsHint) {
    PortSetUp s;
    s.map(std::string("TARMADE_COM1=") + GetParam());
    EXPECT_EQ(s.run(), 1);
    EXPECT_FALSE(s.h.platform.channelOpen);
    EXPECT_FALSE(s.h.g().door.portOpen);
    // The screen must not have gone headless by the time the error is raised, or the message would
    // have nowhere to show.
    EXPECT_EQ(s.h.platform.localScreen, LocalScreen::terminal);
    const std::string screen = s.h.screenText();
    // The message quotes the entry as it was written, so the sysop can find the typing mistake in
    // it.
    EXPECT_TRUE(contains(screen, "The line for COM1: cannot be opened: TARMADE_COM1=" + std::string(GetParam())))
        << screen;
    EXPECT_TRUE(contains(screen, "in line 6655  (COM1:2400) port cfg")) << screen;
    EXPECT_TRUE(contains(s.h.readFile("TARMADE.ERR"), "Error# 68 in line 6655  (COM1:2400) port cfg: TARMADE_COM1=")) << s.h.readFile("TARMADE.ERR");
}

// These are near misses. A device needs its path, so "ttyS0" fails, and "stdio" is a word lineText
// prints but not one a mapping accepts. The tcp entries lack a host or a port, have a port just
// outside 1 to 65535, or have a letter after the digits. "telnet" takes nothing after it.
INSTANTIATE_TEST_SUITE_P(Words, UnknownMapping,
                         testing::Values("ttyS0", "modem", "stdio", "tcp:", "tcp:host", "tcp::23", "tcp:host:0",
                                         "tcp:host:65536", "tcp:host:23x", "telnet:23"));

struct OddValueCase {
    const char* name;
    std::string value;
    std::size_t valueBytes;  // how long the log says the line was when cut, 0: not cut
};

class OddMappingValue : public testing::TestWithParam<OddValueCase> {};

// Whatever the sysop's environment holds, the log gets one line of bounded length.
TEST_P(OddMappingValue, GivesOneBoundedLogLine) {
    PortSetUp s;
    s.map("TARMADE_COM1=" + GetParam().value);
    EXPECT_EQ(s.run(), 1);
    const std::string log = s.h.readFile("TARMADE.ERR");
    ASSERT_FALSE(log.empty());
    // The first line break must be the last two bytes. For "abc\r\n", five bytes long, find gives
    // 3, which is 5 - 2; a second line in the log would make find stop earlier.
    EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line only:\n" << log;
    EXPECT_LE(log.size() - 2, errorLogLineLimit);
    // The bound i + 2 < size leaves out the closing CR LF. The cast matters where char is signed:
    // a byte of 128 or more would be negative there and fail the test for 32.
    for (std::size_t i = 0; i + 2 < log.size(); ++i)
        EXPECT_TRUE(static_cast<uint8_t>(log[i]) >= 32 && log[i] != 127) << "control character at " << i;
    EXPECT_TRUE(contains(log, "Error# 68 in line 6655  (COM1:2400) port cfg: TARMADE_COM1=")) << log;
    const std::string said = " bytes in all)";
    if (GetParam().valueBytes == 0) {
        EXPECT_FALSE(contains(log, said)) << log;
    } else {
        EXPECT_TRUE(contains(log, "...(cut short, ")) << log.substr(log.size() - 80);
        // The note on the cut has to be the very end of the line. The tail is taken from size - 2
        // - said.size(), which steps back over the CR LF and the note itself.
        EXPECT_EQ(log.substr(log.size() - 2 - said.size()), said + "\r\n");
    }
    // The sysop's screen keeps its rows too.
    EXPECT_FALSE(contains(s.h.screenText(), std::string(300, 'x')));
}

// "Long" is far over the line limit. "LineBreaks" holds a made-up log entry that must stay inside
// the first line. "ControlCharacters" has an escape sequence, a bell and a form feed; its last "b"
// is added as a separate string because "\x0cb" would be read as one hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, OddMappingValue,
    testing::Values(OddValueCase{"Long", std::string(100000, 'x'), 100000},
                    OddValueCase{"LineBreaks", "modem\r\n01-01-27 00:00:00  Error# 0 in line 0 forged", 0},
                    OddValueCase{"ControlCharacters", std::string("a\x1b[2J\x07\x0c") + "b", 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Here the mapping is well formed and the platform says no, so the error comes after the request
// and not while the value is read.
TEST(PortSetUp, ADeviceThatWillNotOpenIsTrappedWithTheHint) {
    PortSetUp s(3);
    s.map("TARMADE_COM3=/dev/ttyS2");
    s.h.platform.refuseOpen = true;
    EXPECT_EQ(s.run(), 1);
    EXPECT_EQ(lineText(s.request()), "serial /dev/ttyS2");
    EXPECT_EQ(s.h.platform.localScreen, LocalScreen::terminal);
    const std::string screen = s.h.screenText();
    // "scripted refusal" is the fake platform's reason. Finding it on the screen shows that the
    // reason for a failed open is passed on in the same sentence as the reason for a bad mapping.
    EXPECT_TRUE(contains(screen, "The line for COM3: cannot be opened: scripted refusal")) << screen;
    EXPECT_TRUE(contains(screen, "in line 6655  (COM3:2400) port cfg")) << screen;
}

// Under inetd, systemd or socat no terminal shows the screen: the sysop's one line is
// on standard error, with the reason, as well as in the error log.
struct FaultCase {
    const char* name;
    const char* mapping;
    bool refuseOpen;
    // Expected in the error log in both passes of the test, and on standard error when there is no
    // terminal.
    const char* reason;
};
// GoogleTest finds this overload through the namespace of FaultCase and prints the name in place
// of the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SetUpFaultWithoutTerminal : public testing::TestWithParam<FaultCase> {};

TEST_P(SetUpFaultWithoutTerminal, IsOneLineOnStandardError) {
    const FaultCase& c = GetParam();
    // Both passes run the same fault and differ in terminalPresent alone. A new PortSetUp in each
    // keeps the log and the captured standard error of one out of the other.
    for (bool terminal : {false, true}) {
        PortSetUp s;
        s.map(c.mapping);
        s.h.platform.refuseOpen = c.refuseOpen;
        s.h.platform.terminalPresent = terminal;
        EXPECT_EQ(s.run(), 1);
        const std::string said = s.h.platform.standardError;
        EXPECT_TRUE(contains(s.h.readFile("TARMADE.ERR"), c.reason));
        if (terminal) {
            EXPECT_EQ(said, "") << "the screen says it already";
            continue;
        }
        EXPECT_TRUE(contains(said, c.reason)) << said;
        EXPECT_TRUE(contains(said, "(COM1:2400) port cfg")) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetUpFaultWithoutTerminal,
    testing::Values(FaultCase{"Typo", "TARMADE_COM1=bogus", false, "TARMADE_COM1=bogus is not a device path"},
                    FaultCase{"DeviceThatWillNotOpen", "TARMADE_COM1=/dev/ttyS9", true, "scripted refusal"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct Door32Case {
    const char* name;
    // 2 stands for a connected socket and 1 for a serial terminal; with 0 the handle is ignored.
    int16_t commType;
    // -1 means the BBS handed over no handle, and the mapping decides as if there were no
    // DOOR32.SYS.
    int32_t handle;
    std::string mapping;  // TARMADE_COM1
    const char* line;  // lineText of the request
    bool telnet;
    bool quietTelnet;
};

class Door32Line : public testing::TestWithParam<Door32Case> {};

// Each case also sets a mapping, so the expected line shows which of the two won.
TEST_P(Door32Line, AnInheritedHandleIsTheLine) {
    const Door32Case& c = GetParam();
    PortSetUp s;
    s.map("TARMADE_COM1=" + c.mapping);
    s.h.g().door.door32CommType = c.commType;
    s.h.g().door.door32Handle = c.handle;
    EXPECT_EQ(s.run(), -2);
    EXPECT_EQ(lineText(s.request()), c.line);
    EXPECT_EQ(s.request().telnet, c.telnet);
    // A socket taken over by handle is quiet whether or not the word telnet is mapped. The word
    // changes the telnet flag alone, and neither flag is set for a serial handle.
    EXPECT_EQ(s.request().quietTelnet, c.quietTelnet);
    EXPECT_EQ(s.h.platform.localScreen, LocalScreen::terminal);
}

// The BBS's handle wins over the sysop's device mapping; the word telnet keeps the door's
// own telnet on a socket the BBS hands over.
INSTANTIATE_TEST_SUITE_P(
    Table, Door32Line,
    testing::Values(
        Door32Case{"socket_without_negotiation", 2, 5, "/dev/ttyS0", "handle 5 (connected socket)", false, true},
        Door32Case{"socket_with_the_doors_telnet", 2, 5, "telnet", "handle 5 (connected socket)", true, true},
        Door32Case{"serial_descriptor", 1, 7, "/dev/ttyS0", "handle 7 (terminal)", false, false},
        Door32Case{"serial_descriptor_never_telnet", 1, 7, "telnet", "handle 7 (terminal)", false, false},
        Door32Case{"no_handle_uses_the_mapping", 2, -1, "/dev/ttyS0", "serial /dev/ttyS0", false, false},
        Door32Case{"comm_type_0_handle_unused", 0, 5, "/dev/ttyS0", "serial /dev/ttyS0", false, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct HandleRefusalCase {
    int16_t commType;
    // How the fake platform describes the handle it was given; the message is built around these
    // words.
    const char* what;
    const char* message;
};

// The wrong kind of handle ends with the set-up status, unlike a mistyped mapping, which ends with
// 1.
class HandleRefusal : public testing::TestWithParam<HandleRefusalCase> {};

// A handle that is not what the comm type names is refused before anything is sent.
TEST_P(HandleRefusal, SaysWhatTheHandleIs) {
    const HandleRefusalCase& c = GetParam();
    PortSetUp s;
    s.h.g().door.door32CommType = c.commType;
    s.h.g().door.door32Handle = 9;
    s.h.platform.refuseHandleAs = c.what;
    EXPECT_EQ(s.run(), exitSetUpRefused);
    EXPECT_FALSE(s.h.platform.channelOpen);
    EXPECT_FALSE(s.h.g().door.portOpen);
    EXPECT_TRUE(contains(s.h.screenText(), std::string("DOOR32.SYS handle 9 is ") + c.what)) << s.h.screenText();
    EXPECT_TRUE(contains(s.h.readFile("TARMADE.ERR"), c.message)) << s.h.readFile("TARMADE.ERR");
    // Nothing may reach the handle, since it could be a file or a pipe that has nothing to do with
    // the caller.
    EXPECT_EQ(s.h.callerText(), "");
}

// With no name function given, GoogleTest numbers these cases. The second message is a shorter
// piece of the log line, enough to tell a listening socket from a connected one.
INSTANTIATE_TEST_SUITE_P(
    Table, HandleRefusal,
    testing::Values(HandleRefusalCase{2, "a file", "DOOR32.SYS handle 9 is a file, not a connected socket (comm type 2)."},
                    HandleRefusalCase{2, "a listening socket", "handle 9 is a listening socket, not a connected socket"},
                    HandleRefusalCase{1, "a pipe", "DOOR32.SYS handle 9 is a pipe, not a terminal (comm type 1)."}));

// Descriptors 0 and 1 are standard input and output even when they arrive as a handle. A local
// screen left on the terminal would then share the caller's stream. Handle 5 in Door32Line keeps
// the terminal.
TEST(PortSetUp, AnInheritedHandleOnStandardIoLeavesTheScreenHeadless) {
    for (int32_t fd : {0, 1}) {
        PortSetUp s;
        s.h.g().door.door32CommType = 2;
        s.h.g().door.door32Handle = fd;
        EXPECT_EQ(s.run(), -2);
        EXPECT_EQ(s.h.platform.localScreen, LocalScreen::headless) << fd;
    }
}

struct SpeedRefusalCase {
    const char* name;
    int16_t commType;
    int32_t handle;
    std::vector<std::string> env;
    // Goes into callerOnStandardIo, which the door holds apart from the comm type and the handle.
    bool standardIo;
    const char* baud;
    bool refused;
};

class SpeedRefusal : public testing::TestWithParam<SpeedRefusalCase> {};

// Only a serial line is held to a speed: BBSes write what they like for a socket or
// standard input/output, 0 among it.
TEST_P(SpeedRefusal, OnlyASerialLineIsRefusedForItsSpeed) {
    const SpeedRefusalCase& c = GetParam();
    PortSetUp s;
    for (const std::string& e : c.env) s.map(e);
    s.h.g().door.door32CommType = c.commType;
    s.h.g().door.door32Handle = c.handle;
    s.h.g().door.callerOnStandardIo = c.standardIo;
    // Replaces the 2400 that PortSetUp put there, so the line is judged by the speed of the case.
    s.h.g().door.baudText = c.baud;
    EXPECT_EQ(s.run(), c.refused ? exitSetUpRefused : -2);
    EXPECT_EQ(s.h.platform.channelOpen, !c.refused);
    EXPECT_EQ(contains(s.h.screenText(), std::string(c.baud) + " = INVALID BAUD RATE"), c.refused) << s.h.screenText();
}

// "0" passes for a socket with handle 5, with handle 0 and with none, and "50" passes on standard
// input and output. The same kind of value fails once a serial handle or device is the line.
// 230400 is refused there as well, although lineSpeed by itself would answer 115200.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedRefusal,
    testing::Values(SpeedRefusalCase{"socket_handle", 2, 5, {}, false, "0", false},
                    SpeedRefusalCase{"socket_without_handle", 2, -1, {}, false, "0", false},
                    SpeedRefusalCase{"socket_on_standard_io", 2, 0, {}, false, "0", false},
                    SpeedRefusalCase{"comm_type_0", 0, -1, {}, true, "0", false},
                    SpeedRefusalCase{"standard_io_unmapped", 0, -1, {}, false, "50", false},
                    SpeedRefusalCase{"tcp_mapping", 0, -1, {"TARMADE_COM1=tcp:127.0.0.1:2323"}, false, "0", false},
                    SpeedRefusalCase{"serial_handle", 1, 5, {}, false, "0", true},
                    SpeedRefusalCase{"serial_mapping", 0, -1, {"TARMADE_COM1=/dev/ttyS0"}, false, "250", true},
                    SpeedRefusalCase{"serial_mapping_too_fast", 0, -1, {"TARMADE_COM1=/dev/ttyS0"}, false, "230400", true}),
    [](const auto& p) { return std::string(p.param.name); });

// The word in baudText, in either case, is what makes the game local. remoteMode still holds 1
// here from PortSetUp and does not open a line.
TEST(PortSetUp, LocalPlayOpensNoLineAndKeepsTheTerminal) {
    for (const char* baud : {"LOCAL", "Local"}) {
        PortSetUp s;
        s.h.g().door.baudText = baud;
        EXPECT_EQ(s.run(), -2);
        EXPECT_FALSE(s.h.platform.channelOpen);
        EXPECT_EQ(s.h.platform.localScreen, LocalScreen::terminal);
    }
}

struct SpeedCase {
    int32_t rate;
    int32_t line;
};

class LineSpeed : public testing::TestWithParam<SpeedCase> {};

// The answer is the lowest table speed that is not below the rate, with the top speed as the
// limit: 301 goes up to 1200, 7200 to 9600, and 230400 comes down to 115200.
TEST_P(LineSpeed, IsTheNextTableSpeed) { EXPECT_EQ(lineSpeed(GetParam().rate), GetParam().line); }

INSTANTIATE_TEST_SUITE_P(Table, LineSpeed,
                         testing::Values(SpeedCase{300, 300}, SpeedCase{301, 1200}, SpeedCase{600, 1200},
                                         SpeedCase{2400, 2400}, SpeedCase{7200, 9600}, SpeedCase{14400, 19200},
                                         SpeedCase{28800, 38400}, SpeedCase{33600, 38400}, SpeedCase{57600, 57600},
                                         SpeedCase{115200, 115200}, SpeedCase{230400, 115200}));

TEST(PortSetUp, ACallerSpeedWithoutATableEntryRunsAtTheNextOne) {
    PortSetUp s;
    s.h.g().door.baudText = "14400";
    EXPECT_EQ(s.run(), -2);
    EXPECT_EQ(s.request().baudText, "14400");  // shown as the caller connected
    EXPECT_EQ(s.request().baudRate, 19200);
    // The text for error messages carries the caller's speed and not the 19200 the line runs at.
    EXPECT_EQ(s.h.g().door.portConfigText, "COM1:14400");
}

// A lock replaces the caller's 2400 in the request's text as well as in its rate. In the test
// above the text stayed as the caller connected and the rate alone moved.
TEST(PortSetUp, ALockedSpeedIsTheLineSpeedAndFlowControlGoesWithIt) {
    PortSetUp s;
    s.h.g().door.lockedBaud = 38400;
    // -1 is the door's value for true; the request carries it on as a bool.
    s.h.g().door.flowControl = -1;
    EXPECT_EQ(s.run(), -2);
    EXPECT_EQ(s.request().baudText, "38400");
    EXPECT_EQ(s.request().baudRate, 38400);
    EXPECT_TRUE(s.request().flowControl);
    // The text differs from the ",N,8,1,RS,CS,DS,CD" of a plain /GEN start: RS is gone and the two
    // 1024 entries are added.
    EXPECT_EQ(s.request().options, ",N,8,1,CS,DS,CD,RB1024,TB1024");
    EXPECT_EQ(s.h.g().door.portConfigText, "COM1:38400");
}

}  // namespace
}  // namespace tarm::test
