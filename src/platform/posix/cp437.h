#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarm::posix {

// The code page 437 glyph of a byte, as UTF-8. The control range shows its PC glyphs
// (1 is a smiling face); 0 shows as a blank, 255 as a no-break space.
std::string_view glyphUtf8(uint8_t byte);

// The byte whose glyph is this Unicode code point, if any (ASCII maps to itself).
std::optional<uint8_t> byteForCodePoint(uint32_t codePoint);

}  // namespace tarm::posix
