#pragma once
#include <memory>

#include "platform/platform.h"
#include "platform/posix/file_log_sink.h"
#include "platform/posix/inherited_handles.h"
#include "platform/posix/relayed_console.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/screen_socket.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal_console.h"

namespace tarm::posix {

// The Linux machine: local time, the terminal the program runs on, the log printer.
//
// SIGINT, SIGTERM and SIGHUP end the program cleanly: the next wait or sleep that sees
// one gives the terminal back and throws its ProgramEnd (programEndFor), which unwinds
// the game like any other ending (files closed on the way out).
class PosixPlatform : public Platform {
public:
    // The console may later run on these descriptors (when start-up chooses the terminal
    // and both are one); until then nothing is drawn and no key is read.
    explicit PosixPlatform(int inFd = 0, int outFd = 1);
    ~PosixPlatform() override = default;

    Clock& clock() override { return clock_; }
    LocalConsole& console() override { return console_; }
    LogSink& logSink() override { return log_; }
    CallerChannel* channel() override { return channel_.get(); }
    // Serial, socket and stdio lines are not there yet.
    CallerChannel& openChannel(const LineRequest& request) override;
    // One poll() over the views, the caller's line and the signal pipe, for at most
    // maxSeconds and never more than a second, so that a clock change is noticed. A lost
    // primary terminal is a hang-up, whoever noticed it.
    void idle(double maxSeconds) override;
    std::vector<std::string> environment() override;
    bool environmentNamesIgnoreCase() const override { return false; }
    bool standardInputIsPipeOrSocket() override;
    ConsoleOwner consoleOwner() override { return owner_; }
    bool standardIoCarriesCaller() override { return true; }
    void chooseLocalScreen(LocalScreen where) override { console_.choose(where); }
    bool localScreenOnTerminal() override { return !console_.headless(); }
    // Standard error, whatever it is: a terminal, the BBS's log, a file.
    void tellWithoutScreen(const std::string& line) override;
    TerminalConsole& terminalConsole() { return console_; }
    // The screen goes out on a socket of that name too; a live node already there keeps it.
    bool offerLocalScreen(const std::string& name) override;
    int processId() override;
    void removeOrphanScreens(const std::function<std::optional<int>(const std::string&)>& processOf) override {
        removeOrphanSockets(processOf);
    }
    void publishNodeStatus(const std::vector<std::pair<std::string, std::string>>& fields) override;
    // The status a sysop's node list is sent: one "label<TAB>value" line per field.
    std::string nodeStatusText() const;

    // Gives the terminal back now (also done on destruction).
    void restoreTerminal() { console_.restore(); }

private:
    void handleSignals();
    void endIfTerminalLost();
    // A pause: the whole time passes, but a signal, a hang-up of the terminal and views
    // waiting for room are still served, so no pause holds an ending; a caller who hangs
    // up ends it early.
    void sleepWatching(double seconds);
    void takeWatchers();
    // takeWatchers when the wait saw the screen socket's descriptors, fds[from, to), stir.
    void takeWatchersIfStirred(int ready, const std::vector<struct pollfd>& fds, std::size_t from, std::size_t to);
    // How long a poll may sleep before the screen socket lets a slow hello go.
    int socketWaitMs() const;

    // First, before the platform opens anything of its own.
    InheritedHandles inherited_;
    SignalPipe signals_;
    PosixClock clock_;
    TerminalConsole console_;
    FileLogSink log_;
    std::unique_ptr<CallerChannel> channel_;
    // Declared after the console: gone before it, so no watcher outlives the socket.
    std::unique_ptr<ScreenSocket> screen_;
    std::vector<std::pair<std::string, std::string>> status_;
    double startedAt_;
    ConsoleOwner owner_ = ConsoleOwner::unknown;
    // The terminal found to carry the caller's keys, kept quiet while the game plays.
    std::unique_ptr<RelayedConsole> relayed_;
};

}  // namespace tarm::posix
