#pragma once
#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "platform/platform.h"

namespace tarm::test {

// Virtual time: sleeping advances it at once.
class FakeClock : public Clock {
public:
    double now = 10 * 3600.0;  // 10:00:00
    std::string date = "12-20-2026";
    double secondsSinceMidnight() override;
    std::string dateText() override { return date; }
    std::string timeText() override;
    void sleep(double seconds) override;
    double slept = 0;  // total virtual seconds slept
};

// Scripted input: each item becomes available `delay` virtual seconds after the one
// before it was taken (or after the script reached it).
class InputScript {
public:
    explicit InputScript(FakeClock& clock) : clock_(clock) {}
    void push(std::string item, double delay = 0);
    // The next item when it is due, else nothing.
    bool due();
    std::string take();
    bool empty() const { return items_.empty(); }
    // Seconds until the next item is due (negative: none scripted).
    double secondsUntilDue();

private:
    struct Item {
        std::string value;
        double delay;
        double dueAt = -1;
    };
    FakeClock& clock_;
    std::deque<Item> items_;
};

class FakeConsole : public LocalConsole {
public:
    explicit FakeConsole(FakeClock& clock) : keys(clock) {}
    ScreenModel& screen() override { return model; }
    std::string readKey() override;
    void consoleWrite(std::string_view bytes) override { consoleBytes.append(bytes); }
    void runShell(const std::string& shellPath) override {
        ++shellRuns;
        lastShell = shellPath;
    }
    void present() override {}
    bool keyboardPresent() override { return keyboard; }
    bool keyFromShellSeat() override { return shellSeat; }

    ScreenModel model;
    bool keyboard = true;  // false: a headless node, nobody sees this screen
    bool shellSeat = true;  // false: the last key came from a watching view
    InputScript keys;
    std::string consoleBytes;
    int shellRuns = 0;
    std::string lastShell;
};

class FakeChannel : public CallerChannel {
public:
    explicit FakeChannel(FakeClock& clock) : input(clock) {}
    bool charWaiting() override;
    char readChar() override;
    void write(std::string_view bytes) override;
    std::size_t freeOutputRoom() override { return room; }
    bool carrier() override {
        if (carrierDropsAfter > 0 && --carrierDropsAfter == 0) carrierOn = false;
        return carrierOn;
    }
    bool clearToSend() override { return ctsOn; }
    void close() override { closed = true; }

    InputScript input;
    std::string sent;
    std::vector<std::size_t> writeSizes;
    std::size_t room = 1024;
    bool carrierOn = true;
    int carrierDropsAfter = 0;  // carrier goes at that many-th look
    bool ctsOn = true;
    bool closed = false;
    int failReadsWith = 0;  // error number raised by the next charWaiting calls
    int failReadCount = 0;
    std::function<void(std::string_view)> onWrite;  // sees each write as it is made
};

class FakeLogSink : public LogSink {
public:
    void printLine(const std::string& device, std::string_view line) override {
        lines.push_back(device + "|" + std::string(line));
    }
    std::vector<std::string> lines;
};

// What a request opens, as one text: "none", "stdio", "serial /dev/ttyS0",
// "handle 5 (connected socket)", "tcp HOST:PORT".
std::string lineText(const LineRequest& request);

// The test platform. A wait with nothing scripted jumps to its deadline; a wait
// without a deadline and nothing scripted is a test fault and throws.
class FakePlatform : public Platform {
public:
    FakePlatform() : console_(clock_), channel_(clock_) {}
    Clock& clock() override { return clock_; }
    LocalConsole& console() override { return console_; }
    LogSink& logSink() override { return log_; }
    CallerChannel* channel() override { return channelOpen ? &channel_ : nullptr; }
    CallerChannel& openChannel(const LineRequest& request) override;
    void idle(double maxSeconds) override;
    std::vector<std::string> environment() override { return env; }
    bool environmentNamesIgnoreCase() const override { return envIgnoresCase; }
    bool standardInputIsPipeOrSocket() override { return standardInputPipe; }
    bool standardIoCarriesCaller() override { return standardIoCaller; }
    // As on Linux: a terminal screen chosen where no terminal is shows nowhere.
    void chooseLocalScreen(LocalScreen where) override {
        localScreen = where == LocalScreen::terminal && !terminalPresent ? LocalScreen::headless : where;
    }
    bool offerLocalScreen(const std::string& name) override {
        offeredScreens.push_back(name);
        return std::find(heldScreens.begin(), heldScreens.end(), name) == heldScreens.end();
    }
    int processId() override { return fakeProcessId; }
    void removeOrphanScreens(const std::function<std::optional<int>(const std::string&)>& processOf) override {
        orphanSweeps.push_back(processOf);
    }
    void publishNodeStatus(const std::vector<std::pair<std::string, std::string>>& fields) override {
        nodeStatus = fields;
        for (const auto& [label, value] : fields)
            if (label == "Where" && (placesShown.empty() || placesShown.back() != value)) placesShown.push_back(value);
    }
    bool localScreenOnTerminal() override { return localScreen == LocalScreen::terminal; }
    ConsoleOwner consoleOwner() override { return owner; }
    void tellWithoutScreen(const std::string& line) override { standardError += line + "\n"; }

    FakeClock& fakeClock() { return clock_; }
    FakeConsole& fakeConsole() { return console_; }
    FakeChannel& fakeChannel() { return channel_; }
    FakeLogSink& fakeLog() { return log_; }

    std::vector<std::string> env;  // NAME=value strings
    bool envIgnoresCase = false;   // names as a Windows environment compares them
    LocalScreen localScreen = LocalScreen::undecided;
    bool channelOpen = false;
    bool refuseOpen = false;
    // The opening meets an inherited descriptor that is this ("a pipe"); empty: none.
    std::string refuseHandleAs;
    bool standardInputPipe = false;
    bool terminalPresent = true;  // false: the door started under inetd, systemd or socat
    ConsoleOwner owner = ConsoleOwner::sysop;  // whose the terminal showed itself to be
    bool standardIoCaller = true;  // false: standard I/O is never a caller's, as on Windows
    LineRequest lastRequest;
    std::vector<std::string> offeredScreens;  // every name the game offered its screen on
    std::vector<std::string> heldScreens;     // names a game still running holds
    int fakeProcessId = 4711;
    // Each sweep the game asked for, with how it ties a socket name to its process.
    std::vector<std::function<std::optional<int>(const std::string&)>> orphanSweeps;
    std::vector<std::pair<std::string, std::string>> nodeStatus;  // the last published
    std::vector<std::string> placesShown;  // each change of "Where", in order
    std::string standardError;  // what the door wrote on standard error
    long idleCalls = 0;
    // An ending signal pending from this idle call on (counted from 1): the call ends
    // the program as the real one does. 0: none.
    long endSignalAtIdleCall = 0;
    // How the signal ends it: a real platform tells the BBS's hang-up signal as a hang-up.
    ProgramEnd endBySignal{.reason = ProgramEnd::Reason::signalled, .signal = SIGTERM};
    std::function<void()> onIdle;  // runs at the start of each wait
    double maxVirtualSeconds = 14 * 24 * 3600.0;  // a runaway loop fails the test

private:
    FakeClock clock_;
    FakeConsole console_;
    FakeChannel channel_;
    FakeLogSink log_;
    double virtualStart_ = clock_.now;
    double virtualSpent_ = 0;
};

// Keys of the local keyboard.
std::string f1();
std::string f5();
std::string f9();
std::string extendedKey(int scanCode);

}  // namespace tarm::test
