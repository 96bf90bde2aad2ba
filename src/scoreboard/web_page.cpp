/*
 * Plays the colour bulletin's bytes into a screen model, as a terminal would, and then reads the
 * finished cells back as HTML. Working from cells means that cursor movement and overwriting are
 * already settled when the markup is made. Each used row becomes a line of spans inside one pre
 * element, with glyphs turned from code page 437 into UTF-8.
 */
#include "scoreboard/web_page.h"

#include <array>
#include <memory>

#include "common/cp437_utf8.h"
#include "platform/screen_model.h"
#include "terminal/ansi_renderer.h"

namespace tarm {

namespace {

// The PC's sixteen text colours.
constexpr std::array<std::string_view, 16> palette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

std::string escapedGlyph(uint8_t ch) {
    // These three would be read as markup in element text; quotes may stay, since glyphs are not
    // put inside attributes.
    switch (ch) {
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '&': return "&amp;";
        default: return std::string(cp437GlyphUtf8(ch));
    }
}

std::string escapedText(std::string_view cp437) {
    std::string out;
    for (char c : cp437) out += escapedGlyph(static_cast<uint8_t>(c));
    return out;
}

// A foreground of 16 or more means blinking: 30 gives colour 30 & 15 = 14 and the class. The added
// text closes the style attribute and leaves class open, so the caller's closing quote ends
// whichever came last.
std::string styleOf(const Cell& c) {
    std::string style = "color:" + std::string(palette[c.fg & 15]) + ";background:" + std::string(palette[c.bg & 15]);
    return c.fg >= 16 ? style + "\" class=\"blink" : style;
}

int lastRowUsed(const ScreenModel& screen) {
    // Starting at 1 gives a blank screen one row.
    int last = 1;
    for (int r = 1; r <= ScreenModel::rows; ++r)
        for (int col = 1; col <= ScreenModel::cols; ++col)
            if (screen.cell(r, col) != Cell{}) last = r;
    return last;
}

std::string rowHtml(const ScreenModel& screen, int row) {
    std::string out;
    int col = 1;
    while (col <= ScreenModel::cols) {
        const Cell& first = screen.cell(row, col);
        out += "<span style=\"" + styleOf(first) + "\">";
        // The first cell matches itself, so each pass moves at least one column on and the outer
        // loop ends.
        for (; col <= ScreenModel::cols; ++col) {
            const Cell& c = screen.cell(row, col);
            if (c.fg != first.fg || c.bg != first.bg) break;
            out += escapedGlyph(c.ch);
        }
        out += "</span>";
    }
    return out + "\n";
}

}  // namespace

std::string webPage(std::string_view colourScreen, std::string_view title) {
    auto screen = std::make_unique<ScreenModel>();
    // One renderer takes the whole stream because an escape sequence spans several bytes.
    AnsiRenderer renderer;
    for (char b : colourScreen) renderer.renderAnsiLocal(*screen, static_cast<uint8_t>(b));

    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>" + escapedText(title) + "</title>\n<style>\n"
        "body{background:#000;margin:1em;}\n"
        "pre{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,monospace;font-size:16px;"
        "line-height:1.15;margin:0;display:inline-block;}\n"
        "@keyframes blink{50%{color:transparent;}}\n.blink{animation:blink 1s step-start infinite;}\n"
        "</style>\n</head>\n<body>\n<pre>";
    const int last = lastRowUsed(*screen);
    for (int r = 1; r <= last; ++r) page += rowHtml(*screen, r);
    page += "</pre>\n</body>\n</html>\n";
    return page;
}

}  // namespace tarm
