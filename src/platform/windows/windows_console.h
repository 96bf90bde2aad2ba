#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/frame_renderer.h"
#include "platform/platform.h"
#include "platform/windows/screen_offer.h"
#include "platform/windows/win32.h"

namespace tarm::windows {

// The local console: the screen model drawn on the Windows console the program runs
// in (its cells written as they are, code page 437, the status line on row 25), and the
// sysop's keys. Keys are read by a thread of their own blocked in ReadConsoleInputW
// (console handles do not wake a wait under every console host); it signals keyEvent(),
// which the one wait includes. Without a console the game runs headless.
class WindowsConsole : public LocalConsole {
public:
    WindowsConsole();
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    ScreenModel& screen() override { return model_; }
    std::string readKey() override;
    // The terminal layer renders DOS-console bytes into the model itself.
    void consoleWrite(std::string_view) override {}
    // F5's shell is for the sysop at a Linux node's terminal; a Windows sysop has the
    // desktop's own.
    void runShell(const std::string&) override {}
    bool keyFromShellSeat() override { return false; }
    void present() override;
    bool keyboardPresent() override { return shown_ || (offer_ && offer_->watched()); }

    // Only the first decision from undecided counts.
    void choose(LocalScreen where);
    bool headless() const { return !shown_; }
    // Signalled while keys wait; nothing without a console.
    HANDLE keyEvent() const;
    bool keyReady();
    // The sysop's watchers on the screen pipe: drawn with every frame, their keys read
    // as the console's.
    void watchedThrough(ScreenOffer* offer) { offer_ = offer; }
    // The last frame drawn, the console's modes as they were, and the text area printed
    // for the sysop to read. Safe to call more than once.
    void restore();

    // The keys the thread has read, shared with it.
    struct Keys;

private:
    void take();
    void drawCells(const Frame& frame);

    ScreenModel model_;
    LocalScreen where_ = LocalScreen::undecided;
    HANDLE in_ = nullptr, out_ = nullptr;
    DWORD savedInMode_ = 0, savedOutMode_ = 0;
    UINT savedOutputCp_ = 0;
    bool shown_ = false, restored_ = false;
    std::optional<Frame> last_;
    std::shared_ptr<Keys> keys_;
    ScreenOffer* offer_ = nullptr;
};

}  // namespace tarm::windows
