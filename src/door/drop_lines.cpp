#include "door/drop_lines.h"

#include "common/files.h"
#include "common/places.h"

namespace tarm {

std::vector<std::string> splitTextLines(std::string_view bytes) {
    if (auto eof = bytes.find('\x1a'); eof != std::string_view::npos) bytes = bytes.substr(0, eof);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size() && lines.size() < textLineLimit) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.emplace_back(bytes.substr(start, std::min(end - start, lineByteLimit)));
        if (end == bytes.size()) break;
        // CR LF is one line end; a CR or an LF alone is one too.
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

std::vector<std::string> readTextFileLines(std::string_view name) {
    return splitTextLines(readFileBounded(name, fileByteLimit));
}

const std::string& lineAt(const std::vector<std::string>& lines, std::size_t n) {
    static const std::string missing;
    return n >= 1 && n <= lines.size() ? lines[n - 1] : missing;
}

void readDropLines(Game& g) {
    std::vector<std::string> lines;
    {
        ErrorPlace here{g, place::dropLines};
        lines = readTextFileLines(g.door.fileName);
    }
    // The file is closed once read; handing the lines over is the closing stretch.
    ErrorPlace closing{g, place::dropClose};
    g.door.dropLine = std::move(lines);
}

}  // namespace tarm
