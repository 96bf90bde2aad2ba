/*
 * Checks keyFor, which turns one console key press into the bytes the game reads, against a table
 * of presses. A press yields one CP437 byte, a NUL followed by a scan code for function and cursor
 * keys, or an empty string when there is nothing to pass on.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include "platform/windows/win32.h"

namespace tarm::windows {
namespace {

struct KeyCase {
    const char* name;
    // Virtual key code, UTF-16 character and control key state, in that order.
    ConsoleKeyPress press;
    std::string key;
};

// Two-byte keys give their length, since a literal alone would end at the NUL: F1 is 0 then ';'
// (0x3B), and F10 is 0 then 'D' (0x44). Left Alt with a letter gives nothing, but AltGr arrives as
// left Ctrl plus right Alt and must still type its character.
const KeyCase keyCases[] = {
    {"Letter", {'A', u'a', 0}, "a"},
    {"ShiftedLetter", {'A', u'A', SHIFT_PRESSED}, "A"},
    {"Enter", {VK_RETURN, u'\r', 0}, "\r"},
    {"LineFeedIsEnter", {VK_RETURN, u'\n', LEFT_CTRL_PRESSED}, "\r"},
    {"Backspace", {VK_BACK, u'\b', 0}, "\b"},
    {"DelByteIsBackspace", {VK_BACK, 0x7F, LEFT_CTRL_PRESSED}, "\b"},
    {"Escape", {VK_ESCAPE, 0x1B, 0}, "\x1b"},
    {"CtrlCAsTyped", {'C', 0x03, LEFT_CTRL_PRESSED}, "\x03"},
    {"F1", {VK_F1, 0, 0}, std::string("\0;", 2)},
    {"F5", {VK_F5, 0, 0}, std::string("\0?", 2)},
    {"F9", {VK_F9, 0, 0}, std::string("\0C", 2)},
    {"F10", {VK_F10, 0, 0}, std::string("\0D", 2)},
    {"Up", {VK_UP, 0, ENHANCED_KEY}, std::string("\0H", 2)},
    {"Down", {VK_DOWN, 0, ENHANCED_KEY}, std::string("\0P", 2)},
    {"Left", {VK_LEFT, 0, ENHANCED_KEY}, std::string("\0K", 2)},
    {"Right", {VK_RIGHT, 0, ENHANCED_KEY}, std::string("\0M", 2)},
    {"Home", {VK_HOME, 0, 0}, std::string("\0G", 2)},
    {"End", {VK_END, 0, 0}, std::string("\0O", 2)},
    {"PageUp", {VK_PRIOR, 0, 0}, std::string("\0I", 2)},
    {"PageDown", {VK_NEXT, 0, 0}, std::string("\0Q", 2)},
    {"Insert", {VK_INSERT, 0, 0}, std::string("\0R", 2)},
    {"Delete", {VK_DELETE, 0, 0}, std::string("\0S", 2)},
    {"ShiftAlone", {VK_SHIFT, 0, SHIFT_PRESSED}, ""},
    {"AltLetterDropped", {'X', u'x', LEFT_ALT_PRESSED}, ""},
    {"AltGrTypes", {'Q', u'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED}, "@"},
    {"Cp437Letter", {0, u'\u00e9', 0}, "\x82"},
    {"Cp437Block", {0, u'\u2588', 0}, "\xdb"},
    {"NoGlyphInCp437", {0, u'\u20ac', 0}, ""},
    {"HalfASurrogatePair", {0, 0xD83D, 0}, ""},
};

class ConsoleKey : public testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKey, IsTheKeyTheGameReads) { EXPECT_EQ(keyFor(GetParam().press), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(Table, ConsoleKey, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tarm::windows
