#pragma once
#include <windows.h>

#include <string>

namespace tarm::windows {

// The bytes a terminal sends for a key the Windows console reports: UTF-8 for a
// character, the xterm sequence for a function or cursor key, nothing for a key that
// only changes others (Shift, Ctrl) or for a key's release. A node's watcher sends these,
// as the Linux tool sends its terminal's bytes, so one key decoder reads both.
std::string consoleKeyBytes(const KEY_EVENT_RECORD& key);

}  // namespace tarm::windows
