// Builds the game's screen files (.SCR ANSI art and .ASC plain text) from the readable
// picture sources in art/src. The source format is described in art/README.md.
//
//   build_screens [--warn] SOURCE_DIR OUTPUT_DIR
//                                          build every *.art of SOURCE_DIR; --warn tells
//                                          where two bright half blocks met in one cell
//   build_screens --view FILE...           show screen files on a UTF-8 terminal

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../src/common/cp437_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int maxCols = 79;  // a glyph in column 80 wraps on a DOS screen before the CR LF
constexpr int maxRows = 24;

// Code page 437 as Unicode; bytes 0..31 are never drawn.
constexpr const std::array<char32_t, 256>& cp437 = tarm::cp437CodePoints;

// A half block paints one half in the foreground colour and leaves the other half to the
// background, which is how one text cell holds two pixels.
constexpr uint8_t fullBlock = 219, lowerHalf = 220, upperHalf = 223;

bool showWarnings = false;

// build() catches this for each picture, so one bad source is reported and the rest are still
// built. Other exceptions go up to main and end the run.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Three bytes are the longest form made here, enough because the glyphs of code page 437 lie below
// U+10000. The full block U+2588 becomes E2 96 88.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The result has one element per character, so its index is a screen column, which a byte index
// into the UTF-8 text is not.
std::vector<char32_t> decodeUtf8(const std::string& s, const std::string& where) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A
        // continuation byte in the lead position gives -1 and is refused.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size())
            throw SourceError(where + ": bad UTF-8");
        // The mask shrinks with the length and keeps only the lead byte's payload: 1F for one
        // following byte, 0F for two, 07 for three. E2 thus gives 2, and each later byte shifts
        // six more bits in.
        char32_t c = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

uint8_t toCp437(char32_t c, const std::string& where) {
    // Built once, on the first call, by turning the table round. Starting at 32 leaves control
    // characters such as a tab without an entry, so the lookup below refuses them.
    static const std::map<char32_t, uint8_t> reverse = [] {
        std::map<char32_t, uint8_t> m;
        for (int b = 32; b < 256; ++b) m[cp437[static_cast<std::size_t>(b)]] = static_cast<uint8_t>(b);
        return m;
    }();
    auto it = reverse.find(c);
    if (it == reverse.end()) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        throw SourceError(where + ": character " + code + " is not a code page 437 glyph from 32 to 255");
    }
    return it->second;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Both marks mean "nothing set here": the default colour in a colour mask, no blinking in the
// blink mask, a see-through pixel in a pixel layer.
bool isBlankMark(char c) { return c == ' ' || c == '.'; }

// `ch` is a code page 437 byte. The foreground runs from 0 to 15 but the background only from 0 to
// 7, a limit that buildCells works around when it places pixels.
struct Cell {
    uint8_t ch = ' ';
    int fg = 7, bg = 0;
    bool blink = false;
};

struct PixelLayer {
    int row = 1, col = 1;  // text cell of the top left pixel pair
    std::vector<std::string> lines;
    // Line number of the section's header, so that lines[n] stands at sourceLine + 1 + n in the
    // source and errors can point there.
    int sourceLine = 0;
};

// readPicture fills in the settings and the raw text of the sections, buildCells turns these into
// `cells`, and the two encoders read the result without changing it.
struct Picture {
    std::string name;
    bool makeScr = true, makeAsc = false;
    int defaultFg = 7, defaultBg = 0, finalFg = 7;
    int rows = 0;  // 0: as many as the layers have
    std::vector<std::string> art, fg, bg, blink, asc;
    // Set by the header alone, so an empty [asc] section still counts and gives an empty .ASC file
    // instead of one made from the cells.
    bool hasAsc = false;
    std::vector<PixelLayer> pixels;
    std::vector<std::vector<Cell>> cells;
};

