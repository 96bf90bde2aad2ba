#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <fstream>
#include <iterator>
#include <cmath>
#include <ctime>
#include <regex>

#include "common/errors.h"
#include "platform/attach_protocol.h"
#include "platform/posix/posix_platform.h"
#include "support/harness.h"
#include "support/unix_socket.h"

namespace tarm::posix {
namespace {

TEST(PosixPlatform, EndSignalsEndTheWaitsWithTheirStatus) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        PosixPlatform p(-1, -1);
        std::raise(sig);
        try {
            p.idle(30);
            FAIL() << "idle went on after signal " << sig;
        } catch (const ProgramEnd& end) {
            // The BBS's SIGHUP is the caller hanging up, told as a hang-up.
            EXPECT_EQ(end.reason, sig == SIGHUP ? ProgramEnd::Reason::hungUp : ProgramEnd::Reason::signalled);
            EXPECT_EQ(end.status(), sig == SIGHUP ? 0 : 128 + sig);
        }
    }
}

TEST(PosixPlatform, SleepEndsOnASignalAndStaysEnded) {
    PosixPlatform p(-1, -1);
    std::raise(SIGTERM);
    EXPECT_THROW(p.clock().sleep(30), ProgramEnd);
    // Whatever waits next sees the same end.
    EXPECT_THROW(p.idle(30), ProgramEnd);
}

struct HangUpCase {
    const char* name;
    // The door's end and the caller's end of a fresh line.
    std::function<std::pair<int, int>()> make;
};

class PauseAtHangUp : public testing::TestWithParam<HangUpCase> {};

// A pause sees the caller go at once; an alarm, which ends the program as any ending
// signal does, stands for a pause that missed it.
TEST_P(PauseAtHangUp, EndsItEarly) {
    // The line is there before the door starts, as a BBS hands it over.
    auto [door, caller] = GetParam().make();
    PosixPlatform p(-1, -1);
    LineRequest r;
    r.line = LineRequest::InheritedHandle{.fd = door};
    r.portName = "COM1:";
    CallerChannel& line = p.openChannel(r);
    ASSERT_TRUE(line.carrier());
    ::close(caller);
    ::alarm(60);
    EXPECT_NO_THROW(p.clock().sleep(3600));
    ::alarm(0);
    EXPECT_FALSE(line.carrier());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PauseAtHangUp,
    testing::Values(HangUpCase{"Socket",
                               [] {
                                   int fd[2];
                                   ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd);
                                   return std::pair{fd[0], fd[1]};
                               }},
                    HangUpCase{"SocketWithKeysTypedAhead",
                               [] {
                                   int fd[2];
                                   ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd);
                                   (void)!::write(fd[1], "yn", 2);
                                   return std::pair{fd[0], fd[1]};
                               }},
                    HangUpCase{"PseudoTerminal",
                               [] {
                                   int master = -1, slave = -1;
                                   ::openpty(&master, &slave, nullptr, nullptr, nullptr);
                                   return std::pair{slave, master};
                               }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A connection that never finishes its hello is closed once the hello wait is over,
// even when the game's own wait is long (the alarm stands for a wait that missed it).
TEST(PosixPlatform, AHalfHelloIsLetGoWhileTheGameWaits) {
    char pattern[] = "/tmp/tarmade-hello-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const std::string path = folder + "/TARMADE.SOK";
    {
        PosixPlatform p(-1, -1);
        p.offerLocalScreen(path);
        const int fd = test::connectUnix(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "A", 1), 1);
        ::alarm(30);
        char byte;
        std::string told;  // the node says why it lets go
        for (int passes = 0; passes < 300; ++passes) {
            const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
            if (n == 0) break;
            if (n > 0) told += byte;
            else EXPECT_NO_THROW(p.idle(3600));
        }
        ::alarm(0);
        EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), 0) << "still open";
        EXPECT_EQ(told, std::string(1, refusalMark) + "tarmade: no hello within 5 seconds; closed\n");
        ::close(fd);
    }
    std::filesystem::remove_all(folder);
}

