#include "door/gt_power.h"

#include <array>
#include <string>

#include "common/numbers.h"
#include "common/places.h"
#include "door/config_file.h"
#include "door/drop_lines.h"

namespace tarm {

namespace {

// Cuts fields one at a time: a field runs to its first blank and keeps it; the rest of
// the line, less its leading blanks, holds the next one. With no blank left every
// field is empty.
class FieldCutter {
public:
    explicit FieldCutter(std::string_view line) : rest_(line) {}
    std::string next() {
        const std::size_t blank = rest_.find(' ');
        if (blank == std::string_view::npos) return {};
        std::string field(rest_.substr(0, blank + 1));
        rest_.remove_prefix(blank + 1);
        rest_.remove_prefix(std::min(rest_.find_first_not_of(' '), rest_.size()));
        return field;
    }

private:
    std::string_view rest_;
};

// The words of a line, however many blanks stand between them.
std::size_t wordCount(std::string_view line) {
    std::size_t words = 0;
    for (std::size_t at = 0; (at = line.find_first_not_of(' ', at)) != std::string_view::npos; ++words)
        at = line.find(' ', at);
    return words;
}

// The minutes are the eighth word; a line with fewer is cut short.
constexpr std::size_t wordsNeeded = 8;

}  // namespace

DropFields parseGtPower(std::string_view firstLine, std::string_view commandLine) {
    DropFields f;
    FieldCutter cut(firstLine);
    std::array<std::string, 9> field;  // 1 to 8
    for (std::size_t n = 1; n <= 8; ++n) field[n] = cut.next();
    // The speed decides whether the caller is local: a number, or LOCAL.
    if (wordCount(firstLine) < wordsNeeded || !speedField(field[5])) return damagedFile();
    // Each part keeps its closing blank: first name, blank, last name, blank.
    f.playerName = dropName(field[2] + field[3], false);
    f.baudText = field[5];
    std::string graphics = field[6];
    if (!graphics.empty()) graphics.pop_back();
    if (upperCase(graphics) == "ANSI") f.colourMode = -1;
    if (readNumber(f.baudText) > 299) {
        f.selectPort(1);
        for (int16_t n = 2; n <= 4; ++n)
            if (lineContains(commandLine, "/" + std::to_string(n))) f.selectPort(n);
    }
    f.minutesLeft = numberOf16(field[8]);
    return f;
}

void startGtPower(Game& g) {
    readConfig(g);
    ErrorPlace here{g, place::gtpReader};
    const std::vector<std::string> lines = readTextFileLines(g.door.fileName);
    applyDropFields(g, parseGtPower(lineAt(lines, 1), upperCase(g.door.commandLine)));
}

}  // namespace tarm
