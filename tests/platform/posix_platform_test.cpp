#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>

#include "common/errors.h"
#include "platform/posix/posix_platform.h"
#include "support/harness.h"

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
    EXPECT_LT(s, 86401);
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
