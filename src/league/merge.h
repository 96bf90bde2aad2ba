#pragma once
#include <string>
#include <vector>

#include "league/board_state.h"
#include "league/packet.h"

namespace tarm {

// Who this board is in the league and whom it sends to.
struct LeagueLinks {
    int ownBoard = 0, hub = 0;
    std::vector<int> sendTo;  // a member: the hub; the hub: every member
    bool isHub() const { return ownBoard == hub; }
    bool sendsTo(int board) const;
};

// Why a well-read packet is still refused by this board, or nothing: a state claiming
// this board's own number, a packet from a board this one has no link with, or (on the
// hub) a state of a board the hub does not send to.
std::string linkRefusal(const Packet& packet, const LeagueLinks& links);

// What a packet changed: the states newer than the ones known (in the packet's order)
// and the boards heard of for the first time. An older or equal number is a duplicate
// and changes nothing.
struct MergeOutcome {
    std::vector<BoardState> taken;
    std::vector<int> firstHeard;
};
MergeOutcome mergeStates(LeagueStates& states, const std::vector<BoardState>& incoming);

// One state for one board to send to.
struct Sending {
    int to = 0;
    BoardState state;
};

// What the hub passes on after a packet from `from` merged: every state taken to every
// other member (never back where it came from, never to the state's own board), and to
// a member heard of for the first time every state the hub holds. Nothing on a member.
std::vector<Sending> forwardings(const LeagueLinks& links, const LeagueStates& states, int from,
                                 const MergeOutcome& merged);

// The board's own new state, to everyone it sends to.
std::vector<Sending> ownSendings(const LeagueLinks& links, const BoardState& own);

}  // namespace tarm
