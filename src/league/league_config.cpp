/*
 * Reads the league's settings from lines of text and stops at the first problem, returned as one
 * message. parseLeagueConfig splits a line at its equals sign and hands the pair to a Reader,
 * whose take checks that one setting; finish then checks what needs the whole file, such as
 * missing keys and who sends to whom. An empty problem is the sign that the config may be used.
 */
#include "league/league_config.h"

#include <array>
#include <map>
#include <optional>

#include "common/cp437_utf8.h"
#include "common/numbers.h"
#include "league/board_state.h"

namespace tarm {

namespace {

constexpr std::size_t secretMinimum = 16, valueLimit = 4096;

// Text of nothing but blanks and tabs comes back empty.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

bool lettersAndDigits(std::string_view s) {
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// A name typed in UTF-8 becomes the code page 437 characters it shows; one that is not
// UTF-8 of those characters is taken as code page 437 already.
std::string cp437Name(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 128) {
            out += text[at++];
            continue;
        }
        bool found = false;
        // A byte of 128 or more must start the UTF-8 form of a code page 437 character: é, two
        // bytes in UTF-8, becomes the single byte 130.
        for (int b = 128; b < 256 && !found; ++b) {
            const std::string_view glyph = cp437GlyphUtf8(static_cast<uint8_t>(b));
            if (text.compare(at, glyph.size(), glyph) == 0) {
                out += static_cast<char>(b);
                at += glyph.size();
                found = true;
            }
        }
        // One unmatched byte drops the whole conversion. The original text is returned, not the
        // part converted so far, so a name does not end up half in each encoding.
        if (!found) return text;
    }
    return out;
}

std::optional<int> boardNumber(std::string_view s) {
    // readCount lets a lone "0" through, so it is refused here; "07" already fails there for its
    // leading zero.
    const auto n = readCount(s, highestBoard);
    if (!n || *n == 0) return std::nullopt;
    return static_cast<int>(*n);
}

// A key as a message may show it: short, printable.
std::string shownKey(std::string_view key) {
    std::string out;
    // Control bytes are replaced so that a key from the file cannot act on the terminal that shows
    // the message.
    for (char c : key.substr(0, 24)) out += isControlByte(c) ? '?' : c;
    return out;
}

// Gathers the config one setting at a time: call take for each line in order, then finish once.
// Both return an empty string when nothing is wrong.
class Reader {
public:
    std::string take(std::size_t lineNo, const std::string& key, std::string value);
    std::string finish();
    LeagueConfig config;

private:
    std::string at(std::size_t lineNo) const { return "LEAGUE.CFG line " + std::to_string(lineNo) + ": "; }
    // The line each setting was first given on; sends are filed as "send N", so every target board
    // has a slot of its own.
    std::map<std::string, std::size_t> seen_;
    // Line of the first send, for finish to point at; 0 means none yet, as line numbers start at
    // 1.
    std::size_t firstSend_ = 0;
};

std::string Reader::take(std::size_t lineNo, const std::string& key, std::string value) {
    const std::string lower = lowerCase(key);
    std::string slot = lower;
    std::optional<int> sendTo;
    // The character after "send" must be a blank or a tab. "Send 3" gets the slot "send 3", a bare
    // "send" is told that its number is missing, and "sender" falls through to the unknown keys.
    if (lower.rfind("send", 0) == 0 && (lower.size() == 4 || lower[4] == ' ' || lower[4] == '\t')) {
        sendTo = boardNumber(trimmed(lower.substr(4)));
        if (!sendTo) return at(lineNo) + "'send N' needs a board number N from 1 to 9999";
        slot = "send " + std::to_string(*sendTo);
    } else if (lower != "league" && lower != "board" && lower != "name" && lower != "hub" && lower != "secret" &&
               lower != "inbound") {
        return at(lineNo) + "unknown key '" + shownKey(key) + "'";
    }
    // The slot was rebuilt from the parsed number, so "send 2" and "SEND   2" meet here as the
    // same setting.
    if (const auto first = seen_.find(slot); first != seen_.end())
        return at(lineNo) + "'" + slot + "' again (first on line " + std::to_string(first->second) + ")";
    seen_[slot] = lineNo;
    if (value.empty()) return at(lineNo) + "'" + slot + "' has no value";
    if (value.size() > valueLimit) return at(lineNo) + "the value of '" + slot + "' is far too long";

    if (sendTo) {
        if (firstSend_ == 0) firstSend_ = lineNo;
        config.sends.push_back({*sendTo, value});
    } else if (lower == "league") {
        if (value.size() > 16 || !lettersAndDigits(value))
            return at(lineNo) + "the league's name is 1 to 16 letters and digits";
        config.league = value;
    } else if (lower == "board" || lower == "hub") {
        const auto n = boardNumber(value);
        if (!n) return at(lineNo) + "'" + lower + "' is a board number from 1 to 9999";
        (lower == "board" ? config.board : config.hub) = *n;
    } else if (lower == "name") {
        // Converted before the length test, so the limit counts characters as shown: twenty
        // accented letters fit although they take forty bytes in UTF-8.
        std::string name = cp437Name(value);
        bool control = false;
        for (char c : name) control = control || isControlByte(c);
        if (control || name.size() > boardNameLimit)
            return at(lineNo) + "the board's name is at most 20 characters, none of them a control character";
        config.name = name;
    } else if (lower == "secret") {
        // The message states the rule without quoting the value, which keeps the secret out of any
        // problem text.
        if (value.size() < secretMinimum) return at(lineNo) + "the secret must be at least 16 characters";
        config.secret = std::move(value);
    } else {
        config.inbound = value;
    }
    return {};
}

std::string Reader::finish() {
    for (const char* key : {"league", "board", "name", "hub", "secret", "inbound"})
        if (!seen_.count(key)) return std::string("LEAGUE.CFG: no '") + key + " = ...' line";
    if (config.sends.empty()) return "LEAGUE.CFG: no 'send N = PATH' line (the folder your mailer sends from to board N)";
    // take filed each send in seen_ before storing it, so the lookup below finds the line number.
    for (const LeagueConfig::Send& s : config.sends)
        if (s.board == config.board)
            return at(seen_["send " + std::to_string(s.board)]) + "this board does not send to itself";
    // With board 2 and hub 1, the only list accepted is a single send to 1. On the hub itself
    // board equals hub, so this test is skipped and one or more sends may go to any other boards.
    if (config.board != config.hub && (config.sends.size() != 1 || config.sends.front().board != config.hub))
        return at(firstSend_) + "a member sends to its hub only (send " + std::to_string(config.hub) + " = PATH)";
    return {};
}

}  // namespace

