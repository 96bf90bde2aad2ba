#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/screen_model.h"
#include "terminal/ansi_renderer.h"

namespace tarm {
namespace {

// The pictures the game ships, and how far down each may leave the cursor: what the
// game prints next (a menu, a key prompt, the dashboard's status lines) goes there.
struct Picture {
    const char* name;
    int lastRow;   // the cursor ends at column 1 of this row or above
    bool exact;    // ... exactly on this row: the game goes on there without positioning
};

const Picture pictures[] = {
    {"TARMADE.SCR", 21, false},  {"TARMADE.ASC", 21, false},  {"TARMHLP.SCR", 24, false},
    {"TARMHLP.ASC", 24, false},  {"DAY0.SCR", 11, true},      {"DAY1.SCR", 11, true},
    {"DAY2.SCR", 11, true},      {"DAY3.SCR", 11, true},      {"DAY4.SCR", 11, true},
    {"DAY5.SCR", 11, true},      {"DAY6.SCR", 11, true},      {"NITE1.SCR", 11, true},
    {"NEWYORK1.SCR", 24, false}, {"NEWYORK2.SCR", 24, false}, {"NEWYORK.ASC", 24, false},
    {"TRUKSTOP.SCR", 15, true},  {"TRUKSTOP.ASC", 15, false}, {"COPNITE.SCR", 11, false},
    {"COPDAY.SCR", 11, false},   {"FUZZ2.SCR", 11, false},    {"CRASH.SCR", 16, false},
    {"BLONDE.SCR", 24, false},   {"EXITTRUK.SCR", 21, false}, {"EXITTRUK.ASC", 21, false},
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

bool isScr(const std::string& name) { return name.ends_with(".SCR"); }

std::string readData(const std::string& name) {
    std::ifstream in(std::string(TARMACADE_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A byte 26 may end the file; nothing may follow it.
std::string content(const std::string& bytes) { return bytes.substr(0, bytes.find('\x1a')); }

// The file cut into escape sequences and single bytes to draw.
struct Piece {
    bool escape;
    std::string text;  // the parameters and command letter, or the byte
};

std::vector<Piece> pieces(const std::string& bytes) {
    std::vector<Piece> out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') {
            out.push_back({false, std::string(1, bytes[i])});
            continue;
        }
        std::size_t end = i + 2;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) ++end;
        out.push_back({true, i + 1 < bytes.size() && bytes[i + 1] == '[' ? bytes.substr(i + 2, end - i - 1) : std::string()});
        i = end;
    }
    return out;
}

// What is wrong with one escape sequence, or nothing.
std::optional<std::string> badEscape(const std::string& seq) {
    static const std::string letters = "HABCDsuJK";
    static const std::set<int> attributes = {0, 1, 5, 30, 31, 32, 33, 34, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47};
    if (seq.empty()) return "ESC without [ or without a command letter";
    char letter = seq.back();
    std::string params = seq.substr(0, seq.size() - 1);
    if (letter == 'm') {
        if (params.empty()) return "ESC[m sets nothing on the local screen";
        std::size_t start = 0;
        for (;;) {
            std::size_t semi = params.find(';', start);
            std::string p = params.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            if (p.empty() || !attributes.count(std::stoi(p))) return "attribute '" + p + "' is not drawn locally";
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        return std::nullopt;
    }
    if (letters.find(letter) == std::string::npos) return std::string("command '") + letter + "' is not drawn locally";
    return std::nullopt;
}

// Everything a picture does wrong on the screen; empty when it is right.
struct Drawn {
    ScreenModel screen;
    std::vector<std::string> faults;
    int lineEnds = 0;
};

Drawn draw(const std::string& bytes, bool scr) {
    Drawn d;
    AnsiRenderer renderer;
    // Black on black until the picture sets a colour, as the renderer's own start.
    if (scr) d.screen.setColour(0, 0);
    auto fault = [&](const std::string& what) {
        if (d.faults.size() < 5)
            d.faults.push_back(what + " at row " + std::to_string(d.screen.row()) + " column " + std::to_string(d.screen.col()));
    };
    for (const Piece& piece : pieces(bytes)) {
        if (piece.escape) {
            if (!scr) fault("an escape sequence in a plain picture");
            else if (auto why = badEscape(piece.text)) fault(*why);
            std::string seq = "\x1b[" + piece.text;
            for (char c : seq) renderer.renderAnsiLocal(d.screen, static_cast<uint8_t>(c));
            continue;
        }
        auto b = static_cast<uint8_t>(piece.text[0]);
        if (b == '\n') {
            ++d.lineEnds;
        } else if (b == '\r') {
            if (d.screen.row() >= ScreenModel::textRows) fault("a line end that scrolls the screen");
        } else if (b < 32) {
            fault("control byte " + std::to_string(b));
        } else {
            if (d.screen.row() > ScreenModel::textRows) fault("drawing on the status line");
            if (d.screen.col() == ScreenModel::cols) fault("a glyph in column 80, which wraps");
        }
        if (scr) renderer.renderAnsiLocal(d.screen, b);
        else d.screen.print(piece.text);
        if (b > 32 && b != 219 && b != '\r' && b != '\n') {
            const Cell& drawn = d.screen.cell(d.screen.row(), d.screen.col() > 1 ? d.screen.col() - 1 : 1);
            if ((drawn.fg & 15) == drawn.bg) fault("a glyph drawn in its own background colour");
        }
    }
    return d;
}

class ShippedPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(ShippedPicture, IsCrLfTextOfTheLocalScreensSequences) {
    const std::string name = GetParam().name;
    const std::string bytes = readData(name);
    ASSERT_FALSE(bytes.empty()) << name << " is missing from the data folder";
    const std::string body = content(bytes);
    EXPECT_GE(body.size() + 1, bytes.size()) << "bytes after the byte 26";
    ASSERT_TRUE(body.ends_with("\r\n")) << "the last line has no line end";
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r') {
            EXPECT_EQ(body[i + 1], '\n') << "CR without LF at byte " << i;
        }
        if (body[i] == '\n') {
            EXPECT_TRUE(i > 0 && body[i - 1] == '\r') << "LF without CR at byte " << i;
        }
    }
    Drawn d = draw(body, isScr(name));
    for (const std::string& f : d.faults) ADD_FAILURE() << name << ": " << f;
}

TEST_P(ShippedPicture, EndsAtTheStartOfTheRowWhereTheGameGoesOn) {
    const Picture& p = GetParam();
    const std::string body = content(readData(p.name));
    ASSERT_FALSE(body.empty()) << p.name;
    Drawn d = draw(body, isScr(p.name));
    EXPECT_EQ(d.screen.col(), 1) << p.name;
    if (p.exact) {
        EXPECT_EQ(d.screen.row(), p.lastRow) << p.name;
    } else {
        EXPECT_LE(d.screen.row(), p.lastRow) << p.name;
    }
    // The DOS console counts rows by line ends, so every row ends in one.
    EXPECT_EQ(d.lineEnds, d.screen.row() - 1) << p.name;
    if (isScr(p.name)) {
        // What follows is printed in the colours the picture leaves.
        EXPECT_EQ(d.screen.bg(), 0) << p.name;
        EXPECT_GT(d.screen.fg(), 0) << p.name;
        EXPECT_LT(d.screen.fg(), 16) << p.name << " leaves the text blinking";
    }
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedPicture, ::testing::ValuesIn(pictures), [](const auto& shipped) {
    std::string n = shipped.param.name;
    n[n.find('.')] = '_';
    return n;
});

// Words painted in the pictures read whole: every letter stands in a colour of its own
// (no pixel art laid over it, no letter in its background's colour).
TEST(ShippedPictureWords, ReadWhole) {
    const struct {
        const char* picture;
        int row;
        const char* word;
    } words[] = {{"COPDAY.SCR", 2, "OBEY"}, {"COPDAY.SCR", 3, "SPEED"}, {"COPDAY.SCR", 4, "LIMIT"},
                 {"COPDAY.SCR", 7, "POLICE"}};
    for (const auto& w : words) {
        Drawn d = draw(content(readData(w.picture)), true);
        const std::string row = d.screen.rowText(w.row);
        const std::size_t at = row.find(w.word);
        ASSERT_NE(at, std::string::npos) << w.picture << " row " << w.row << ": " << row;
        for (std::size_t k = 0; k < std::string_view(w.word).size(); ++k) {
            const Cell& c = d.screen.cell(w.row, static_cast<int>(at + k + 1));
            EXPECT_NE(c.fg & 15, c.bg) << w.word << " letter " << k + 1;
        }
    }
}

TEST(ScreenFileChecks, CatchPicturesTheScreenCannotShow) {
    struct Case {
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"\x1b[H\x1b[0m" + std::string(80, 'x') + "\r\n", "column 80"},
        {"\x1b[Hdark\r\n", "own background"},
        {"\x1b[0;1;33;4mhi\r\n", "attribute '4'"},
        {"\x1b[0m\x1b[2;5fhi\r\n", "command 'f'"},
        {"\x1b[0mhi\x07\r\n", "control byte 7"},
        {"\x1b[0m" + std::string(24, '\r') + "\n", "scrolls"},
        {"\x1b[0m\x1b[25;1Hhi", "status line"},
    };
    for (const Case& c : cases) {
        Drawn d = draw(c.bytes, true);
        bool found = false;
        for (const std::string& f : d.faults) found = found || f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << "expected a fault about " << c.fault;
    }
    EXPECT_TRUE(draw("\x1b[H\x1b[0;1;36mfine\x1b[5C\x1b[0m\r\n", true).faults.empty());
}

}  // namespace
}  // namespace tarm
