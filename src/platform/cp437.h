#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarm {

// The code page 437 glyph of a byte, as UTF-8. The control range shows its PC glyphs
// (1 is a smiling face); 0 shows as a blank, 255 as a no-break space.
std::string_view glyphUtf8(uint8_t byte);

// CP437 text for a UTF-8 terminal: bytes 128 to 255 become the characters CP437 shows
// for them; control bytes, escape sequences and ASCII stay as they are.
std::string upperHalfAsUtf8(std::string_view cp437);

// The byte whose glyph is this Unicode code point, if any (ASCII maps to itself).
std::optional<uint8_t> byteForCodePoint(uint32_t codePoint);

}  // namespace tarm
