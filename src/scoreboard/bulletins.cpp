/*
 * Turns the top ten into a plain picture, a colour screen and a web page, and puts them on disk as
 * one ReplacementSet. The plain picture is drawn from the slots in memory, while the colour screen
 * is built from lines of board text, and the web page from that colour screen. The entry points
 * differ in where that text comes from: the file on disk, or the bytes about to replace it.
 */
#include "scoreboard/bulletins.h"

#include <algorithm>
#include <vector>

#include "common/errors.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "scoreboard/bulletin_pictures.h"
#include "scoreboard/score_lines.h"
#include "scoreboard/web_page.h"
#include "terminal/output.h"

namespace tarm {

namespace {

// A place of the colour screen from one whole line of the board file. A name may hold
// commas or quotes, so the line is never split into items.
ColourEntry colourEntry(const std::string& boardLine) {
    // Skips the bar at index 20. A usual line of 41 characters leaves 41 - 21 = 20 for the right
    // half; a line widened by a large profit leaves more, which is kept uncut.
    std::string rest = boardLine.size() > nameWidth + 1 ? boardLine.substr(nameWidth + 1) : std::string();
    if (rest.size() < nameWidth) rest.resize(nameWidth, ' ');
    return {fitWidth(boardLine, nameWidth), rest};
}

ColourEntries colourEntries(const std::vector<std::string>& boardLines) {
    ColourEntries places;
    // Places without a board line stay blank at full width, so a board of three lines still fills
    // the whole screen layout.
    places.fill({std::string(nameWidth, ' '), std::string(nameWidth, ' ')});
    const std::size_t count = std::min(boardLines.size(), places.size());
    for (std::size_t k = 0; k < count; ++k) places[k] = colourEntry(boardLines[k]);
    return places;
}

void addPlainBulletins(Game& g, ReplacementSet& files) {
    ErrorPlace here{g, place::plainBulletins};
    const std::string picture = plainBulletin(g.board);
    std::vector<std::string> paths{std::string(plainBulletinName)};
    if (g.door.extraMonoBulletin) paths.push_back(g.door.extraMonoPath);
    for (const std::string& path : paths) {
        g.door.fileName = path;
        localPrintLine(g, "Writing Mono file " + path);
        files.add(path, picture);
    }
}

void addColourBulletins(Game& g, ReplacementSet& files, const std::vector<std::string>& boardLines) {
    ErrorPlace here{g, place::colourBulletins};
    const std::string screen = colourBulletin(colourEntries(boardLines));
    std::vector<std::string> paths{std::string(colourBulletinName)};
    if (g.door.extraColourBulletin) paths.push_back(g.door.extraColourPath);
    for (const std::string& path : paths) {
        g.door.fileName = path;
        localPrintLine(g, "Writing Color Bulletin " + path);
        files.add(path, screen);
    }
    // The page is rendered from the same screen bytes, so it cannot show another board than the
    // colour bulletin.
    g.door.fileName = std::string(webPageName);
    files.add(webPageName, webPage(screen));
}

}  // namespace

void writeBulletins(Game& g) {
    ReplacementSet files;
    addPlainBulletins(g, files);
    std::vector<std::string> boardLines;
    {
        ErrorPlace here{g, place::colourBulletins};
        g.door.fileName = std::string(colourBulletinName);
        boardLines = readBoardLines().lines;
    }
    // Nothing has been renamed yet, so an exception up to here leaves the old bulletins in place.
    addColourBulletins(g, files, boardLines);
    files.commit();
}

void makeBoard(Game& g) {
    // boardFileBytes skips empty slots, so the board file comes out with no bytes.
    for (std::string& s : g.board.scoreLines) s = emptySlot();
    writeBoardAndBulletins(g);
}

void writeBoardAndBulletins(Game& g) {
    ReplacementSet files;
    const std::string board = boardFileBytes(g.board);
    g.door.fileName = std::string(boardFileName);
    files.add(boardFileName, board);
    addPlainBulletins(g, files);
    // The colour screens show the board as its file will read back.
    addColourBulletins(g, files, textLines(board, boardFileLimits).lines);
    files.commit();
}

}  // namespace tarm
