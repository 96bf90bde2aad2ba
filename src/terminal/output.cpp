#include "terminal/output.h"

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "terminal/input.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

// The caller's sequence and the local colour number of each game colour 7..18.
struct ColourEntry {
    const char* sequence;
    int local;
};
const ColourEntry colourTable[] = {
    {"\x1b[0;2;37;40m", 7},  {"\x1b[0;0;37;40m", 8},  {"\x1b[0;1;34;40m", 9},  {"\x1b[0;1;32;40m", 10},
    {"\x1b[0;1;36;40m", 11}, {"\x1b[0;1;31;40m", 12}, {"\x1b[0;1;35;40m", 13}, {"\x1b[0;1;33;40m", 14},
    {"\x1b[0;1;37;40m", 15}, {"\x1b[0;1;5;31m", 28},  {"\x1b[0;1;5;33m", 30},  {"\x1b[0;1;5;40m", 31},
};

// The caller's output is written once it reaches this much, if nothing wrote it sooner.
constexpr std::size_t gatheredBytes = 4096;

// Screen bytes go to the caller only while this many output bytes stay free.
constexpr std::size_t screenReserve = 128;
constexpr std::size_t screenBatch = 512;

// A picture is a screen or a few: a file past these is shown cut short, never read whole.
constexpr std::size_t screenFileBytes = 64 * 1024;
constexpr TextLimits pictureText{100, 255, 64 * 1024};
constexpr std::size_t linesBetweenLooks = 16;

// A long display looks for the endings as every wait does: a hang-up or an ending
// signal stops it at once, not after the last byte.
void noticeEndings(Game& g) {
    checkCarrier(g);
    idle(g, 0);
}

void tellCutShort(Game& g) { localPrintLine(g, g.door.fileName + " is over its size limit and was shown cut short"); }

// A new line begins in the colour that is set.
void startOpenLine(Game& g) {
    g.term.openLine.clear();
    if (g.term.colourMode) g.term.openLine.push_back({ShownPiece::Kind::colour, {}, g.term.lastColour});
}

void noteShown(Game& g, ShownPiece piece) {
    std::vector<ShownPiece>& shown = g.term.openLine;
    if (piece.kind == ShownPiece::Kind::text) {
        const std::size_t end = piece.text.rfind('\n');
        if (end != std::string::npos) {
            startOpenLine(g);
            piece.text.erase(0, end + 1);
        }
        if (piece.text.empty()) return;
    }
    if (piece.kind == ShownPiece::Kind::colour && !shown.empty() && shown.back().kind == ShownPiece::Kind::colour)
        shown.pop_back();
    shown.push_back(std::move(piece));
}

}  // namespace

void sendToCaller(Game& g, std::string_view bytes) {
    if (!g.caller() || bytes.empty()) return;
    g.term.callerOutput.append(bytes);
    if (g.term.callerOutput.size() >= gatheredBytes) sendGathered(g);
}

void consoleWrite(Game& g, std::string_view bytes) {
    if (bytes.empty()) return;
    // Our own ANSI console: every byte reaches the renderer unchanged.
    for (char c : bytes) g.term.consoleRenderer.renderAnsiLocal(g.screen(), static_cast<uint8_t>(c));
    g.platform.console().consoleWrite(bytes);
}

void localPrint(Game& g, std::string_view s) { g.screen().print(s); }

void localPrintLine(Game& g, std::string_view s) {
    g.screen().print(s);
    g.screen().newLine();
}

void localLocate(Game& g, int row, int col) { g.screen().locate(row, col); }

void localColour(Game& g, int fg, int bg) { g.screen().setColour(fg, bg); }

void sendLine(Game& g) {
    ErrorPlace here{g, place::output};
    if (g.term.remoteMode) {
        std::string out = g.term.lineText + std::string(crlf);
        sendToCaller(g, out);
    }
    if (g.term.ansiLocal) {
        if (g.term.localRow > 23) {
            // clearScreen uses the line buffer for its own sequence; keep the line.
            std::string kept = g.term.lineText;
            clearScreen(g);
            g.term.lineText = std::move(kept);
        }
        g.term.lineText += crlf;
        consoleWrite(g, g.term.lineText);
        ++g.term.localRow;
        localLocate(g, g.term.localRow, 1);
    } else {
        localPrintLine(g, g.term.lineText);
    }
    startOpenLine(g);
}

void sendText(Game& g) {
    ErrorPlace here{g, place::output};
    if (g.term.ansiLocal) consoleWrite(g, g.term.lineText);
    else localPrint(g, g.term.lineText);
    if (g.term.remoteMode) sendToCaller(g, g.term.lineText);
    noteShown(g, {ShownPiece::Kind::text, g.term.lineText, 0});
}

void sendBlankLine(Game& g) {
    g.term.lineText = " ";
    sendLine(g);
}

void line(Game& g, std::string_view s) {
    g.term.lineText = std::string(s);
    sendLine(g);
}

void text(Game& g, std::string_view s) {
    g.term.lineText = std::string(s);
    sendText(g);
}

