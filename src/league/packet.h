#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/board_state.h"
#include "league/packet_signer.h"

namespace tarm {

// A packet of the league: the format's version, the league's name, the board that wrote
// it, one or more board states, and the signature over all of that.
inline constexpr int packetVersion = 1;
inline constexpr std::size_t packetByteLimit = 64 * 1024;

struct Packet {
    std::string league;
    int from = 0;
    std::vector<BoardState> states;
};

// The packet's bytes, signed.
std::string packetBytes(const Packet& packet, const PacketSigner& signer);

// Why a packet is refused; none when it is taken.
enum class PacketRefusal { none, tooLarge, unknownVersion, anotherLeague, badSignature, malformed, controlText };

struct PacketReading {
    PacketRefusal refusal = PacketRefusal::none;
    std::string detail;  // for the error log: never holds the secret
    Packet packet;
};

// Checks and reads a packet for the league `league`: size, version, league, signature,
// shape, texts, in that order, so each refusal names the first fault.
PacketReading readPacket(std::string_view bytes, std::string_view league, const PacketSigner& signer);

// A refusal in a few words, for the error log.
std::string refusalText(const PacketReading& reading);

}  // namespace tarm