// A colour is a single hex digit, so light red is "c" and "12" is refused. A limit of 7 keeps
// bright colours out of the background.
int parseColour(const std::string& word, int limit, const std::string& where) {
    if (word.size() != 1 || hexValue(word[0]) < 0 || hexValue(word[0]) > limit)
        throw SourceError(where + ": bad colour '" + word + "'");
    return hexValue(word[0]);
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// A mask line shorter than its row goes on with its last mark.
char maskAt(const std::vector<std::string>& mask, std::size_t row, std::size_t col) {
    // The line is taken untrimmed, so a closing blank mark stops the carry: "4" colours the whole
    // row 4, while "4." colours the first column and leaves the rest at the default.
    if (row >= mask.size() || mask[row].empty()) return ' ';
    const std::string& m = mask[row];
    return col < m.size() ? m[col] : m.back();
}

// Lines before the first section header are settings; after it, each line belongs to the current
// section until another header comes.
Picture readPicture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path.string() + ": cannot read");
    Picture p;
    p.name = path.stem().string();
    // toupper is undefined for negative values, so the parameter type turns bytes above 127 into
    // positive numbers first.
    std::transform(p.name.begin(), p.name.end(), p.name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

    std::vector<std::string>* section = nullptr;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = path.filename().string() + ":" + std::to_string(number);
        // This test comes before the one for section content, so a picture row that starts with [
        // and ends with ] is also taken as a header.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            std::istringstream words(line.substr(1, line.size() - 2));
            std::string kind;
            words >> kind;
            if (kind == "art") section = &p.art;
            else if (kind == "fg") section = &p.fg;
            else if (kind == "bg") section = &p.bg;
            else if (kind == "blink") section = &p.blink;
            else if (kind == "asc") { section = &p.asc; p.hasAsc = true; }
            else if (kind == "pixels") {
                PixelLayer layer;
                if (!(words >> layer.row >> layer.col) || layer.row < 1 || layer.col < 1)
                    throw SourceError(where + ": [pixels ROW COL] needs a row and a column");
                layer.sourceLine = number;
                p.pixels.push_back(layer);
                // push_back may move the layers in memory, so the pointer is taken only
                // afterwards, and it is replaced before another layer can be added.
                section = &p.pixels.back().lines;
            } else {
                throw SourceError(where + ": unknown section " + line);
            }
            continue;
        }
        // Inside a section nothing is skipped: blank lines are rows, and a leading semicolon is
        // part of the picture, not a comment.
        if (section) {
            section->push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == ';') continue;
        std::vector<std::string> args{std::istream_iterator<std::string>(words), {}};
        if (key == "forms") {
            // Both flags are set anew, so "forms asc" also switches off the .SCR file that is made
            // by default.
            p.makeScr = std::find(args.begin(), args.end(), "scr") != args.end();
            p.makeAsc = std::find(args.begin(), args.end(), "asc") != args.end();
        } else if (key == "colours" && args.size() == 2) {
            p.defaultFg = parseColour(args[0], 15, where);
            p.defaultBg = parseColour(args[1], 7, where);
        } else if (key == "rows" && args.size() == 1) {
            // A word that is not a number gives 0, which the range check refuses.
            p.rows = std::atoi(args[0].c_str());
            if (p.rows < 1 || p.rows > maxRows) throw SourceError(where + ": rows must be 1 to 24");
        } else if (key == "final" && args.size() == 1) {
            p.finalFg = parseColour(args[0], 15, where);
        } else {
            throw SourceError(where + ": unknown setting '" + line + "'");
        }
    }
    // Trailing empty lines of a section are only spacing before the next header.
    for (auto* s : {&p.fg, &p.bg, &p.blink, &p.asc})
        while (!s->empty() && trimRight(s->back()).empty()) s->pop_back();
    // Here lines of spaces go too, while the art section loses only wholly empty lines, so a last
    // art row of spaces still adds to the picture's height.
    for (auto& layer : p.pixels)
        while (!layer.lines.empty() && trimRight(layer.lines.back()).empty()) layer.lines.pop_back();
    while (!p.art.empty() && p.art.back().empty()) p.art.pop_back();
    return p;
}

