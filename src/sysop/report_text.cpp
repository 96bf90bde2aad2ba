/*
 * Breaks a text into lines at its blanks, measuring each word before it joins the line.
 */
#include "sysop/report_text.h"

namespace tarm {

std::string wrapped(std::string_view text, std::string_view first, std::string_view next, std::size_t width) {
    std::string out;
    std::string line(first);
    bool lineHasWord = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // The last word has no blank after it: npos is cut to the text's size.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // A line without a word yet takes any word, so an overlong one leaves no empty line before
        // it.
        if (lineHasWord && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = std::string(next);
            lineHasWord = false;
        }
        if (lineHasWord) line += ' ';
        line += word;
        lineHasWord = true;
        at = end;
    }
    return out + line + "\n";
}

}  // namespace tarm
