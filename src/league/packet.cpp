/*
 * Writes a league packet as signed text and reads it back. Writing puts five fixed lines first,
 * then the optional boards line, the roster lines and the states, and ends with a signature over
 * the digest of all of it. Reading finds the fixed lines by position, checks the signature with
 * the key of the board named in the from line, and only then parses the numbers, roster and
 * states. Writer and reader share this order of lines, so a change to one needs the same change in
 * the other.
 */
#include "league/packet.h"

namespace tarm {

namespace {

constexpr std::string_view header = "TARMACADE LEAGUE ", signatureWord = "signature ";

// A text from a packet made fit for one log line: short, no control bytes.
std::string shown(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 24)) out += isControlByte(c) ? '?' : c;
    return out;
}

// Starts from a fresh reading, so a refusal carries an empty packet and no half-read fields; the
// sender stays 0 unless `named` fills it in.
PacketReading refused(PacketRefusal why, std::string detail) {
    PacketReading r;
    r.refusal = why;
    r.detail = std::move(detail);
    return r;
}

// A line equal to the word gives an empty text, not nothing, so a missing line and an empty value
// stay apart.
std::optional<std::string_view> after(std::string_view line, std::string_view word) {
    if (line.size() < word.size() || line.substr(0, word.size()) != word) return std::nullopt;
    return line.substr(word.size());
}

}  // namespace

std::string packetBytes(const PacketLines& packet, const BoardKey& key) {
    // Only a reservation: a low guess costs a reallocation, not a wrong packet. The 7 is "board "
    // and the line feed.
    std::size_t size = 200 + (packet.boards ? packet.boards->size() : 0);
    for (const std::string* l : packet.roster) size += l->size() + 7;
    for (const std::string* t : packet.states) size += t->size();
    std::string content;
    content.reserve(size);
    content += std::string(header) + std::to_string(packetVersion) + "\n";
    content += "league " + packet.league + "\nfrom " + std::to_string(packet.from) + "\nnumber " +
               std::to_string(packet.number) + "\nknows " + std::to_string(packet.knows) + "\n";
    if (packet.boards) content.append("boards ").append(*packet.boards).append("\n");
    for (const std::string* l : packet.roster) content.append("board ").append(*l).append("\n");
    // No line feed is added here, so a state's text must end with its own, or the next line would
    // run on from it.
    for (const std::string* t : packet.states) content += *t;
    return content + std::string(signatureWord) + signatureText(key.sign(contentDigest(content))) + "\n";
}

std::string packetBytes(const Packet& packet, const BoardKey& key) {
    PacketLines lines{packet.league, packet.from, packet.number, packet.knows, nullptr, {}, {}};
    // `lines` keeps a pointer to this text, so it has to live until the call at the end.
    const std::string boards = packet.boards ? boardRanges(*packet.boards) : std::string();
    if (packet.boards) lines.boards = &boards;
    std::vector<std::string> texts;
    // The reservation must cover every text added below: `lines` points into this vector, and a
    // reallocation would leave those pointers dangling.
    texts.reserve(packet.roster.size() + packet.states.size());
    for (const RosterEntry& e : packet.roster) lines.roster.push_back(&texts.emplace_back(rosterLine(e)));
    for (const BoardState& st : packet.states) lines.states.push_back(&texts.emplace_back(stateText(st)));
    return packetBytes(lines, key);
}

