/*
 * Copies a text byte by byte without its control codes, comparing as unsigned so bytes from 128 up
 * don't count as negative.
 */
#include "common/control_chars.h"

namespace tarm {

std::string stripControls(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code != 127) clean += c;
    }
    return clean;
}

}  // namespace tarm
