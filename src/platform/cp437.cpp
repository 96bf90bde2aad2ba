/*
 * Converts between code page 437 bytes and Unicode through the shared table.
 */
#include "platform/cp437.h"

#include "common/cp437_table.h"
#include "common/cp437_utf8.h"

namespace tarm {

std::string_view glyphUtf8(uint8_t byte) { return cp437GlyphUtf8(byte); }

std::string upperHalfAsUtf8(std::string_view cp437) { return cp437TextUtf8(cp437); }

std::optional<uint8_t> byteForCodePoint(uint32_t cp) {
    if (cp < 0x80) return static_cast<uint8_t>(cp);
    // ASCII has returned above, so only the glyphs of bytes 1 to 31 and 127 upwards can match.
    for (std::size_t i = 1; i < 256; ++i)
        if (cp437CodePoints[i] == cp && (i < 32 || i > 126)) return static_cast<uint8_t>(i);
    return std::nullopt;
}

}  // namespace tarm