// Sizes the picture, fills the cells from the art and its masks, then lays the pixel layers on top
// in source order, so a later layer covers an earlier one. It has to run before encodeScr, and
// before encodeAsc when there is no [asc] section.
void buildCells(Picture& p) {
    const std::string file = p.name + ".art";
    std::vector<std::vector<char32_t>> art;
    for (std::size_t r = 0; r < p.art.size(); ++r) art.push_back(decodeUtf8(p.art[r], file + " art row " + std::to_string(r + 1)));

    std::size_t height = std::max({art.size(), p.fg.size(), p.bg.size(), p.blink.size()});
    // An odd last pixel line still needs a whole text row, hence the rounding up: 5 lines starting
    // at row 3 reach row 2 + 3 = 5.
    for (const auto& layer : p.pixels)
        height = std::max(height, static_cast<std::size_t>(layer.row - 1) + (layer.lines.size() + 1) / 2);
    // The setting can only add empty rows at the bottom; layers that are taller are an error and
    // are not cut.
    if (p.rows > 0) {
        if (height > static_cast<std::size_t>(p.rows))
            throw SourceError(file + ": the layers have " + std::to_string(height) + " rows, the picture " + std::to_string(p.rows));
        height = static_cast<std::size_t>(p.rows);
    }
    if (height == 0) throw SourceError(file + ": empty picture");
    if (height > maxRows) throw SourceError(file + ": " + std::to_string(height) + " rows, at most 24");

    p.cells.assign(height, {});
    for (std::size_t r = 0; r < height; ++r) {
        std::size_t width = r < art.size() ? art[r].size() : 0;
        // A mask may reach past the art, which gives spaces with a background colour. It is
        // trimmed here so that stray spaces at its end do not widen the row, but dots do count.
        for (const auto* mask : {&p.fg, &p.bg, &p.blink})
            if (r < mask->size()) width = std::max(width, trimRight((*mask)[r]).size());
        auto& row = p.cells[r];
        row.resize(width);
        for (std::size_t c = 0; c < width; ++c) {
            std::string where = file + " row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
            Cell& cell = row[c];
            if (r < art.size() && c < art[r].size()) cell.ch = toCp437(art[r][c], where);
            char f = maskAt(p.fg, r, c), b = maskAt(p.bg, r, c), k = maskAt(p.blink, r, c);
            cell.fg = isBlankMark(f) ? p.defaultFg : hexValue(f);
            cell.bg = isBlankMark(b) ? p.defaultBg : hexValue(b);
            cell.blink = !isBlankMark(k);
            // hexValue gives -1 for a mark that is not a hex digit, so the check can wait until
            // the colours are stored.
            if (cell.fg < 0) throw SourceError(where + ": bad foreground mark '" + std::string(1, f) + "'");
            if (cell.bg < 0 || cell.bg > 7) throw SourceError(where + ": bad background mark '" + std::string(1, b) + "' (0-7)");
        }
    }

    // Two pixel lines make one row of half blocks laid over the cells.
    std::map<std::size_t, int> dimmed;
    for (const auto& layer : p.pixels) {
        for (std::size_t pr = 0; pr < layer.lines.size(); pr += 2) {
            const std::string& top = layer.lines[pr];
            const std::string bottom = pr + 1 < layer.lines.size() ? layer.lines[pr + 1] : std::string();
            auto r = static_cast<std::size_t>(layer.row - 1) + pr / 2;
            for (std::size_t x = 0; x < std::max(top.size(), bottom.size()); ++x) {
                auto c = static_cast<std::size_t>(layer.col - 1) + x;
                std::string where = file + ":" + std::to_string(layer.sourceLine + 1 + static_cast<int>(pr)) + " pixel column " + std::to_string(x + 1);
                char tc = x < top.size() ? top[x] : ' ', bc = x < bottom.size() ? bottom[x] : ' ';
                // -1 stands for a see-through pixel, but also for a bad mark, so the next line
                // looks at the characters again to tell the two apart.
                int t = isBlankMark(tc) ? -1 : hexValue(tc), b = isBlankMark(bc) ? -1 : hexValue(bc);
                if ((!isBlankMark(tc) && t < 0) || (!isBlankMark(bc) && b < 0)) throw SourceError(where + ": bad pixel mark");
                // With both halves see-through the cell keeps its glyph and colours. A single
                // coloured half replaces the glyph, and the other half then shows the cell's old
                // background.
                if (t < 0 && b < 0) continue;
                // The row exists because the height was taken from the layers' last rows as well;
                // only its width may have to grow.
                auto& row = p.cells[r];
                if (row.size() <= c) row.resize(c + 1);
                Cell& cell = row[c];
                int under = cell.bg;
                cell.blink = false;
                if (t < 0) t = under;
                if (b < 0) b = under;
                // Only the foreground can be bright, so the bright half picks the glyph. Top 12
                // over bottom 4 is an upper half, 12 on 4; top 4 over bottom 12 is a lower half,
                // again 12 on 4.
                if (t == b) { cell = Cell{fullBlock, t, under, false}; }
                else if (b <= 7) { cell = Cell{upperHalf, t, b, false}; }
                else if (t <= 7) { cell = Cell{lowerHalf, b, t, false}; }
                else {
                    // Backgrounds have no bright colours: the lower half dims.
                    ++dimmed[r];
                    // Dropping the bright bit gives the dark form of the same colour: 9 becomes 1.
                    cell = Cell{upperHalf, t, b & 7, false};
                }
            }
        }
    }

    if (showWarnings)
        for (const auto& [r, n] : dimmed)
            std::cerr << file << " row " << r + 1 << ": warning: " << n << " cell(s) with two bright halves, the lower one dimmed\n";
    // Checked last because a pixel layer can widen a row after the art and masks have set its
    // width.
    for (std::size_t r = 0; r < height; ++r)
        if (p.cells[r].size() > maxCols)
            throw SourceError(file + " row " + std::to_string(r + 1) + ": " + std::to_string(p.cells[r].size()) + " columns, at most 79");
}