void setColour(Game& g, int n) {
    ErrorPlace here{g, place::output};
    if (!g.term.colourMode) return;
    if (n < 7 || n > 18) n = 7;
    g.term.lastColour = n;
    noteShown(g, {ShownPiece::Kind::colour, {}, n});
    const ColourEntry& e = colourTable[n - 7];
    if (g.term.ansiLocal) consoleWrite(g, e.sequence);
    else localColour(g, e.local, 0);
    if (g.term.remoteMode) sendToCaller(g, e.sequence);
}

void drawRule(Game& g) {
    ErrorPlace here{g, place::output};
    char ruleChar = g.term.colourMode ? static_cast<char>(205) : '=';
    std::string rule(static_cast<std::size_t>(std::max<int16_t>(g.term.ruleWidth, 0)), ruleChar);
    if (g.term.ansiLocal) consoleWrite(g, rule);
    else localPrint(g, rule);
    if (g.term.remoteMode) sendToCaller(g, rule);
    noteShown(g, {ShownPiece::Kind::text, rule, 0});
}

void eraseTyped(Game& g) {
    if (g.term.remoteMode) sendToCaller(g, remoteErase);
    if (g.term.ansiLocal) consoleWrite(g, remoteErase);
    else localPrint(g, g.term.localErase);
    noteShown(g, {ShownPiece::Kind::erase, {}, 0});
}

void showOpenLineAgain(Game& g) {
    // Each piece is shown again by the operation that showed it, which notes it afresh.
    const std::vector<ShownPiece> shown = std::move(g.term.openLine);
    g.term.openLine.clear();
    for (const ShownPiece& piece : shown) {
        switch (piece.kind) {
        case ShownPiece::Kind::text: {
            // The line is shown again, not rung again: its bells were heard the first time.
            std::string again = piece.text;
            std::erase(again, '\a');
            if (!again.empty()) text(g, again);
            break;
        }
        case ShownPiece::Kind::colour: setColour(g, piece.colour); break;
        case ShownPiece::Kind::erase: eraseTyped(g); break;
        }
    }
}

void clearScreen(Game& g) {
    ErrorPlace here{g, place::output};
    g.screen().clearTextArea();
    g.term.chatHappened = 0;
    if (g.term.ansiLocal) {
        g.term.lineText = ansiClear;
        consoleWrite(g, g.term.lineText);
    }
    if (g.term.remoteMode) {
        if (g.term.colourMode) sendToCaller(g, std::string(ansiClear) + std::string(cursorHome) + std::string(crlf));
        else sendToCaller(g, std::string(formFeed) + std::string(crlf) + std::string(crlf));
    }
    drawBottomLine(g);
    startOpenLine(g);
}

void formatMoney(Game& g) { g.term.moneyText = tarm::formatMoney(g.term.moneyText); }

void typeFile(Game& g) {
    ErrorPlace here{g, place::output};
    TextLines file = readTextLines(g.door.fileName, pictureText);
    for (std::size_t k = 0; k < file.lines.size(); ++k) {
        if (k > 0 && k % linesBetweenLooks == 0) noticeEndings(g);
        g.term.lineText = std::move(file.lines[k]);
        sendLine(g);
    }
    if (file.overLimits()) tellCutShort(g);
}

void showFile(Game& g) {
    if (g.term.colourMode) showScreenFile(g);
    else typeFile(g);
}

void showScreenFile(Game& g) {
    ErrorPlace here{g, place::output};
    checkCarrier(g);
    const ScreenBytes file = readScreenBytes(g.door.fileName, screenFileBytes);
    const std::string_view bytes = file.bytes;
    // The pacing below measures the line's room: what is gathered goes first.
    sendGathered(g);
    // What a screen leaves on its last line is art, not a question.
    g.term.openLine.clear();
    AnsiRenderer renderer;
    std::size_t pos = 0, lastRoom = 0;
    while (pos < bytes.size()) {
        std::size_t chunk = bytes.size() - pos;
        if (CallerChannel* ch = g.caller()) {
            // Send as much as the line can take with room to spare. While it is full,
            // let a good share drain first, so a slow modem gets a few large writes
            // rather than one per byte.
            const std::size_t wanted = screenReserve + std::min<std::size_t>(chunk, screenBatch);
            for (;;) {
                std::size_t room = ch->clearToSend() ? ch->freeOutputRoom() : 0;
                if (room >= wanted || (room > screenReserve && room == lastRoom)) {
                    chunk = std::min(chunk, room - screenReserve);
                    break;
                }
                checkCarrier(g);
                lastRoom = room;
                g.clock().sleep(0.02);
            }
            ch->write(bytes.substr(pos, chunk));
        } else {
            chunk = std::min(chunk, screenBatch);
        }
        const std::string_view part = bytes.substr(pos, chunk);
        if (g.term.ansiLocal) {
            for (char c : part)
                if (c == '\n') ++g.term.localRow;
            consoleWrite(g, part);
        } else {
            for (char c : part) renderer.renderAnsiLocal(g.screen(), static_cast<uint8_t>(c));
        }
        pos += chunk;
        if (pos < bytes.size()) noticeEndings(g);
    }
    if (file.more) tellCutShort(g);
}

}  // namespace tarm
