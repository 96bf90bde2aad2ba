/*
 * Draws a truck whose trailer carries the ten-place scoreboard, once as plain text lines and once
 * with ANSI sequences for colour and cursor position. Both bulletins append one Row after another
 * to a string: title and heading, the place rows with the truck's parts beside them, then the
 * underside. The rows line up only while the pieces and texts keep their widths. In the colour
 * picture, colours carry over from piece to piece and row to row, so their order matters.
 */
#include "scoreboard/bulletin_pictures.h"

#include <algorithm>
#include <string_view>

#include "common/tables.h"
#include "scoreboard/score_lines.h"

namespace tarm {

namespace {

// Builds one row of a picture from blanks, code page 437 characters, text and ANSI
// sequences, in the order they stand on the row.
class Row {
public:
    Row& blanks(int n) { return put(' ', n); }
    Row& put(int code, int n = 1) {
        bytes_.append(static_cast<std::size_t>(n), static_cast<char>(code));
        return *this;
    }
    Row& text(std::string_view t) {
        bytes_ += t;
        return *this;
    }
    Row& esc(std::string_view sequence) {
        bytes_ += csi;
        bytes_ += sequence;
        return *this;
    }
    Row& end() { return text(crlf); }
    const std::string& str() const { return bytes_; }
    // Lets a finished chain be appended to or stored in a std::string. The reference points into
    // the Row, so the text of a temporary one must be copied within the same statement.
    operator const std::string&() const { return bytes_; }

private:
    std::string bytes_;
};

// Credit texts on the rows beside places 8 to 10; each keeps its width.
constexpr std::string_view credit1 = "Tarmacade ", credit2 = "Long Haul", credit3 = "Trucking";
static_assert(credit1.size() == 10 && credit2.size() == 9 && credit3.size() == 8);

// Blanks that fill a text out to its field's width.
int room(std::size_t width, std::string_view text) { return static_cast<int>(width - std::min(width, text.size())); }

// Three characters for places 1 to 10, from " 1." to "10.", so the names start in one column.
std::string placeNumber(int place) { return (place < 10 ? " " : "") + std::to_string(place) + "."; }

// A line wider than the usual one (a widened profit) takes up to two of the blanks
// after it, so the frame's right bar stays in its column as long as it can.
int blanksAfter(std::size_t width, std::size_t usual) {
    // With a usual width of 20, a line of 21 leaves one blank and one of 22 leaves none; beyond
    // that the bar moves right.
    const std::size_t extra = width > usual ? width - usual : 0;
    return 2 - static_cast<int>(std::min<std::size_t>(extra, 2));
}

// The cab, the trailer's side and the credits left of the board's place rows.
Row plainPlaceLead(int place) {
    // Each case fills exactly 14 columns, as 9 + 1 + 1 + 3 does for place 4, which puts the
    // frame's left edge in column 15. A changed piece must keep that sum.
    Row r;
    switch (place) {
    case 3: return r.blanks(10).put(179).blanks(3);
    case 4: return r.blanks(9).put(178).put(219).blanks(3);
    case 5: return r.blanks(1).put(176).put(177).blanks(3).put(221).blanks(2).put(178).put(219).put(222).blanks(2);
    case 6:
        return r.blanks(1).put(176).put(177).put(221).put(222).put(220).put(219).text("__").put(178).put(219)
            .put(222).put(220).blanks(1);
    case 7: return r.put(223, 14);
    case 8: return r.text(credit1).blanks(4);
    case 9: return r.blanks(1).text(credit2).blanks(4);
    case 10: return r.blanks(2).text(credit3).blanks(4);
    default: return r.blanks(14);
    }
}

// Only places 5 to 7 have a part of the truck right of the frame; the other rows end at the frame,
// with no trailing blanks.
Row plainPlaceTail(int place) {
    Row r;
    switch (place) {
    case 5: return r.blanks(8).put(178).put(177).blanks(1).put(221);
    case 6: return r.blanks(4).put(222, 2).put(220).blanks(1).put(178).put(177).put(220).put(221).put(220);
    case 7: return r.put(223, 13);
    default: return r;
    }
}

std::string plainPlaceRow(int place, std::string scoreLine) {
    // Only short lines are resized, since resize would cut a longer one; its surplus is taken from
    // the gap instead.
    if (scoreLine.size() < scoreLineWidth) scoreLine.resize(scoreLineWidth, ' ');
    const int gap = blanksAfter(scoreLine.size(), scoreLineWidth);
    const std::string lead = plainPlaceLead(place).put(219).put(179).text(placeNumber(place));
    return lead + scoreLine + std::string(Row().blanks(gap).put(179).put(219).text(plainPlaceTail(place).str()).end());
}

Row colourPlacePrefix(int place) {
    Row r;
    // Place 1 lands on screen row 6 and place 10 on row 15, between the heading on row 5 and the
    // lower frame on row 16. A C sequence steps over columns without writing, so for place 3 the
    // 10C, one glyph and three blanks again make 14 columns.
    r.esc(std::to_string(place + 5) + "H");
    switch (place) {
    case 3: r.esc("10C").esc("37m").put(179).blanks(3); break;
    case 4: r.esc("8C").esc("1;30m").put(176).esc("0m").put(178).put(219).blanks(3); break;
    case 5:
        r.blanks(1).esc("37m").put(176).put(177).blanks(3).put(221).blanks(1).esc("1;30m").put(176).esc("0m")
            .put(178).put(219).put(222).blanks(2);
        break;
    case 6:
        r.blanks(1).esc("37m").put(176).put(177).put(221).put(222).put(220).put(219).blanks(1).esc("1;30m").put(176)
            .esc("0m").put(178).put(219).put(222).put(220).blanks(1);
        break;
    case 7: return r.esc("1;30m").put(223, 14).esc("44m").blanks(1).esc("36m").put(186);
    case 8: r.esc("0;36m").text(credit1).blanks(4); break;
    case 9: r.esc("1C").esc("0;36;40m").text(credit2).blanks(4); break;
    case 10: r.esc("2C").esc("0;36;40m").text(credit3).blanks(4); break;
    default: r.esc("14C"); break;
    }
    r.esc("44m").blanks(1);
    // Places 3 to 6 changed the colour for the cab, so bold cyan is named again. The others are in
    // cyan already, places 1 and 2 through the 0;36m that ends the row above, and need only the
    // bold.
    return place >= 3 && place <= 6 ? r.esc("1;36m").put(186) : r.esc("1m").put(186);
}

// Places 1 to 7 draw 15 columns right of the trailer: for places 1 to 6 a shade, 13 glyphs from
// the switch and the closing 221. From place 8 on nothing stands there.
Row colourPlaceSuffix(int place) {
    Row r;
    r.put(186).blanks(1);
    if (place == 7) return r.esc("30;40m").put(223, 15);
    if (place >= 8) return r;
    r.esc("0;36;40m").put(176).esc("1;30m");
    switch (place) {
    case 1: r.put(220).esc("0m").put(220).esc("33m").put(220, 6).esc("36m").put(216).esc("1m").put(216, 4); break;
    case 5: r.put(177).put(178).esc("0;33m").put(215, 5).esc("36m").put(177, 2).esc("1m").put(216, 4); break;
    case 6:
        r.put(177).put(178).esc("0;33m").put(215).esc("37m").put(222, 2).esc("33m").put(215).esc("36m").put(177, 2)
            .esc("37m").put(177).put(221).esc("1;36m").put(216, 3);
        break;
    default: r.put(177).put(178).esc("0;33m").put(215, 6).esc("36m").put(216).esc("1m").put(216, 4); break;
    }
    return r.esc("0;36m").put(221);
}

std::string colourPlaceRow(int place, const ColourEntry& e) {
    // Neither name nor rest is padded here, so both must arrive at full width or the bars after
    // them shift left. A longer rest uses up the gap first.
    const int gap = blanksAfter(e.rest.size(), nameWidth);
    Row entry;
    // Only foregrounds change in the entry, so the bold and the blue background set by the prefix
    // hold throughout.
    entry.esc("33m").text(placeNumber(place)).esc("37m").text(e.name).esc("36m").esc("36m").put(186).esc("37m")
        .text(e.rest).blanks(gap).esc("36m");
    return std::string(colourPlacePrefix(place)) + std::string(entry) + std::string(colourPlaceSuffix(place).end());
}

}  // namespace

std::string plainBulletin(const ScoreboardState& board, const BulletinWords& words) {
    std::string out;
    out += Row().blanks(14).put(220, 50).end();
    out += Row().blanks(13).put(222).put(219).put(218).put(196, 23).put(210).put(196, 22).put(191).put(219).put(221).end();
    // The left half is 7 blanks, the title and one blank, which fills its 23 columns only with a
    // title of exactly 15. The right title is filled out to 21 instead.
    out += Row().blanks(14).put(219).put(179).blanks(7).text(words.titleLeft).blanks(1).put(186).blanks(1)
               .text(words.titleRight).blanks(room(21, words.titleRight)).put(179).put(219).end();
    out += Row().blanks(14).put(219).put(195).put(196, 23).put(186).put(196, 22).put(180).put(219).end();
    out += Row().blanks(14).put(219).put(179).blanks(4).text(words.plainHeading).blanks(room(19, words.plainHeading))
               .put(186).blanks(4).text(words.profitHeading).blanks(room(18, words.profitHeading)).put(179).put(219).end();
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k)
        out += plainPlaceRow(k, board.scoreLines[static_cast<std::size_t>(k)]);
    out += Row().blanks(13).put(222).put(219, 50).put(221).end();
    out += Row().blanks(13).put(222).blanks(1).put(214).put(196, 2).put(220, 4).put(196, 13).put(183).blanks(1)
               .put(220, 5).blanks(1).put(214).put(196, 12).put(220, 4).put(196, 2).put(183).blanks(1).put(221).end();
    out += Row().blanks(13).put(222).text("_").put(211).put(196, 2).put(223, 4).put(196, 13).put(189).text("_")
               .put(223, 5).text("_").put(211).put(196, 12).put(223, 4).put(196, 2).put(189).text("_").put(221).end();
    out += Row().blanks(16).put(176, 5).put(221).put(176, 5).put(221).blanks(9).put(223).put(219, 3).put(223)
               .blanks(8).put(222).put(176, 5).put(222).put(176, 5).end();
    out += Row().blanks(16).put(178, 5).put(221).put(178, 5).put(221).blanks(22).put(222).put(178, 5).put(222)
               .put(178, 5).end();
    out += Row().blanks(1).end();
    return out;
}

