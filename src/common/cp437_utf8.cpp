/*
 * Converts code page 437 to UTF-8 and back. The forward way looks bytes up in a table of 256 ready
 * strings, built once from cp437CodePoints; the way back searches the code points themselves.
 */
#include "common/cp437_utf8.h"

#include <array>
#include <string>

#include "common/cp437_table.h"

namespace tarm {
std::string encodeUtf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes carry 4, 6 and 6 bits: U+2588 gives E2 96 88.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

namespace {

const std::array<std::string, 256>& utf8Table() {
    // Built on the first call and kept until the program ends, so the views handed out by
    // cp437GlyphUtf8 stay valid.
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (std::size_t i = 0; i < 256; ++i) t[i] = encodeUtf8(cp437CodePoints[i]);
        return t;
    }();
    return table;
}

}  // namespace

std::string_view cp437GlyphUtf8(uint8_t byte) { return utf8Table()[byte]; }

std::string cp437TextUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 2);
    for (char c : cp437) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 128) out += c;
        else out += cp437GlyphUtf8(b);
    }
    return out;
}

std::string cp437GlyphsUtf8(std::string_view cp437) {
    std::string out;
    for (char c : cp437) out += cp437GlyphUtf8(static_cast<uint8_t>(c));
    return out;
}

std::optional<uint8_t> cp437ByteFor(uint32_t cp) {
    if (cp < 0x80) return static_cast<uint8_t>(cp);
    // Byte 0 is left out, as it shows as a blank, and 32 to 126 are skipped because ASCII was
    // answered above. The lowest matching byte wins.
    for (std::size_t i = 1; i < 256; ++i)
        if (cp437CodePoints[i] == cp && (i < 32 || i > 126)) return static_cast<uint8_t>(i);
    return std::nullopt;
}

}  // namespace tarm
