/*
 * Writes a league packet as lines of text and reads one back. The writer gathers version, league,
 * sender and states in one string, signs exactly those bytes and appends the signature as a last
 * line of hex. The reader splits the bytes into lines, recomputes the signature over the same
 * range and only then parses sender and states. The first check that fails ends the reading with a
 * refusal, which refusalText turns into words.
 */
#include "league/packet.h"

namespace tarm {

namespace {

constexpr std::string_view header = "TARMACADE LEAGUE ", signatureWord = "signature ";

std::string hex(const PacketSignature& s) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // High half first: byte 0xAF gives 10 and 15, so "af".
    for (uint8_t b : s) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Takes exactly 64 characters, two per byte; the length test keeps the indexes below in range.
// Capital letters are refused, matching what hex writes.
std::optional<PacketSignature> fromHex(std::string_view text) {
    PacketSignature s{};
    if (text.size() != s.size() * 2) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        s[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return s;
}

// A text from a packet made fit for one log line: short, no control bytes.
std::string shown(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 24)) out += isControlByte(c) ? '?' : c;
    return out;
}

PacketReading refused(PacketRefusal why, std::string detail) {
    PacketReading r;
    r.refusal = why;
    r.detail = std::move(detail);
    return r;
}

}  // namespace

std::string packetBytes(const Packet& packet, const PacketSigner& signer) {
    std::string content = std::string(header) + std::to_string(packetVersion) + "\n";
    content += "league " + packet.league + "\n";
    content += "from " + std::to_string(packet.from) + "\n";
    for (const BoardState& s : packet.states) content += stateText(s);
    // The signature covers content with its final line feed, so readPacket must cut at the same
    // byte.
    return content + std::string(signatureWord) + hex(signer.sign(content)) + "\n";
}

PacketReading readPacket(std::string_view bytes, std::string_view league, const PacketSigner& signer) {
    if (bytes.size() > packetByteLimit) return refused(PacketRefusal::tooLarge, std::to_string(bytes.size()) + " bytes");
    const std::vector<std::string_view> lines = splitAtLineFeeds(bytes);
    const std::string_view first = lines[0];
    if (first.substr(0, header.size()) != header) return refused(PacketRefusal::malformed, "not a league packet");
    const auto version = readCount(first.substr(header.size()), 999999);
    if (!version) return refused(PacketRefusal::malformed, "no format version");
    // Version and league are tested ahead of the signature, so a packet of another format or
    // league is named as such and not as badly signed.
    if (*version != packetVersion)
        return refused(PacketRefusal::unknownVersion, "format version " + std::to_string(*version));
    if (lines.size() < 2 || lines[1].substr(0, 7) != "league ") return refused(PacketRefusal::malformed, "no league name");
    if (lines[1].substr(7) != league) return refused(PacketRefusal::anotherLeague, "league " + shown(lines[1].substr(7)));

    // Signed: everything before the last line, which is the signature and a line feed.
    const std::size_t last = lines.size() - 2;
    // After a final line feed the last piece is empty and the signature is the one before it. Four
    // pieces are the least that keep it clear of the first two lines.
    if (lines.size() < 4 || !lines.back().empty() || lines[last].substr(0, signatureWord.size()) != signatureWord)
        return refused(PacketRefusal::malformed, "no signature at its end");
    const auto signature = fromHex(lines[last].substr(signatureWord.size()));
    if (!signature) return refused(PacketRefusal::malformed, "a signature out of shape");
    // The signature line is 10 + 64 characters and a line feed, so a 500-byte packet has 425
    // signed bytes.
    const std::size_t contentSize = bytes.size() - lines[last].size() - 1;
    if (!signer.matches(bytes.substr(0, contentSize), *signature)) return refused(PacketRefusal::badSignature, "");

    PacketReading r;
    r.packet.league = std::string(league);
    const auto from = lines[2].substr(0, 5) == "from " ? readCount(lines[2].substr(5), highestBoard) : std::nullopt;
    if (!from || *from == 0) return refused(PacketRefusal::malformed, "no sending board");
    r.packet.from = static_cast<int>(*from);
    // Reading starts past the three head lines. The position is compared with last afterwards, so
    // a stray line between the states and the signature is refused.
    std::size_t at = 3;
    StatesReading states = readStates(lines, at);
    if (!states.malformed.empty()) return refused(PacketRefusal::malformed, states.malformed);
    if (states.states.empty()) return refused(PacketRefusal::malformed, "no board state");
    if (at != last) return refused(PacketRefusal::malformed, "a line out of place (line " + std::to_string(at + 1) + ")");
    if (states.controlText) return refused(PacketRefusal::controlText, "");
    r.packet.states = std::move(states.states);
    return r;
}

std::string refusalText(const PacketReading& reading) {
    const auto with = [&](std::string words) { return reading.detail.empty() ? words : words + ": " + reading.detail; };
    switch (reading.refusal) {
        case PacketRefusal::none: return "taken";
        case PacketRefusal::tooLarge: return with("larger than 64 kB");
        case PacketRefusal::unknownVersion: return with("an unknown format version");
        case PacketRefusal::anotherLeague: return with("a packet of another league");
        case PacketRefusal::badSignature: return "a bad signature (another secret, or changed on the way)";
        case PacketRefusal::malformed: return with("cut short or malformed");
        case PacketRefusal::controlText: return "a name with control characters";
    }
    // Reached only by a value outside the enumeration, as each listed refusal returns above.
    return "refused";
}

}  // namespace tarm
