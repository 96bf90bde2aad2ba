#include <gtest/gtest.h>

#include "door/serial_port.h"
#include "terminal/leave_game.h"
#include "support/harness.h"

namespace tarm::test {
namespace {

using Kind = LineRequest::Kind;

// A caller on COMn at 2400 bps, the port not yet open.
struct PortSetUp {
    explicit PortSetUp(int16_t port = 1) {
        h.g().term.remoteMode = port;
        h.g().door.comPortName = "COM" + std::to_string(port) + ":";
        h.g().door.baudText = "2400";
    }
    void map(const std::string& entry) { h.platform.env.push_back(entry); }
    int run() {
        return h.run([](Game& g) { openCallerLine(g); });
    }
    const LineRequest& request() const { return h.platform.lastRequest; }
    Harness h;
};

struct MappingCase {
    const char* name;
    int16_t port;
    std::vector<std::string> env;
    Kind kind;
    const char* device;
    bool telnet;
    LocalScreen screen;
};

class PortMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(PortMapping, NamesTheLineAndWhereTheLocalScreenGoes) {
    const MappingCase& c = GetParam();
    PortSetUp s(c.port);
    for (const std::string& e : c.env) s.map(e);
    EXPECT_EQ(s.run(), -2) << s.h.screenText();
    EXPECT_TRUE(s.h.platform.channelOpen);
    EXPECT_EQ(s.request().kind, c.kind);
    EXPECT_EQ(s.request().device, c.device);
    EXPECT_EQ(s.request().telnet, c.telnet);
    EXPECT_EQ(s.request().portName, s.h.g().door.comPortName);
    EXPECT_EQ(s.request().baudText, "2400");
    EXPECT_EQ(s.request().baudRate, 2400);
    EXPECT_EQ(s.h.platform.localScreen, c.screen);
    EXPECT_TRUE(s.h.g().door.portOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortMapping,
    testing::Values(
        MappingCase{"unset_is_standard_io", 1, {}, Kind::stdio, "", false, LocalScreen::headless},
        MappingCase{"empty_is_standard_io", 1, {"TARMADE_COM1="}, Kind::stdio, "", false, LocalScreen::headless},
        MappingCase{"telnet_word", 1, {"TARMADE_COM1=telnet"}, Kind::stdio, "", true, LocalScreen::headless},
        MappingCase{"telnet_any_case", 1, {"TARMADE_COM1=Telnet"}, Kind::stdio, "", true, LocalScreen::headless},
        MappingCase{"device_path", 1, {"TARMADE_COM1=/dev/ttyUSB0"}, Kind::serial, "/dev/ttyUSB0", false,
                    LocalScreen::terminal},
        MappingCase{"tcp_connection", 1, {"TARMADE_COM1=tcp:127.0.0.1:2323"}, Kind::tcp, "127.0.0.1:2323", false,
                    LocalScreen::terminal},
        MappingCase{"tcp_host_name", 1, {"TARMADE_COM1=TCP:bbs.example:65535"}, Kind::tcp, "bbs.example:65535",
                    false, LocalScreen::terminal},
        MappingCase{"own_port_only", 2, {"TARMADE_COM1=/dev/ttyS0", "TARMADE_COM2=/dev/ttyS1"}, Kind::serial,
                    "/dev/ttyS1", false, LocalScreen::terminal},
        MappingCase{"other_port_mapped", 2, {"TARMADE_COM1=/dev/ttyS0"}, Kind::stdio, "", false,
                    LocalScreen::headless}),
    [](const auto& p) { return std::string(p.param.name); });

class UnknownMapping : public testing::TestWithParam<const char*> {};

TEST_P(UnknownMapping, IsThePortErrorWithItsHint) {
    PortSetUp s;
    s.map(std::string("TARMADE_COM1=") + GetParam());
    EXPECT_EQ(s.run(), 1);
    EXPECT_FALSE(s.h.platform.channelOpen);
    EXPECT_FALSE(s.h.g().door.portOpen);
    EXPECT_EQ(s.h.platform.localScreen, LocalScreen::terminal);
    const std::string screen = s.h.screenText();
    EXPECT_TRUE(contains(screen, "The line for COM1: cannot be opened: TARMADE_COM1=" + std::string(GetParam())))
        << screen;
    EXPECT_TRUE(contains(screen, "in line 6655  (COM1:2400) port cfg")) << screen;
    EXPECT_TRUE(contains(s.h.readFile("TARMADE.ERR"), "Error# 68 in line 6655  (COM1:2400) port cfg: TARMADE_COM1=")) << s.h.readFile("TARMADE.ERR");
}

INSTANTIATE_TEST_SUITE_P(Words, UnknownMapping,
                         testing::Values("ttyS0", "modem", "stdio", "tcp:", "tcp:host", "tcp::23", "tcp:host:0",
                                         "tcp:host:65536", "tcp:host:23x", "telnet:23"));

TEST(PortSetUp, ADeviceThatWillNotOpenIsTrappedWithTheHint) {
    PortSetUp s(3);
    s.map("TARMADE_COM3=/dev/ttyS2");
    s.h.platform.refuseOpen = true;
    EXPECT_EQ(s.run(), 1);
    EXPECT_EQ(s.request().device, "/dev/ttyS2");
    EXPECT_EQ(s.h.platform.localScreen, LocalScreen::terminal);
    const std::string screen = s.h.screenText();
    EXPECT_TRUE(contains(screen, "The line for COM3: cannot be opened: scripted refusal")) << screen;
    EXPECT_TRUE(contains(screen, "in line 6655  (COM3:2400) port cfg")) << screen;
}

struct Door32Case {
    const char* name;
    int16_t commType;
    int32_t handle;
    Kind kind;
    int fd;
    bool telnet;
};

class Door32Line : public testing::TestWithParam<Door32Case> {};

TEST_P(Door32Line, AnInheritedHandleIsTheLine) {
    const Door32Case& c = GetParam();
    PortSetUp s;
    s.map("TARMADE_COM1=/dev/ttyS0");  // the BBS's handle wins over the sysop's mapping
    s.h.g().door.door32CommType = c.commType;
    s.h.g().door.door32Handle = c.handle;
    EXPECT_EQ(s.run(), -2);
    EXPECT_EQ(s.request().kind, c.kind);
    EXPECT_EQ(s.request().fd, c.fd);
    EXPECT_EQ(s.request().telnet, c.telnet);
    EXPECT_EQ(s.h.platform.localScreen, LocalScreen::terminal);
}

INSTANTIATE_TEST_SUITE_P(Table, Door32Line,
                         testing::Values(Door32Case{"telnet_socket", 2, 5, Kind::descriptor, 5, true},
                                         Door32Case{"serial_descriptor", 1, 7, Kind::descriptor, 7, false},
                                         Door32Case{"no_handle_uses_the_mapping", 2, -1, Kind::serial, -1, false},
                                         Door32Case{"local_comm_type", 0, 5, Kind::serial, -1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PortSetUp, AnInheritedHandleOnStandardIoLeavesTheScreenHeadless) {
    for (int32_t fd : {0, 1}) {
        PortSetUp s;
        s.h.g().door.door32CommType = 2;
        s.h.g().door.door32Handle = fd;
        EXPECT_EQ(s.run(), -2);
        EXPECT_EQ(s.h.platform.localScreen, LocalScreen::headless) << fd;
    }
}

TEST(PortSetUp, ATelnetSocketHasNoSpeedToRefuse) {
    // BBSes that hand over a socket often write 0 as its speed.
    PortSetUp s;
    s.h.g().door.door32CommType = 2;
    s.h.g().door.door32Handle = 5;
    s.h.g().door.baudText = "0";
    EXPECT_EQ(s.run(), -2);
    EXPECT_TRUE(s.h.platform.channelOpen);
    EXPECT_FALSE(contains(s.h.screenText(), "INVALID BAUD RATE"));

    PortSetUp serial;
    serial.h.g().door.door32CommType = 1;
    serial.h.g().door.door32Handle = 5;
    serial.h.g().door.baudText = "0";
    EXPECT_EQ(serial.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(serial.h.screenText(), "0 = INVALID BAUD RATE"));
}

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
    EXPECT_EQ(s.h.g().door.portConfigText, "COM1:14400");
}

TEST(PortSetUp, ALockedSpeedIsTheLineSpeedAndFlowControlGoesWithIt) {
    PortSetUp s;
    s.h.g().door.lockedBaud = 38400;
    s.h.g().door.flowControl = -1;
    EXPECT_EQ(s.run(), -2);
    EXPECT_EQ(s.request().baudText, "38400");
    EXPECT_EQ(s.request().baudRate, 38400);
    EXPECT_TRUE(s.request().flowControl);
    EXPECT_EQ(s.request().options, ",N,8,1,CS,DS,CD,RB1024,TB1024");
    EXPECT_EQ(s.h.g().door.portConfigText, "COM1:38400");
}

}  // namespace
}  // namespace tarm::test
