/*
 * Looks a pressed key up in a table of escape sequences by its virtual key code, falls back to the
 * character it typed, and repeats the result as often as the event says.
 */
#include "platform/windows/console_key_bytes.h"

#include "common/cp437_utf8.h"

namespace tarm::windows {
namespace {

struct KeySequence {
    WORD key;
    const char* bytes;
};

constexpr KeySequence sequences[] = {
    {VK_UP, "\x1b[A"},     {VK_DOWN, "\x1b[B"},   {VK_RIGHT, "\x1b[C"},  {VK_LEFT, "\x1b[D"},
    {VK_HOME, "\x1b[H"},   {VK_END, "\x1b[F"},    {VK_INSERT, "\x1b[2~"}, {VK_DELETE, "\x1b[3~"},
    {VK_PRIOR, "\x1b[5~"}, {VK_NEXT, "\x1b[6~"},  {VK_F1, "\x1bOP"},     {VK_F2, "\x1bOQ"},
    {VK_F3, "\x1bOR"},     {VK_F4, "\x1bOS"},     {VK_F5, "\x1b[15~"},   {VK_F6, "\x1b[17~"},
    {VK_F7, "\x1b[18~"},   {VK_F8, "\x1b[19~"},   {VK_F9, "\x1b[20~"},   {VK_F10, "\x1b[21~"},
    {VK_F11, "\x1b[23~"},  {VK_F12, "\x1b[24~"},
};

}  // namespace

std::string consoleKeyBytes(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown) return {};
    std::string one;
    for (const KeySequence& s : sequences)
        if (s.key == key.wVirtualKeyCode) one = s.bytes;
    // Zero means the key typed nothing, so Shift alone leaves the result empty.
    const unsigned c = key.uChar.UnicodeChar;
    // A lone surrogate cannot be written as UTF-8; such a character is dropped.
    if (one.empty() && c != 0 && (c < 0xd800 || c > 0xdfff)) one = encodeUtf8(c);
    std::string out;
    // A count of 0 is taken as one press; Up with a count of 3 gives 9 bytes.
    for (WORD i = 0; i < (key.wRepeatCount ? key.wRepeatCount : 1); ++i) out += one;
    return out;
}

}  // namespace tarm::windows
