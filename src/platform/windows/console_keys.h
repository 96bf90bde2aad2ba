#pragma once
#include <cstdint>
#include <string>

namespace tarm::windows {

// One key press as the console reports it, in the console's own terms.
struct ConsoleKeyPress {
    uint16_t virtualKey = 0;
    char16_t unit = 0;          // the UTF-16 unit typed, 0 for none
    uint32_t controlState = 0;  // the console's LEFT_ALT_PRESSED and friends
};

// The key the game reads for it: one CP437 character, character 0 + the PC scan code
// for a function or cursor key, or nothing (a shift alone, Alt + key, a character CP437
// has no glyph for). No system calls. Ctrl-C is character 3 here, as typed; the console
// makes it the sysop's ESC, as on Linux.
std::string keyFor(const ConsoleKeyPress& press);

}  // namespace tarm::windows
