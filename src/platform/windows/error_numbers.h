#pragma once
#include <cstdint>

namespace tarm {

// Maps a Win32 error code (GetLastError(), WSAGetLastError()) to the game's error number,
// as errorNumberFor does for errno values.
int16_t errorNumberForWin32(unsigned long code);

}  // namespace tarm
