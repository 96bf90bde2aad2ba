/*
 * Turns a board's state into lines of text and reads such lines back. stateText and readStates are
 * the two sides of one format and have to change together; stateContent builds on stateText, so a
 * change there also changes the bytes a signature covers. The reader takes the lines in a fixed
 * order and stops at the first one out of shape, while control bytes and missing signatures only
 * set flags. Whether a signature is genuine is not tested here.
 */
#include "league/board_state.h"

#include <set>

namespace tarm {

namespace {

bool hasControl(std::string_view s) {
    for (char c : s)
        if (isControlByte(c)) return true;
    return false;
}

// An empty text is not a number; the callers rely on that to refuse empty fields.
bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// mm-dd-yy.
bool isShortDate(std::string_view s) {
    // The length is tested first, which keeps the fixed positions in range. Only the shape counts:
    // "99-99-99" passes.
    return s.size() == 8 && isDigits(s.substr(0, 2)) && s[2] == '-' && isDigits(s.substr(3, 2)) && s[5] == '-' &&
           isDigits(s.substr(6, 2));
}

// Digits, a point, two decimals: the profit text of a board's line, at most a dozen
// digits before the point.
bool isProfitText(std::string_view s) {
    // In "1000.00" the point is at 4 and the size is 4 + 3. A sign, a second point or a missing
    // digit before the point fails.
    const auto point = s.find('.');
    return point != std::string_view::npos && point >= 1 && point <= 12 && isDigits(s.substr(0, point)) &&
           s.size() == point + 3 && isDigits(s.substr(point + 1));
}

// A driver's or a board's name: 1 to `most` bytes, no blank at either end.
bool isNameShape(std::string_view s, std::size_t most) {
    // The test for empty must come first, since front and back need at least one character.
    return !s.empty() && s.size() <= most && s.front() != ' ' && s.back() != ' ';
}

// "word rest": the rest after the first blank, when the word matches.
std::optional<std::string_view> after(std::string_view line, std::string_view word) {
    // A bare "name" gives nothing, while "name " gives an empty rest, which the caller's shape
    // test then refuses.
    if (line.size() <= word.size() || line.substr(0, word.size()) != word || line[word.size()] != ' ')
        return std::nullopt;
    return line.substr(word.size() + 1);
}

// One "entry PROFIT DATE NAME" line.
std::optional<LeagueEntry> readEntry(std::string_view rest) {
    // Only the first two blanks separate fields, so a name may hold blanks of its own. The fields
    // are stored in the struct's order, name first, which is the reverse of the line's.
    const auto gap1 = rest.find(' ');
    if (gap1 == std::string_view::npos) return std::nullopt;
    const auto gap2 = rest.find(' ', gap1 + 1);
    if (gap2 == std::string_view::npos) return std::nullopt;
    LeagueEntry e{std::string(rest.substr(gap2 + 1)), std::string(rest.substr(gap1 + 1, gap2 - gap1 - 1)),
                  std::string(rest.substr(0, gap1))};
    if (!isProfitText(e.profit) || !isShortDate(e.date) || !isNameShape(e.name, driverNameLimit)) return std::nullopt;
    return e;
}

}  // namespace

bool isControlByte(char c) {
    // Where char is signed, bytes from 128 up would be negative and pass for controls; the cast
    // keeps accented code page characters allowed.
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127;
}

std::string stateText(const BoardState& state) {
    std::string out = "state " + std::to_string(state.board) + " " + std::to_string(state.number) + "\n";
    out += "name " + state.boardName + "\n";
    for (const LeagueEntry& e : state.entries) out += "entry " + e.profit + " " + e.date + " " + e.name + "\n";
    if (state.isSigned()) out += "signed " + signatureText(state.signature) + "\n";
    return out + "end\n";
}

std::string stateContent(std::string_view league, const BoardState& state) {
    BoardState bare = state;
    bare.signature = {};
    return "league " + std::string(league) + "\n" + stateText(bare);
}

std::vector<std::string_view> splitAtLineFeeds(std::string_view bytes) {
    // The pieces point into the caller's bytes, which must outlive them. "a\nb\n" gives "a", "b"
    // and an empty piece; empty input gives one empty piece.
    std::vector<std::string_view> lines;
    for (;;) {
        const auto lf = bytes.find('\n');
        if (lf == std::string_view::npos) break;
        lines.push_back(bytes.substr(0, lf));
        bytes.remove_prefix(lf + 1);
    }
    lines.push_back(bytes);
    return lines;
}

std::optional<uint64_t> readCount(std::string_view text, uint64_t most) {
    // Nineteen digits stay below 2 to the 64th, so the sum below cannot overflow. "0" is read but
    // "07" is not, which leaves each number a single spelling.
    if (!isDigits(text) || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    uint64_t n = 0;
    for (char c : text) n = n * 10 + static_cast<uint64_t>(c - '0');
    if (n > most) return std::nullopt;
    return n;
}

StatesReading readStates(const std::vector<std::string_view>& lines, std::size_t& at) {
    StatesReading out;
    std::set<int> boards;
    // The message uses `at` as it stands, so it must still be on the offending line. States read
    // before the fault stay in the result; check malformed before using them.
    const auto fail = [&](std::string why) {
        out.malformed = std::move(why) + " (line " + std::to_string(at + 1) + ")";
        return out;
    };
    while (at < lines.size()) {
        const auto head = after(lines[at], "state");
        // Not an error: `at` is left on this line for the caller to go on from.
        if (!head) break;
        const auto gap = head->find(' ');
        if (gap == std::string_view::npos) return fail("a state without its number");
        const auto board = readCount(head->substr(0, gap), highestBoard);
        const auto number = readCount(head->substr(gap + 1), UINT64_MAX / 10);
        if (!board || *board == 0 || !number || *number == 0) return fail("a state's board or number out of range");
        BoardState s{static_cast<int>(*board), *number, {}, {}};
        if (!boards.insert(s.board).second) return fail("board " + std::to_string(s.board) + " twice");
        ++at;
        const auto name = at < lines.size() ? after(lines[at], "name") : std::nullopt;
        if (!name || !isNameShape(*name, boardNameLimit)) return fail("a state without its board's name");
        if (hasControl(*name)) out.controlText = true;
        s.boardName = std::string(*name);
        for (++at; at < lines.size(); ++at) {
            const auto rest = after(lines[at], "entry");
            if (!rest) break;
            const auto entry = readEntry(*rest);
            if (!entry) return fail("an entry out of shape");
            if (hasControl(entry->name)) out.controlText = true;
            // Tested before adding, so ten entries pass and the eleventh fails.
            if (s.entries.size() == entriesLimit) return fail("more than ten entries");
            s.entries.push_back(*entry);
        }
        if (const auto signature = at < lines.size() ? after(lines[at], "signed") : std::nullopt) {
            const auto read = readSignatureText(*signature);
            // A signature equal to the default is refused, because isSigned would take the state
            // for an unsigned one.
            if (!read || *read == Signature{}) return fail("a state's signature out of shape");
            s.signature = *read;
            ++at;
        } else {
            // The flag speaks for the whole reading; isSigned tells which state it was.
            out.unsigned_ = true;
        }
        if (at >= lines.size() || lines[at] != "end") return fail("a state without its end");
        ++at;
        out.states.push_back(std::move(s));
    }
    return out;
}

}  // namespace tarm