// ANSI colour digit of a PC colour 0..7.
char ansiDigit(int pc) { return "04261537"[pc & 7]; }

// What the terminal is taken to be set to. encodeScr carries one of these through the whole
// picture, so colours that last over a row end are not sent again. `known` stays false until the
// first transition.
struct Attr {
    bool known = false;
    int fg = 7, bg = 0;
    bool bold = false, blink = false;
};

// The fewest SGR parameters that take the terminal from `now` to the wanted colours;
// a wanted value of -1 means the cell does not care (a blank's foreground, a full block's background).
std::string transition(Attr& now, int fg, int bg, int blink) {
    // A value that does not matter keeps the current setting and so costs no bytes.
    int t = fg >= 0 ? fg : (now.known ? now.fg : 7);
    int b = bg >= 0 ? bg : (now.known ? now.bg : 0);
    bool k = blink >= 0 ? blink != 0 : (now.known && now.blink);
    std::vector<std::string> params;
    Attr cur = now;
    // Bold and blinking are switched off by a full reset, which has to come first and takes the
    // colours with it. From 12 on 1 to 4 on 1 the result is 0;31;44, with the unchanged background
    // sent again.
    if (!cur.known || (cur.bold && t < 8) || (cur.blink && !k)) {
        params.push_back("0");
        cur = Attr{true, 7, 0, false, false};
    }
    if (t >= 8 && !cur.bold) params.push_back("1");
    if (k && !cur.blink) params.push_back("5");
    // Only the low three bits are compared, since bold carries the brightness: going from 4 to 12
    // sends just the 1.
    if ((t & 7) != (cur.fg & 7)) params.push_back(std::string("3") + ansiDigit(t));
    if (b != cur.bg) params.push_back(std::string("4") + ansiDigit(b));
    now = Attr{true, t, b, t >= 8, k};
    // An escape without parameters would act as a reset, so nothing at all is sent when nothing
    // changes.
    if (params.empty()) return {};
    std::string s = "\x1b[";
    for (std::size_t i = 0; i < params.size(); ++i) s += (i ? ";" : "") + params[i];
    return s + "m";
}

std::string encodeScr(const Picture& p) {
    std::string out = "\x1b[H";  // the game clears first; the caller's cursor is then a line down
    Attr now;
    for (std::size_t r = 0; r < p.cells.size(); ++r) {
        const auto& row = p.cells[r];
        // A space on black looks the same whatever its foreground. Such cells at the end of a row
        // are left out, which relies on the screen having been cleared.
        auto blankAt = [&](std::size_t c) { return row[c].ch == ' ' && row[c].bg == 0; };
        std::size_t end = row.size();
        while (end > 0 && blankAt(end - 1)) --end;
        for (std::size_t c = 0; c < end;) {
            if (blankAt(c)) {
                // Up to three blanks are cheapest as spaces, but a space is painted in the current
                // background, so that must be known to be black. Otherwise the cursor moves right
                // over the cleared cells, with the count left out for a single step.
                std::size_t n = 0;
                while (c + n < end && blankAt(c + n)) ++n;
                if (n < 4 && now.known && now.bg == 0) out.append(n, ' ');
                else out += n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C";
                c += n;
                continue;
            }
            const Cell& cell = row[c];
            // A space shows only its background, a steady full block only its foreground. The
            // block still asks for blinking off, or it would take over the blinking of the cell
            // before it.
            if (cell.ch == ' ') out += transition(now, -1, cell.bg, -1);
            else if (cell.ch == fullBlock && !cell.blink) out += transition(now, cell.fg, -1, 0);
            else out += transition(now, cell.fg, cell.bg, cell.blink);
            out += static_cast<char>(cell.ch);
            ++c;
        }
        // Sent before the last line break, so that the break and the text that follows already
        // have a black background, no blinking and the `final` colour.
        if (r + 1 == p.cells.size()) out += transition(now, p.finalFg, 0, 0);
        out += "\r\n";
    }
    return out;
}

