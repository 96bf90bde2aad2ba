#pragma once
#include <string>

#include "platform/screen_model.h"

namespace tarm {

// The sysop's local screen and keyboard.
class LocalConsole {
public:
    virtual ~LocalConsole() = default;
    virtual ScreenModel& screen() = 0;
    // One key without waiting: empty, one character, or character 0 + scan code.
    virtual std::string readKey() = 0;
    // DOS-console mode: bytes written for an ANSI console to render.
    virtual void consoleWrite(std::string_view bytes) = 0;
    // Runs the shell at shellPath and waits until the sysop leaves it.
    virtual void runShell(const std::string& shellPath) = 0;
    // The last key came from where a shell may run: the node's own terminal.
    virtual bool keyFromShellSeat() { return true; }
    // Shows the screen model now (the real console draws it on the terminal).
    virtual void present() = 0;
    // Somebody can type at this console (a terminal, or a sysop's view).
    virtual bool keyboardPresent() { return true; }
};

}  // namespace tarm
