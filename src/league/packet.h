#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "league/board_state.h"
#include "league/league_keys.h"
#include "league/roster.h"

namespace tarm {

// A packet of the league: the format's version, the league's name, the board that wrote
// it, the packet's number (it only grows from one packet of a board to its next), the
// newest hub packet its sender has taken, from the hub the league's roster, then board
// states each signed by its own board, and the sender's signature over all of that.
inline constexpr int packetVersion = 2;
inline constexpr std::size_t packetByteLimit = 256 * 1024;

struct Packet {
    std::string league;
    int from = 0;
    uint64_t number = 0;
    uint64_t knows = 0;                  // a member: the newest hub packet taken; 0: none
    std::optional<std::set<int>> boards;  // the hub only: every board of the league
    std::vector<RosterEntry> roster;     // the hub only: the boards this packet needs
    std::vector<BoardState> states;
};

// A packet as it is written: its lines already made, so a hub makes each state's and
// each roster line once a run, however many members they go to.
struct PacketLines {
    std::string league;
    int from = 0;
    uint64_t number = 0, knows = 0;
    const std::string* boards = nullptr;     // the boards' ranges; none from a member
    std::vector<const std::string*> roster;  // rosterLine of each entry
    std::vector<const std::string*> states;  // stateText of each state
};

// The packet's bytes, signed with the sender's key (over the digest of its content).
std::string packetBytes(const PacketLines& packet, const BoardKey& key);
std::string packetBytes(const Packet& packet, const BoardKey& key);

// Why a packet is refused; none when it is taken.
enum class PacketRefusal {
    none, tooLarge, olderDoor, unknownVersion, anotherLeague, unknownSender, badSignature, malformed, controlText
};

struct PacketReading {
    PacketRefusal refusal = PacketRefusal::none;
    std::string detail;  // for the error log
    int sender = 0;      // the board it says it is from, once read; 0 before
    Packet packet;
};

// Checks and reads a packet for the league `league` sent by one of `senders` (the boards
// this one takes packets from, with their keys): size, version, league, sender,
// signature, shape, texts, in that order, so each refusal names the first fault. The
// states' own signatures are the merge's to check.
PacketReading readPacket(std::string_view bytes, std::string_view league, const std::map<int, PublicKey>& senders,
                         const SignatureCheck& check);

// A refusal in a few words, for the error log.
std::string refusalText(const PacketReading& reading);

}  // namespace tarm
