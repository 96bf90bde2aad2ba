/*
 * Drives the platform's waits, idle and the clock's sleep, against real signals and descriptors
 * and checks how they finish. An ending signal makes a wait throw ProgramEnd, a caller hanging up
 * makes a pause return normally with the carrier gone, and an unfinished connection is dropped
 * from within idle. Signals are raised and the caller's end closed before the wait starts, so the
 * wait has to notice what has already happened. Signals, alarms and the time zone belong to the
 * whole process, so alarms are cancelled and the zone is put back. The remaining tests cover clock
 * values, a missing serial device and the log sink.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <utility>
#include <fstream>
#include <iterator>
#include <regex>

#include "common/errors.h"
#include "platform/posix/attach_protocol.h"
#include "platform/posix/posix_platform.h"
#include "support/harness.h"

namespace tarm::posix {
namespace {

TEST(PosixPlatform, EndSignalsEndTheWaitsWithTheirStatus) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        PosixPlatform p(-1, -1);
        // The platform must exist before this: with the default action any of these three signals
        // would kill the test program.
        std::raise(sig);
        try {
            p.idle(30);
            FAIL() << "idle went on after signal " << sig;
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 128 + sig);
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
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters
    // and digits.
    const char* name;
    // The door's end and the caller's end of a fresh line.
    std::function<std::pair<int, int>()> make;
};

class PauseAtHangUp : public testing::TestWithParam<HangUpCase> {};

// A pause sees the caller go at once; an alarm, which ends the program as any ending
// signal does, stands for a pause that missed it.
TEST_P(PauseAtHangUp, EndsItEarly) {
    PosixPlatform p(-1, -1);
    // The pair is made inside the test, so every case starts with fresh descriptors; the test
    // itself closes just the caller's end.
    auto [door, caller] = GetParam().make();
    LineRequest r;
    r.kind = LineRequest::Kind::descriptor;
    r.portName = "COM1:";
    r.fd = door;
    CallerChannel& line = p.openChannel(r);
    ASSERT_TRUE(line.carrier());
    ::close(caller);
    ::alarm(60);
    // Unlike an ending signal, a lost caller is no exception here: the pause returns and the game
    // learns of it from carrier().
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
                                   // The two unread bytes keep the socket readable after the
                                   // close, so a read would yield them before any end of file; the
                                   // hang-up must be seen past them.
                                   int fd[2];
                                   ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd);
                                   (void)!::write(fd[1], "yn", 2);
                                   return std::pair{fd[0], fd[1]};
                               }},
                    HangUpCase{"PseudoTerminal",
                               [] {
                                   int master = -1, slave = -1;
                                   ::openpty(&master, &slave, nullptr, nullptr, nullptr);
                                   // The slave goes first as the door's end: closing the master is
                                   // what hangs up a pseudo-terminal.
                                   return std::pair{slave, master};
                               }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A connection that never finishes its hello is closed once the hello wait is over,
// even when the game's own wait is long (the alarm stands for a wait that missed it).
TEST(PosixPlatform, AHalfHelloIsLetGoWhileTheGameWaits) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/tarmade-hello-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const std::string path = folder + "/TARMADE.SOK";
    {
        PosixPlatform p(-1, -1);
        p.offerLocalScreen(path);
        struct sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // The address was zeroed and the copy stops one byte short, so the path stays terminated.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The listening socket's queue completes the connection, so one thread can connect first
        // and let idle deal with it afterwards.
        ASSERT_EQ(::connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::write(fd, "A", 1), 1);
        ::alarm(30);
        char byte;
        std::string told;  // the node says why it lets go
        // Bytes are taken singly and each costs a pass: the mark and the 43 characters of text use
        // 44 of the 300, leaving plenty for idle.
        for (int passes = 0; passes < 300; ++passes) {
            const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
            if (n == 0) break;
            if (n > 0) told += byte;
            else EXPECT_NO_THROW(p.idle(3600));
        }
        ::alarm(0);
        // Zero means the other end has closed; a connection still open with nothing to read would
        // give -1.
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
        r.kind = LineRequest::Kind::serial;
        r.portName = "COM1:";
        r.device = "/dev/tarmade-no-such-tty";
        r.baudRate = 2400;
        p.openChannel(r);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.number, err::deviceUnavailable);
    }
}

TEST(PosixPlatform, ClockTexts) {
    PosixClock c;
    EXPECT_TRUE(std::regex_match(c.dateText(), std::regex(R"(\d\d-\d\d-\d{4})"))) << c.dateText();
    EXPECT_TRUE(std::regex_match(c.timeText(), std::regex(R"(\d\d:\d\d:\d\d)"))) << c.timeText();
    double s = c.secondsSinceMidnight();
    EXPECT_GE(s, 0);
    // 86401 rather than 86400 leaves room for a leap second: 23:59:60 is 82800 + 3540 + 60 =
    // 86400.
    EXPECT_LT(s, 86401);
}

// The time of day kept from one conversion a minute agrees with a fresh conversion, in
// zones whose offset is not whole hours too.
TEST(PosixClock, TimeOfDayAgreesWithTheLocalTime) {
    const char* was = std::getenv("TZ");
    // Copied because the setenv calls below may invalidate the pointer getenv returned.
    const std::string saved = was ? was : "";
    // POSIX offsets count westward, so NPT-5:45 is 5 h 45 min ahead of UTC and XYZ+3:30 is 3 h 30
    // min behind it.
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

TEST(FileLogSink, AppendsEachLineWithCrLf) {
    test::TempDir dir;
    FileLogSink sink;
    sink.printLine("LPT1:", "Tarmacade! online 3 min(s).");
    // With or without the colon, and in either case, the name leads to the same file, LPT1, and
    // the second line is added after the first.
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
        // Zero stands for no error, so a print that unexpectedly succeeds fails the comparisons
        // below.
        return 0;
    };
    EXPECT_EQ(numberFor("NO/SUCH/LPT1"), err::fileNotFound);
    EXPECT_EQ(numberFor("/"), err::pathAccess);
}

}  // namespace
}  // namespace tarm::posix
