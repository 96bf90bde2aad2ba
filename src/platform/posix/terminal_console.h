#pragma once
#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/posix/frame_renderer.h"
#include "platform/posix/key_decoder.h"

namespace tarm::posix {

// The local console on the terminal the program was started from. When standard input
// and output are not both a terminal it is headless: a screen model nobody sees, no keys.
// While it lives the terminal is in raw mode on its alternate screen; every way out
// (destructor, restore(), the terminate backstop) gives the terminal back as it was.
class TerminalConsole : public LocalConsole {
public:
    TerminalConsole(int inFd = 0, int outFd = 1);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    ScreenModel& screen() override { return model_; }
    std::string readKey() override;
    // The terminal layer renders DOS-console bytes into the screen model itself (it is
    // our ANSI console), so nothing is left to do with them here: drawing them again
    // would show them twice.
    void consoleWrite(std::string_view) override {}
    void runShell() override;
    void present() override;

    bool headless() const { return !terminal_; }
    // The keyboard's descriptor for poll(), or -1.
    int keyboardFd() const { return keyboard_ ? inFd_ : -1; }
    // Reads what the keyboard has sent without waiting; true when a key is ready.
    bool keyReady();
    // Milliseconds until a begun escape sequence counts as complete, or -1.
    int escapeWaitMs() const;
    // The terminal went away (hang-up): no more keys, no more drawing.
    void lost();
    // The terminal's size changed: measure it, draw everything again.
    void resized();
    // After SIGCONT: raw mode again and everything drawn.
    void continued();
    // Gives the terminal back now: the last frame drawn, cooked mode, normal screen,
    // cursor shown, and the final text area printed there. Afterwards the console is
    // headless. Safe to call more than once.
    void restore();

private:
    void enterRaw();
    void leaveRaw();
    void measure();
    void pump();
    void writeAll(const std::string& bytes);
    std::string finalText() const;
    static void terminateBackstop();

    int inFd_, outFd_;
    bool terminal_ = false;   // drawing on a terminal
    bool keyboard_ = false;   // reading keys from it
    bool raw_ = false;
    struct termios saved_ {};
    ScreenModel model_;
    KeyDecoder decoder_;
    double lastByteAt_ = 0;   // monotonic seconds of the last keyboard byte
    TerminalSize size_;
    Frame shown_;
    bool shownValid_ = false;
    uint64_t shownVersion_ = 0, shownBells_ = 0;
};

}  // namespace tarm::posix
