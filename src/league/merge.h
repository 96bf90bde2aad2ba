#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "league/league_file.h"
#include "league/packet.h"

namespace tarm {

// The merge is state-based: each board's newest numbered state wins, so arrival order,
// duplicates and replays change nothing. Only a board signs its own state, and every
// state is checked against its own board's key once, when it is first taken.

// What the receiving board's clock allows, as state numbers (yyyymmddhhmmss).
struct ReceiverClock {
    uint64_t now = 0;     // stamped on a state as when it came
    uint64_t latest = 0;  // a day ahead: any state above it is refused
};

// What a packet from a member did on the hub. A refusal sets the whole packet aside
// with nothing taken.
struct HubTaking {
    std::string refusal;
    bool taken = false;     // the member's new state was taken
    bool older = false;     // it sent a state older than the one held: answer with the roster
    bool wantsAll = false;  // heard of for the first time, or it holds nothing of the league
};
HubTaking hubTakes(KeptLeague& kept, const Packet& packet, const PublicKey& senderKey, const ReceiverClock& clock,
                   const SignatureCheck& check);

// What a packet from the hub did on a member. A refusal takes nothing of it. A state of
// the member's own board is left be: only the board itself changes its line.
struct MemberTaking {
    std::string refusal;
    std::size_t taken = 0;     // states newer than the ones held
    std::vector<int> dropped;  // boards the hub's roster no longer has
    // Boards the roster gives a new key: the sysop should hear of it, since only the
    // hub vouches for a key.
    struct KeyChange {
        int board;
        PublicKey was, now;
    };
    std::vector<KeyChange> keyChanges;
    bool newerRoster = false;  // the roster of this packet is now the one kept
};
MemberTaking memberTakes(KeptLeague& kept, const Packet& packet, int hub, const PublicKey& hubKey,
                         const ReceiverClock& clock, const SignatureCheck& check);

// The hub's roster as its LEAGUE.CFG now has it (board and key), set against the one it
// last published: boards dropped lose their state, boards re-keyed too (their state was
// signed with the old key). Returns the boards added or re-keyed; `changed` tells
// whether the roster differs at all.
std::set<int> applyHubRoster(KeptLeague& kept, const std::map<int, PublicKey>& boards, bool& changed);

// What the hub sends one member this run: the boards whose states (when held) and
// roster entries go, and whether a packet goes even with none of them.
struct MemberSending {
    int to = 0;
    std::vector<int> boards;  // ascending
    bool always = false;
};

// The hub's packets to its members in one run. Each state's and roster line is made
// once; each packet is built, handed to `write` (which gives it its number) and let go
// before the next: the league's boards, the roster lines of the member, of the hub and
// of every board it carries, and the states, at most `budget` bytes of roster lines and
// states to a packet.
class HubPackets {
public:
    explicit HubPackets(const KeptLeague& kept);
    void forMember(const MemberSending& sending, std::size_t budget, const std::function<void(PacketLines&)>& write) const;

private:
    const KeptLeague& kept_;
    std::string boards_;
    std::map<int, std::string> rosterLines_, stateTexts_;
};

}  // namespace tarm
