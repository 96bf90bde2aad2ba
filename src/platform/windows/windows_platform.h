#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/end_request.h"
#include "platform/windows/screen_offer.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_line.h"
#include "platform/windows/windows_log_sink.h"

namespace tarm::windows {

// The Windows machine: local time, the console the program runs in, the caller's
// socket or COM port, the log printer, the screen offered on a named pipe.
//
// Every wait is one WaitForMultipleObjects over the console's end request, the key
// thread's event, the caller line's event and the pipe's, bounded by its deadline.
class WindowsPlatform : public Platform {
public:
    WindowsPlatform();
    ~WindowsPlatform() override;

    Clock& clock() override { return clock_; }
    LocalConsole& console() override { return console_; }
    LogSink& logSink() override { return log_; }
    CallerChannel* channel() override { return channel_.get(); }
    // Comm type 2's handle is taken over as the program's own socket; a COM port (comm
    // type 1, /GEN COMn, a port with no TARMADE_COMn) is opened by its name.
    CallerChannel& openChannel(const LineRequest& request) override;
    // A COM port's caller cannot be on the console, so it is the sysop's. Beside a
    // socket nothing here measures whether a BBS hosts the door in a pseudo console it
    // relays to the caller, so that console stays unknown: shown, but never trusted.
    ConsoleOwner consoleOwner() override { return owner_; }
    void chooseLocalScreen(LocalScreen where) override { console_.choose(where); }
    void idle(double maxSeconds) override;
    std::vector<std::string> environment() override;
    // Windows keeps one variable under any spelling of its name.
    bool environmentNamesIgnoreCase() const override { return true; }
    // A Windows BBS never runs its caller on the door's standard input/output.
    bool standardInputIsPipeOrSocket() override { return false; }
    bool standardIoCarriesCaller() override { return false; }
    bool localScreenOnTerminal() override { return !console_.headless(); }
    void tellWithoutScreen(const std::string& line) override;
    bool offerLocalScreen(const std::string& name) override;
    int processId() override;
    void removeOrphanScreens(const std::function<std::optional<int>(const std::string&)>& processOf) override {
        screen_->removeOrphans(processOf);
    }
    void publishNodeStatus(const std::vector<std::pair<std::string, std::string>>& fields) override {
        screen_->publish(fields);
    }
    // The status a sysop's node list is sent: one "label<TAB>value" line per field.
    std::string nodeStatusText() const;

    void restoreTerminal() { console_.restore(); }

private:
    void endIfAsked();
    // A pause: the whole time passes unless the caller hangs up; the console's close
    // still ends it.
    void sleepWatching(double seconds);
    void serveScreen();
    std::vector<HANDLE> waitHandles(bool withKeys, bool withLine) const;
    double pipeWait() const;

    bool winsock_ = false;
    EndRequest end_;
    WindowsClock clock_;
    WindowsConsole console_;
    WindowsLogSink log_;
    std::unique_ptr<WindowsLine> channel_;
    ConsoleOwner owner_ = ConsoleOwner::unknown;
    std::unique_ptr<ScreenOffer> screen_ = std::make_unique<ScreenOffer>();
};

}  // namespace tarm::windows
