/*
 * Decides which board states are accepted from a packet and who is sent them next. mergeStates
 * checks no links itself, so linkRefusal has to pass the packet first. The merge's outcome and the
 * updated states then feed forwardings, which yields sendings on the hub alone.
 */
#include "league/merge.h"

#include <algorithm>

namespace tarm {

bool LeagueLinks::sendsTo(int board) const { return std::find(sendTo.begin(), sendTo.end(), board) != sendTo.end(); }

std::string linkRefusal(const Packet& packet, const LeagueLinks& links) {
    if (!links.sendsTo(packet.from))
        return "from board " + std::to_string(packet.from) + ", which this board has no link with";
    for (const BoardState& s : packet.states) {
        if (s.board == links.ownBoard)
            return "a state claiming this board's own number (" + std::to_string(s.board) + ")";
        // A member takes states of boards it has no link with, since the hub passes those on.
        if (links.isHub() && !links.sendsTo(s.board))
            return "a state of board " + std::to_string(s.board) + ", which this hub does not send to";
    }
    return {};
}

MergeOutcome mergeStates(LeagueStates& states, const std::vector<BoardState>& incoming) {
    MergeOutcome out;
    for (const BoardState& s : incoming) {
        const auto known = states.find(s.board);
        // Number 7 against a known 7 is skipped, 8 replaces it. The known states change at once,
        // so a second state of the same board in one packet is measured against the first.
        if (known != states.end() && known->second.number >= s.number) continue;
        if (known == states.end()) out.firstHeard.push_back(s.board);
        states[s.board] = s;
        out.taken.push_back(s);
    }
    return out;
}

std::vector<Sending> forwardings(const LeagueLinks& links, const LeagueStates& states, int from,
                                 const MergeOutcome& merged) {
    std::vector<Sending> out;
    if (!links.isHub()) return out;
    for (const BoardState& s : merged.taken)
        for (int member : links.sendTo)
            if (member != from && member != s.board) out.push_back({member, s});
    // A board new to the hub has missed every state before its first: it gets them all.
    for (int member : merged.firstHeard) {
        if (!links.sendsTo(member)) continue;
        // states must already hold the merge, or the newcomer would miss what this packet brought.
        for (const auto& [board, s] : states)
            if (board != member) out.push_back({member, s});
    }
    return out;
}

std::vector<Sending> ownSendings(const LeagueLinks& links, const BoardState& own) {
    std::vector<Sending> out;
    for (int to : links.sendTo) out.push_back({to, own});
    return out;
}

}  // namespace tarm
