/*
 * Reads the lines of LEAGUE.CFG into a LeagueConfig, or stops at the first problem with a sentence
 * for the sysop. parseLeagueConfig splits each line into key and value and gives it to
 * Reader::take, which checks what can be judged from that line and the ones before it.
 * Reader::finish runs once after the last line, because its rules compare the board, the hub, the
 * sends and the keys, which may come in any order. An empty string means no problem throughout.
 */
#include "league/league_config.h"

#include <array>
#include <map>
#include <optional>

#include "common/cp437_utf8.h"
#include "common/numbers.h"
#include "league/board_state.h"
#include "league/league_example_text.h"

namespace tarm {

namespace {

constexpr std::size_t valueLimit = 4096;

// Strips blanks and tabs only. A text of nothing else becomes empty, which is how blank lines and
// missing values are recognised later.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// An empty text passes; take has refused empty values before it asks.
bool lettersAndDigits(std::string_view s) {
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// A name typed in UTF-8 becomes the code page 437 characters it shows; one that is not
// UTF-8 of those characters is taken as code page 437 already.
std::string cp437Name(const std::string& text) {
    // "Café" typed in UTF-8 is five bytes and comes out as four. One byte that starts no known
    // glyph returns the whole text untouched, so a name is never half converted. The loop moves on
    // by the glyph's length, so no glyph may be empty.
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 128) {
            out += text[at++];
            continue;
        }
        bool found = false;
        for (int b = 128; b < 256 && !found; ++b) {
            const std::string_view glyph = cp437GlyphUtf8(static_cast<uint8_t>(b));
            if (text.compare(at, glyph.size(), glyph) == 0) {
                out += static_cast<char>(b);
                at += glyph.size();
                found = true;
            }
        }
        if (!found) return text;
    }
    return out;
}

std::optional<int> boardNumber(std::string_view s) {
    const auto n = readCount(s, highestBoard);
    if (!n || *n == 0) return std::nullopt;
    return static_cast<int>(*n);
}

// Holds what has been read of one file, so each parse needs a fresh one. Besides the config it
// remembers line numbers, which let a problem found late still point at the line that caused it.
class Reader {
public:
    std::string take(std::size_t lineNo, const std::string& key, std::string value);
    std::string finish();
    LeagueConfig config;

private:
    std::string at(std::size_t lineNo) const { return "LEAGUE.CFG line " + std::to_string(lineNo) + ": "; }
    // Keyed by slot, such as "board" or "send 5", so sends to different boards do not count as
    // repeats.
    std::map<std::string, std::size_t> seen_;
    // 0 means no send line yet; line numbers start at 1.
    std::size_t firstSend_ = 0;
    std::map<int, std::size_t> keyLines_, sendLines_;
    // The reverse of config.keys, to find a key that was given for two boards.
    std::map<PublicKey, int> keyOwners_;
};

// The word and board number of "send N" or "key N": the number, or nothing when the
// line's key is not that word; `bad` when the number is missing or out of range.
std::optional<int> numbered(const std::string& lower, std::string_view word, bool& bad) {
    // The word must end there or be followed by a blank or tab, so "sender" is not taken for
    // "send".
    if (lower.rfind(word, 0) != 0 || !(lower.size() == word.size() || lower[word.size()] == ' ' || lower[word.size()] == '\t'))
        return std::nullopt;
    const auto n = boardNumber(trimmed(std::string_view(lower).substr(word.size())));
    bad = !n;
    // The 0 only says that the word matched; the caller must look at `bad` before using the
    // number.
    return n ? n : std::optional<int>(0);
}

std::string Reader::take(std::size_t lineNo, const std::string& key, std::string value) {
    const std::string lower = lowerCase(key);
    std::string slot = lower;
    bool bad = false;
    const std::optional<int> sendTo = numbered(lower, "send", bad);
    if (bad) return at(lineNo) + "'send N' needs a board number N from 1 to 9999";
    const std::optional<int> keyOf = sendTo ? std::nullopt : numbered(lower, "key", bad);
    if (bad) return at(lineNo) + "'key N' needs a board number N from 1 to 9999";
    if (sendTo) {
        // Rebuilt from the number, so "SEND 5" and "send   5" share a slot and the second is
        // caught as a repeat.
        slot = "send " + std::to_string(*sendTo);
    } else if (keyOf) {
        slot = "key " + std::to_string(*keyOf);
    } else if (lower == "secret") {
        // Answered before the value is looked at, and the message does not repeat that value.
        return at(lineNo) +
               "the league now uses a key pair for each board, not a shared secret: make this board's with "
               "tarmade --league-key, give its public key to the hub's coordinator, and put the hub's in place of "
               "this line as 'key N = ...' (N: the hub's board number)";
    } else if (lower != "league" && lower != "board" && lower != "name" && lower != "hub" && lower != "inbound") {
        // What was typed is not shown: a value typed without its key would be.
        return at(lineNo) + "unknown key (the keys are league, board, name, hub, inbound, send N and key N)";
    }
    if (const auto first = seen_.find(slot); first != seen_.end())
        return at(lineNo) + "'" + slot + "' again (first on line " + std::to_string(first->second) + ")";
    seen_[slot] = lineNo;
    // The value is not tested until the key is known and new, so a misspelt key is reported as
    // such even when its value is missing.
    if (value.empty()) return at(lineNo) + "'" + slot + "' has no value";
    if (value.size() > valueLimit) return at(lineNo) + "the value of '" + slot + "' is far too long";

    if (sendTo) {
        if (firstSend_ == 0) firstSend_ = lineNo;
        sendLines_[*sendTo] = lineNo;
        config.sends.push_back({*sendTo, value});
    } else if (keyOf) {
        // Both the form and the owner are checked before anything is stored, so keyOwners_ and
        // keyLines_ are filled together and the other board's line can be looked up.
        const auto read = readKeyText(value);
        if (!read) return at(lineNo) + "'" + slot + "' is not a public key as tarmade --league-key prints it";
        if (const auto other = keyOwners_.find(*read); other != keyOwners_.end())
            return at(lineNo) + "the key of board " + std::to_string(*keyOf) + " is board " +
                   std::to_string(other->second) + "'s too (line " + std::to_string(keyLines_[other->second]) + ")";
        keyOwners_[*read] = *keyOf;
        keyLines_[*keyOf] = lineNo;
        config.keys[*keyOf] = *read;
    } else if (lower == "league") {
        if (value.size() > 16 || !lettersAndDigits(value))
            return at(lineNo) + "the league's name is 1 to 16 letters and digits";
        config.league = value;
    } else if (lower == "board" || lower == "hub") {
        const auto n = boardNumber(value);
        if (!n) return at(lineNo) + "'" + lower + "' is a board number from 1 to 9999";
        (lower == "board" ? config.board : config.hub) = *n;
    } else if (lower == "name") {
        // Converted before it is measured, so the limit of 20 counts characters shown and not
        // UTF-8 bytes. With its ends already trimmed, a name that passes also has the shape
        // readStates asks of a board's name.
        std::string name = cp437Name(value);
        bool control = false;
        for (char c : name) control = control || isControlByte(c);
        if (control || name.size() > boardNameLimit)
            return at(lineNo) + "the board's name is at most 20 characters, none of them a control character";
        config.name = name;
    } else {
        // Only "inbound" is left, since other words were refused above. A new key needs a place in
        // that list as well as a branch here.
        config.inbound = value;
    }
    return {};
}

std::string Reader::finish() {
    // These come first because the checks below compare board and hub, which have no meaning until
    // both were given.
    for (const char* key : {"league", "board", "name", "hub", "inbound"})
        if (!seen_.count(key)) return std::string("LEAGUE.CFG: no '") + key + " = ...' line";
    if (config.sends.empty()) return "LEAGUE.CFG: no 'send N = PATH' line (the folder your mailer sends from to board N)";
    for (const LeagueConfig::Send& s : config.sends)
        if (s.board == config.board)
            return at(seen_["send " + std::to_string(s.board)]) + "this board does not send to itself";
    // With board 5 and hub 1, the one send allowed is "send 1". The hub itself may have several.
    if (config.board != config.hub && (config.sends.size() != 1 || config.sends.front().board != config.hub))
        return at(firstSend_) + "a member sends to its hub only (send " + std::to_string(config.hub) + " = PATH)";
    // This loop refuses a key without a send and the next one a send without a key, so a config
    // that passes has both for the same boards: a hub with "send 2" and "send 3" needs "key 2" and
    // "key 3".
    for (const auto& [b, line] : keyLines_) {
        if (b == config.board)
            return at(line) + "this board's own key is its LEAGUE.KEY: LEAGUE.CFG names the keys of the others";
        if (!sendLines_.count(b))
            return at(line) + (config.isHub() ? "a key of board " + std::to_string(b) + ", which has no 'send " +
                                                    std::to_string(b) + " = PATH' line"
                                              : std::string("a member names its hub's key only (key ") +
                                                    std::to_string(config.hub) + " = ...)");
    }
    for (const auto& [b, line] : sendLines_)
        if (!keyLines_.count(b))
            return "LEAGUE.CFG: no 'key " + std::to_string(b) + " = ...' line (" +
                   (config.isHub() ? "the public key board " + std::to_string(b) + "'s sysop gave you"
                                   : std::string("the hub's public key, from the league's coordinator")) +
                   ")";
    return {};
}

}  // namespace

LeagueConfigReading parseLeagueConfig(const std::vector<std::string>& lines) {
    // A problem on a line returns a default config, but one from finish comes with the config
    // filled in, so test `problem` and not the config.
    Reader reader;
    LeagueConfigReading out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string text = trimmed(lines[k]);
        // Only a # at the start of a line makes a comment; later in a line it belongs to the
        // value.
        if (text.empty() || text[0] == '#') continue;
        // The first equals sign splits the line, so a path may hold more of them: "send 2 =
        // out/a=b" has the value "out/a=b".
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
    out.config = std::move(reader.config);
    return out;
}

std::string exampleLeagueConfig() {
    // Kept in a file of its own, which the Windows zip carries too; written CR LF.
    std::string out;
    std::string_view text = leagueExampleText();
    // A last line without a line feed gets its CR LF too, and `at` then lands past the end, which
    // stops the loop.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        out.append(text.substr(at, end - at)).append("\r\n");
        at = end + 1;
    }
    return out;
}

}  // namespace tarm