std::string encodeAsc(const Picture& p) {
    std::string out;
    // This branch never touches the cells, and build() counts on that when it skips buildCells.
    if (p.hasAsc) {
        if (p.asc.size() > maxRows) throw SourceError(p.name + ".art [asc]: more than 24 lines");
        for (std::size_t r = 0; r < p.asc.size(); ++r) {
            std::string line;
            for (char32_t c : decodeUtf8(trimRight(p.asc[r]), p.name + ".art [asc] line " + std::to_string(r + 1)))
                line += static_cast<char>(toCp437(c, p.name + ".art [asc] line " + std::to_string(r + 1)));
            // The line holds one byte per glyph by now, so its size is its width in columns.
            if (line.size() > maxCols) throw SourceError(p.name + ".art [asc] line " + std::to_string(r + 1) + ": more than 79 columns");
            out += line + "\r\n";
        }
        return out;
    }
    // Colours are dropped and only the glyphs stay, half blocks from pixel layers included. The
    // size limits were already checked by buildCells.
    for (const auto& row : p.cells) {
        std::string line;
        for (const Cell& cell : row) line += static_cast<char>(cell.ch);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\r\n";
    }
    return out;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps the CR LF pairs and the glyph bytes exactly as encoded.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw SourceError(path.string() + ": cannot write");
}

int build(const fs::path& sourceDir, const fs::path& outputDir) {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(sourceDir))
        if (entry.path().extension() == ".art") sources.push_back(entry.path());
    // A directory is listed in no fixed order; sorting keeps the output and the error messages the
    // same from run to run.
    std::sort(sources.begin(), sources.end());
    int failures = 0;
    for (const auto& path : sources) {
        try {
            Picture p = readPicture(path);
            // A source that makes only an .ASC file from its own [asc] section may have no art at
            // all, which buildCells would refuse as an empty picture.
            if (p.makeScr || !p.hasAsc) buildCells(p);
            // The bytes are encoded before writeFile opens the file, so an error in encoding
            // leaves an earlier output file as it was.
            if (p.makeScr) writeFile(outputDir / (p.name + ".SCR"), encodeScr(p));
            if (p.makeAsc) writeFile(outputDir / (p.name + ".ASC"), encodeAsc(p));
            std::cout << p.name << (p.makeScr ? " .SCR" : "") << (p.makeAsc ? " .ASC" : "") << "\n";
        } catch (const SourceError& e) {
            std::cerr << e.what() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// Shows a screen file the way a caller's terminal would: escapes as they are, glyphs as UTF-8.
int view(const std::vector<std::string>& files) {
    for (const auto& name : files) {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::cerr << name << ": cannot read\n";
            return 1;
        }
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The files do not clear the screen themselves, so it is done here, with the colours reset
        // first.
        std::string out = "\x1b[0m\x1b[2J\x1b[H";
        for (char ch : bytes) {
            auto b = static_cast<unsigned char>(ch);
            // Byte 26 is the DOS end-of-file mark; data behind it is not part of the picture.
            if (b == 26) break;
            // Escape, CR and LF go through unchanged so that the terminal acts on them; other
            // control bytes appear as a question mark.
            out += (b == 27 || b == 13 || b == 10) ? std::string(1, ch) : utf8(b < 32 ? U'?' : cp437[b]);
        }
        std::cout << out << "\x1b[0m" << std::flush;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--view") return view({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "--warn") {
        showWarnings = true;
        // Removed so that the count below sees only the two directories. The option is recognised
        // only as the first argument.
        args.erase(args.begin());
    }
    if (args.size() != 2) {
        std::cerr << "usage: build_screens [--warn] SOURCE_DIR OUTPUT_DIR | build_screens --view FILE...\n";
        // 2 means a wrong command line, while 1 means that a picture or the run itself failed.
        return 2;
    }
    try {
        return build(args[0], args[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
