#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/game.h"

namespace tarm {

// What is read of a text file that comes from outside (a drop file, the configuration
// file): the first 50 lines, at most 1024 bytes of each (the rest of a longer line is
// skipped, so the lines after it keep their numbers), and nothing past the first MiB.
inline constexpr std::size_t textLineLimit = 50;
inline constexpr std::size_t lineByteLimit = 1024;
inline constexpr std::size_t fileByteLimit = std::size_t{1} << 20;

// The lines of a text: a line ends at CR LF, at LF alone or at CR alone, a byte 26 ends
// the text, and a last line without a line end still counts. Within the limits above.
std::vector<std::string> splitTextLines(std::string_view bytes);

// The lines of a text file from outside, read within the limits above (raises
// GameError when it cannot be read, a folder or a FIFO in its place included).
std::vector<std::string> readTextFileLines(std::string_view name);

// Line n, counting from 1; a line the file does not have reads as empty text.
const std::string& lineAt(const std::vector<std::string>& lines, std::size_t n);

// A line contains a text when the text occurs anywhere in the line, case-sensitive.
inline bool lineContains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// readDropLines: the file named by door.fileName into door.dropLine, under the shared
// line reader's place code (6910), the closing under 6650.
void readDropLines(Game& g);

}  // namespace tarm
