#pragma once
#include <cstdint>
#include <string_view>

namespace tarm {

// The code page 437 glyph of a byte, as UTF-8, from the one table of common/: the
// control range shows its PC glyphs (1 is a smiling face); 0 shows as a blank.
std::string_view cp437GlyphUtf8(uint8_t byte);

}  // namespace tarm