TEST(PosixPlatform, ResizeAndIdleGoOn) {
    PosixPlatform p(-1, -1);
    std::raise(SIGWINCH);
    p.idle(0);
    p.clock().sleep(0.001);
    EXPECT_EQ(p.console().readKey(), "");
    EXPECT_EQ(p.channel(), nullptr);
}

TEST(PosixPlatform, SerialDeviceThatIsNotThereIsUnavailable) {
    PosixPlatform p(-1, -1);
    try {
        LineRequest r;
        r.line = LineRequest::SerialDevice{.path = "/dev/tarmade-no-such-tty"};
        r.baudRate = 2400;
        r.portName = "COM1:";
        p.openChannel(r);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.number, err::deviceUnavailable);
    }
}

// The machine's own date as the game writes it, month first (MM-DD-YYYY).
std::string localDate(std::time_t t) {
    std::tm tm {};
    ::localtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &tm);
    return text;
}

TEST(PosixPlatform, ClockTexts) {
    PosixClock c;
    const std::time_t before = std::time(nullptr);
    const std::string date = c.dateText();
    const std::time_t after = std::time(nullptr);
    // Day and month in their places: read against the system's own calendar.
    EXPECT_TRUE(date == localDate(before) || date == localDate(after)) << date << " on " << localDate(before);
    EXPECT_TRUE(std::regex_match(c.timeText(), std::regex(R"(\d\d:\d\d:\d\d)"))) << c.timeText();
    double s = c.secondsSinceMidnight();
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 86401);
}

// The time of day kept from one conversion a minute agrees with a fresh conversion, in
// zones whose offset is not whole hours too.
TEST(PosixClock, TimeOfDayAgreesWithTheLocalTime) {
    const char* was = std::getenv("TZ");
    const std::string saved = was ? was : "";
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "NPT-5:45", "XYZ+3:30"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        PosixClock c;
        for (int i = 0; i < 3; ++i) {
            const double kept = c.secondsSinceMidnight();
            const std::time_t now = std::time(nullptr);
            struct tm tm {};
            localtime_r(&now, &tm);
            const double fresh = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
            double apart = fresh - kept;
            if (apart > 43200) apart -= 86400;  // across midnight
            EXPECT_NEAR(apart, 0, 1.5) << zone;
        }
    }
    if (was) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

// The time text and the seconds since midnight are one clock.
TEST(PosixPlatform, TimeTextIsTheSecondsSinceMidnight) {
    PosixClock c;
    for (int tries = 0; tries < 3; ++tries) {
        const double first = c.secondsSinceMidnight();
        const std::string text = c.timeText();
        const double last = c.secondsSinceMidnight();
        if (last < first) continue;  // midnight came between: look again
        const int shown = std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60 + std::stoi(text.substr(6, 2));
        EXPECT_GE(shown, static_cast<int>(std::floor(first))) << text << " after " << first;
        EXPECT_LE(shown, static_cast<int>(std::floor(last))) << text << " before " << last;
        return;
    }
    FAIL() << "midnight three times in a row";
}

TEST(FileLogSink, AppendsEachLineWithCrLf) {
    test::TempDir dir;
    FileLogSink sink;
    sink.printLine("LPT1:", "Tarmacade! online 3 min(s).");
    sink.printLine("lpt1", "...Lost Carrier on COM1:");
    std::ifstream in(dir.path() / "LPT1", std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "Tarmacade! online 3 min(s).\r\n...Lost Carrier on COM1:\r\n");
}

TEST(FileLogSink, FailuresRaiseTheGameError) {
    test::TempDir dir;
    FileLogSink sink;
    auto numberFor = [&](const std::string& device) {
        try {
            sink.printLine(device, "x");
        } catch (const GameError& e) {
            return static_cast<int>(e.number);
        }
        return 0;
    };
    EXPECT_EQ(numberFor("NO/SUCH/LPT1"), err::fileNotFound);
    EXPECT_EQ(numberFor("/"), err::pathAccess);
}

}  // namespace
}  // namespace tarm::posix
