#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarm {

// The code page 437 glyph of a byte, as UTF-8, from the one table of common/: the
// control range shows its PC glyphs (1 is a smiling face); 0 shows as a blank.
std::string_view cp437GlyphUtf8(uint8_t byte);

// CP437 text as UTF-8: bytes 128 to 255 become the characters CP437 shows for them;
// control bytes, escape sequences and ASCII stay as they are.
std::string cp437TextUtf8(std::string_view cp437);

// Every byte as its glyph, the control range too: what a screen of cells shows.
std::string cp437GlyphsUtf8(std::string_view cp437);

// A code point below U+10000 as UTF-8.
std::string encodeUtf8(uint32_t codePoint);

// The byte whose glyph is this Unicode code point, if any (ASCII maps to itself).
std::optional<uint8_t> cp437ByteFor(uint32_t codePoint);

}  // namespace tarm