// Drops the paths and keeps the target board numbers, in file order.
LeagueLinks LeagueConfig::links() const {
    LeagueLinks l{board, hub, {}};
    for (const Send& s : sends) l.sendTo.push_back(s.board);
    return l;
}

LeagueConfigReading parseLeagueConfig(const std::vector<std::string>& lines) {
    Reader reader;
    LeagueConfigReading out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string text = trimmed(lines[k]);
        if (text.empty() || text[0] == '#') continue;
        // The first equals sign splits the line, so a value may contain others.
        const auto equals = text.find('=');
        if (equals == std::string::npos) {
            out.problem = "LEAGUE.CFG line " + std::to_string(k + 1) + ": not 'key = value'";
            return out;
        }
        out.problem = reader.take(k + 1, trimmed(std::string_view(text).substr(0, equals)),
                                  trimmed(std::string_view(text).substr(equals + 1)));
        if (!out.problem.empty()) return out;
    }
    out.problem = reader.finish();
    // The config is handed over even when finish found a problem, so a caller must test problem
    // before using it.
    out.config = std::move(reader.config);
    return out;
}

// The lines without a # have to pass Reader's checks together: board 2 is a member of hub 1 here,
// so its single send must name board 1.
std::string exampleLeagueConfig() {
    const char* const lines[] = {
        "# A league file: copy this to LEAGUE.CFG and make it yours. One 'key = value' a line;",
        "# a line that starts with # is a comment (a # later on a line is part of its value).",
        "# tarmade --league reads it: run it from cron or your BBS's event scheduler.",
        "#",
        "# The league's name, 1 to 16 letters and digits, the same on every board.",
        "league = ROUTE66",
        "# This board's number in the league (1-9999) and its name beside its drivers.",
        "board = 2",
        "name = Your BBS Name",
        "# The hub's board number (on the hub, its own number).",
        "hub = 1",
        "# The league's shared secret, at least 16 characters, the same on every board.",
        "# Every packet is signed with it; keep this file readable by the BBS's user only.",
        "secret = change-me-to-the-league-secret",
        "# Your mailer's secure (password-protected) inbound, where received files land.",
        "inbound = /var/spool/ftn/inbound",
        "# One 'send N = PATH' for each board this board sends to: PATH is the folder your",
        "# mailer sends from to board N (binkd's filebox for that node). A member sends to",
        "# its hub only; the hub has one line for each member, for example:",
        "#   send 2 = /var/spool/ftn/boxes/board2",
        "#   send 3 = /var/spool/ftn/boxes/board3",
        "send 1 = /var/spool/ftn/boxes/hub",
    };
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

}  // namespace tarm
