#include "platform/windows/console_keys.h"

#include <array>
#include <utility>

#include "common/cp437_utf8.h"
#include "platform/windows/win32.h"

namespace tarm::windows {
namespace {

// The PC scan codes of the keys that type nothing, as the terminal's key decoder gives
// them for the same keys on Linux.
constexpr std::array<std::pair<uint16_t, uint8_t>, 22> scanCodes{{
    {VK_F1, 59}, {VK_F2, 60}, {VK_F3, 61}, {VK_F4, 62}, {VK_F5, 63}, {VK_F6, 64}, {VK_F7, 65}, {VK_F8, 66},
    {VK_F9, 67}, {VK_F10, 68}, {VK_F11, 133}, {VK_F12, 134}, {VK_UP, 72}, {VK_DOWN, 80}, {VK_LEFT, 75},
    {VK_RIGHT, 77}, {VK_HOME, 71}, {VK_END, 79}, {VK_PRIOR, 73}, {VK_NEXT, 81}, {VK_INSERT, 82}, {VK_DELETE, 83},
}};

}  // namespace

std::string keyFor(const ConsoleKeyPress& press) {
    for (const auto& [vk, scan] : scanCodes)
        if (press.virtualKey == vk) return std::string{'\0', static_cast<char>(scan)};
    if (press.unit == 0) return {};
    const bool alt = press.controlState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
    const bool ctrl = press.controlState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
    // Alt + key is dropped, as on Linux; AltGr (Ctrl + Alt) types characters.
    if (alt && !ctrl) return {};
    // Half a pair: outside what CP437 shows.
    if (press.unit >= 0xD800 && press.unit <= 0xDFFF) return {};
    if (press.unit == u'\n') return "\r";
    if (press.unit == 0x7F) return "\b";
    std::optional<uint8_t> byte = cp437ByteFor(press.unit);
    if (!byte || *byte == 0) return {};
    return std::string(1, static_cast<char>(*byte));
}

}  // namespace tarm::windows
