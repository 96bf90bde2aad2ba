#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"
#include "platform/posix/view.h"

namespace tarm::posix {

// The local console: one screen model and the views that show it. The primary view is
// the terminal the program runs in (local play, or a caller on a device or socket);
// losing it is a hang-up. A game whose caller is on standard input/output has no
// primary view (headless). Secondary views (a sysop watching) come and go freely.
//
// While a primary view lives its terminal is raw, on the alternate screen and
// non-blocking; every way out (destructor, restore(), the terminate backstop) gives
// it back as it was.
// Writes what it can of bytes to fd, giving up quietly on an error.
void writeQuietly(int fd, const std::string& bytes);

class TerminalConsole : public LocalConsole {
public:
    // With `where` terminal the console takes inFd/outFd at once when both are a
    // terminal (headless otherwise); undecided and headless take nothing.
    TerminalConsole(int inFd = 0, int outFd = 1, LocalScreen where = LocalScreen::terminal);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    ScreenModel& screen() override { return model_; }
    std::string readKey() override;
    // The terminal layer renders DOS-console bytes into the screen model itself (it is
    // our ANSI console), so nothing is left to do with them here: drawing them again
    // would show them twice.
    void consoleWrite(std::string_view) override {}
    void runShell(const std::string& shellPath) override;
    bool keyFromShellSeat() override;
    void present() override;
    bool keyboardPresent() override { return !views_.empty(); }

    // What a running shell watches: the signal pipe, and whether what came through it
    // ends the program.
    void watchDuringShell(int wakeFd, std::function<bool()> endRequested) {
        shellWakeFd_ = wakeFd;
        shellEnds_ = std::move(endRequested);
    }

    // Decides where the screen goes; only the first decision from undecided counts.
    void choose(LocalScreen where);
    LocalScreen where() const { return where_; }
    bool headless() const { return primary() == nullptr; }

    // A sysop's view of this screen; the console owns it from now on.
    View& addView(std::unique_ptr<View> view);
    const std::vector<std::unique_ptr<View>>& views() const { return views_; }
    // Drops secondary views that went away.
    void forgetLostViews();
    // The primary view was there and is gone: the game has lost its terminal.
    bool primaryLost() const { return hadPrimary_ && primary() == nullptr; }

    // The primary terminal's descriptor for poll(), or -1.
    int keyboardFd() const;
    // The terminal the program was started on (a view only once chosen).
    int inFd() const { return inFd_; }
    int outFd() const { return outFd_; }
    // Reads what every view has sent without waiting; true when a key is ready.
    bool keyReady();
    // Milliseconds until a begun escape sequence in any view counts as complete, or -1.
    int escapeWaitMs() const;
    // The terminal went away (hang-up): no more keys, no more drawing there.
    void lost();
    // The terminal's size changed: measure it, draw everything again.
    void resized();
    // After SIGCONT: raw mode again and everything drawn.
    void continued();
    // Gives the terminal back now: the last frame drawn, cooked mode, normal screen,
    // cursor shown, and the final text area printed there. Safe to call more than once.
    void restore();

private:
    View* primary() const;
    std::string finalText() const;
    static void terminateBackstop();

    int inFd_, outFd_;
    LocalScreen where_ = LocalScreen::undecided;
    ScreenModel model_;
    std::vector<std::unique_ptr<View>> views_;
    bool hadPrimary_ = false;
    bool restored_ = false;
    bool smallNoticeDue_ = false;
    View* lastKeyFrom_ = nullptr;
    int shellWakeFd_ = -1;
    std::function<bool()> shellEnds_;
};

}  // namespace tarm::posix
