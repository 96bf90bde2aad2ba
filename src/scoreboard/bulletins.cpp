#include "scoreboard/bulletins.h"

#include <algorithm>
#include <vector>

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "scoreboard/bulletin_pictures.h"
#include "scoreboard/score_lines.h"
#include "terminal/output.h"

namespace tarm {

namespace {

constexpr std::string_view plainBulletinName = "SCORBORD.ASC", colourBulletinName = "SCORBORD.SCR";

void writePlainBulletin(Game& g, const std::string& path, const std::string& picture) {
    g.door.fileName = path;
    localPrintLine(g, "Writing Mono file " + path);
    replaceFile(path, picture);
}

// A place of the colour screen from one whole line of the board file. A name may hold
// commas or quotes, so the line is never split into items.
ColourEntry colourEntry(const std::string& boardLine) {
    std::string rest = boardLine.size() > nameWidth + 1 ? boardLine.substr(nameWidth + 1) : std::string();
    if (rest.size() < nameWidth) rest.resize(nameWidth, ' ');
    return {fitWidth(boardLine, nameWidth), rest};
}

}  // namespace

void writeBulletins(Game& g) {
    {
        ErrorPlace here{g, place::plainBulletins};
        const std::string picture = plainBulletin(g.board);
        writePlainBulletin(g, std::string(plainBulletinName), picture);
        if (g.door.extraMonoBulletin) writePlainBulletin(g, g.door.extraMonoPath, picture);
    }
    ErrorPlace here{g, place::colourBulletins};
    std::vector<std::string> paths{std::string(colourBulletinName)};
    if (g.door.extraColourBulletin) paths.push_back(g.door.extraColourPath);
    for (const std::string& path : paths) {
        g.door.fileName = path;
        localPrintLine(g, "Writing Color Bulletin " + path);
        writeColourBulletin(g, path);
    }
}

void writeColourBulletin(Game& g, const std::string& path) {
    ErrorPlace here{g, place::colourBulletins};
    ColourEntries places;
    places.fill({std::string(nameWidth, ' '), std::string(nameWidth, ' ')});
    const std::vector<std::string> lines = readTextLines(boardFileName, boardFileLimits).lines;
    const std::size_t count = std::min(lines.size(), places.size());
    for (std::size_t k = 0; k < count; ++k) places[k] = colourEntry(lines[k]);
    replaceFile(path, colourBulletin(places));
}

}  // namespace tarm