std::string colourBulletin(const ColourEntries& places, const BulletinWords& words) {
    std::string out;
    out += Row().esc("40m").esc("2J").esc("2H").esc("13C").esc("0;1;33;40m").put(222).esc("44m").blanks(1)
               .esc("36m").put(214).put(196, 23).put(210).put(196, 22).put(183).blanks(1).esc("33;40m").put(221).end();
    out += Row().esc("3H").esc("14C").esc("44m").blanks(1).esc("36m").put(186).blanks(7).esc("33m")
               .text(words.titleLeft).blanks(1).esc("36m").put(186).blanks(1).esc("33m").text(words.titleRight)
               .blanks(room(21, words.titleRight)).esc("36m").put(186).blanks(1).end();
    // The frame part sets no colours: it relies on the bold cyan on blue left by row 3.
    out += Row().esc("4H").esc("14C").blanks(1).put(199).put(196, 23).put(186).put(196, 22).put(182).blanks(1)
               .esc("0;36;40m").put(176).put(219, 13).put(221).end();
    out += Row().esc("5H").esc("14C").esc("44m").blanks(1).esc("1m").put(186).blanks(6).esc("31m")
               .text(words.colourHeading).blanks(room(17, words.colourHeading)).esc("36m").put(186).blanks(4).esc("31m")
               .text(words.profitHeading).blanks(room(18, words.profitHeading)).esc("36m").put(186).blanks(1).esc("0;36;40m").put(176).put(219).esc("1m").put(216, 12)
               .esc("0;36m").put(221).end();
    // Unlike the plain board's scoreLines, which are read from index 1, this array starts at 0:
    // place 1 is places[0].
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k) out += colourPlaceRow(k, places[static_cast<std::size_t>(k - 1)]);
    out += Row().esc("16H").esc("13C").esc("31;40m").put(222).esc("44m").blanks(1).esc("36m").put(211)
               .put(196, 23).put(208).put(196, 22).put(189).blanks(1).esc("31;40m").put(221).end();
    // The trailer's underside: lights and wheels between the chassis rails.
    const auto underside = [](Row& r, int corner, int light, int end) -> Row& {
        // Both rows share one layout so that they join: top passes 220, a lower half block, and
        // bottom 223, an upper half block, so each light spans the two rows. The outer lights
        // blink red (5;31), the two between them are bold yellow.
        r.put(corner).put(196, 2).esc("0;5;31;47m").put(light).esc("0;1;33;47m").put(light, 2).esc("0;5;31;47m")
            .put(light).esc("0;1;30;47m").put(196, 13).put(end).blanks(1).esc("0;36;47m").put(light, 5).blanks(1)
            .esc("1;30m").put(corner).put(196, 12).esc("0;5;31;47m").put(light).esc("0;1;33;47m").put(light, 2)
            .esc("0;5;31;47m").put(light).esc("0;1;30;47m").put(196, 2).put(end).blanks(1).esc("40m").put(221);
        return r;
    };
    Row top, bottom;
    top.esc("17H").esc("13C").esc("30m").put(222).esc("47m").blanks(1);
    // No foreground is set here: bottom takes over the bold black that top ends with, so it must
    // be sent after top.
    bottom.esc("18H").esc("13C").put(222).esc("47m").blanks(1);
    out += underside(top, 214, 220, 183).end();
    out += underside(bottom, 211, 223, 189).end();
    out += Row().esc("19H").esc("15C").put(222).esc("0m").put(176, 5).esc("1;30m").put(221).esc("0m").put(176, 5)
               .esc("1;30m").put(221).esc("9C").put(223).put(219, 3).put(223).esc("8C").put(222).esc("0m")
               .put(176, 5).esc("1;30m").put(222).esc("0m").put(176, 5).esc("1;30m").put(221).end();
    // The last 22H and 0m put the cursor below the truck and drop the colours, so output that
    // follows does not start inside the picture.
    out += Row().esc("20H").esc("15C").esc("0m").put(222).put(178, 5).put(221).put(178, 5).put(221).esc("22C")
               .put(222).put(178, 5).put(222).put(178, 5).put(221).esc("22H").esc("0m").end();
    return out;
}

}  // namespace tarm