PacketReading readPacket(std::string_view bytes, std::string_view league, const std::map<int, PublicKey>& senders,
                         const SignatureCheck& check) {
    // Size comes first, before any work is spent on splitting or hashing the bytes.
    if (bytes.size() > packetByteLimit) return refused(PacketRefusal::tooLarge, std::to_string(bytes.size()) + " bytes");
    const std::vector<std::string_view> lines = splitAtLineFeeds(bytes);
    const std::string_view first = lines[0];
    if (first.substr(0, header.size()) != header) return refused(PacketRefusal::malformed, "not a league packet");
    // The version is settled before any other line is looked at, since another version may lay its
    // lines out differently.
    const auto version = readCount(first.substr(header.size()), 999999);
    if (!version) return refused(PacketRefusal::malformed, "no format version");
    if (*version == 1) return refused(PacketRefusal::olderDoor, "");
    if (*version != packetVersion)
        return refused(PacketRefusal::unknownVersion, "format version " + std::to_string(*version));
    if (lines.size() < 2 || lines[1].substr(0, 7) != "league ") return refused(PacketRefusal::malformed, "no league name");
    if (lines[1].substr(7) != league) return refused(PacketRefusal::anotherLeague, "league " + shown(lines[1].substr(7)));
    const auto fromText = lines.size() > 2 ? after(lines[2], "from ") : std::nullopt;
    const auto from = fromText ? readCount(*fromText, highestBoard) : std::nullopt;
    if (!from || *from == 0) return refused(PacketRefusal::malformed, "no sending board");
    // From here on the sending board is known, so each refusal carries its number for the log.
    const auto named = [&](PacketReading r) {
        r.sender = static_cast<int>(*from);
        return r;
    };
    const auto sender = senders.find(static_cast<int>(*from));
    if (sender == senders.end()) return named(refused(PacketRefusal::unknownSender, ""));

    // Signed: everything before the last line, which is the signature and a line feed.
    const std::size_t last = lines.size() - 2;
    // The closing line feed leaves an empty piece at the end, so the signature is the piece before
    // it. The from line was read out of lines[2], so there are at least three pieces and the
    // subtraction cannot wrap.
    if (lines.size() < 6 || !lines.back().empty() || lines[last].substr(0, signatureWord.size()) != signatureWord)
        return named(refused(PacketRefusal::malformed, "no signature at its end"));
    const auto signature = readSignatureText(lines[last].substr(signatureWord.size()));
    if (!signature) return named(refused(PacketRefusal::malformed, "a signature out of shape"));
    // The 1 is the line feed after the signature. In a packet of 500 bytes with a signature line
    // of 100, the content is the first 399 bytes, its own last line feed among them, just as the
    // writer digested it.
    const std::size_t contentSize = bytes.size() - lines[last].size() - 1;
    if (!check.matches(contentDigest(bytes.substr(0, contentSize)), *signature, sender->second))
        return named(refused(PacketRefusal::badSignature, ""));

    PacketReading r;
    r.sender = static_cast<int>(*from);
    Packet& p = r.packet;
    p.league = std::string(league);
    p.from = static_cast<int>(*from);
    // 0 stands for a number too small to be one, since "knows 0" is a member's first.
    const auto counted = [](std::optional<std::string_view> text) -> uint64_t {
        if (!text) return 0;
        if (*text == "0") return 0;
        // Text that is no count becomes UINT64_MAX, far above the largest number accepted, so it
        // cannot pass for a real one.
        return readCount(*text, UINT64_MAX / 10).value_or(UINT64_MAX);
    };
    const auto knowsText = after(lines[4], "knows ");
    p.number = counted(after(lines[3], "number "));
    p.knows = counted(knowsText);
    // A missing line counts as 0. That is no valid packet number, but it is a valid `knows`, so
    // the presence of that line is tested separately.
    if (p.number == 0 || p.number == UINT64_MAX || !knowsText || p.knows == UINT64_MAX)
        return named(refused(PacketRefusal::malformed, "no packet number"));
    // The first line after the fixed ones. lines[4] has just proved to be the knows line and not
    // the signature, so `last` is at least 5 and lines[at] exists.
    std::size_t at = 5;
    if (const auto boards = after(lines[at], "boards ")) {
        p.boards = readBoardRanges(*boards);
        // An empty range text reads back as an empty set, not as a failure, so it is refused here.
        if (!p.boards || p.boards->empty()) return named(refused(PacketRefusal::malformed, "the league's boards out of shape"));
        ++at;
    }
    for (std::set<int> seen; at < last; ++at) {
        const auto entry = after(lines[at], "board ");
        if (!entry) break;
        const auto e = readRosterLine(*entry);
        // Roster lines need a boards line before them, must name a board in it, and may name it
        // once. With "boards 1-3", an entry for board 4 or a second one for board 2 refuses the
        // packet.
        if (!e || !p.boards || !p.boards->count(e->board) || !seen.insert(e->board).second)
            return named(refused(PacketRefusal::malformed, "a roster line out of shape (line " + std::to_string(at + 1) + ")"));
        p.roster.push_back(*e);
    }
    StatesReading states = readStates(lines, at);
    if (!states.malformed.empty()) return named(refused(PacketRefusal::malformed, states.malformed));
    if (states.unsigned_) return named(refused(PacketRefusal::malformed, "a state without its signature"));
    // A roster alone makes a whole packet, but with neither boards nor states there is nothing to
    // take.
    if (states.states.empty() && !p.boards) return named(refused(PacketRefusal::malformed, "no board state"));
    // The walk must end exactly on the signature line; stopping earlier means a line that is
    // neither roster nor state, or one out of order.
    if (at != last) return named(refused(PacketRefusal::malformed, "a line out of place (line " + std::to_string(at + 1) + ")"));
    if (states.controlText) return named(refused(PacketRefusal::controlText, ""));
    p.states = std::move(states.states);
    return r;
}

std::string refusalText(const PacketReading& reading) {
    // With a detail the text reads like "larger than 256 kB: 300000 bytes"; without one the colon
    // is left out.
    const auto with = [&](std::string words) { return reading.detail.empty() ? words : words + ": " + reading.detail; };
    switch (reading.refusal) {
        case PacketRefusal::none: return "taken";
        // The figure repeats packetByteLimit by hand, so the two have to change together.
        case PacketRefusal::tooLarge: return with("larger than 256 kB");
        case PacketRefusal::olderDoor: return "an older door: update";
        case PacketRefusal::unknownVersion: return with("an unknown format version");
        case PacketRefusal::anotherLeague: return with("a packet of another league");
        case PacketRefusal::unknownSender: return with("from a board this board takes no packets from");
        case PacketRefusal::badSignature:
            return with("a bad signature (not made with the key LEAGUE.CFG names for it, or changed on the way)");
        case PacketRefusal::malformed: return with("cut short or malformed");
        case PacketRefusal::controlText: return "a name with control characters";
    }
    return "refused";
}

}  // namespace tarm
