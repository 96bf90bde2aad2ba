/*
 * Decides what a packet or a changed list of keys does to the kept league, and cuts the hub's
 * packets. Both taking functions check the packet's states first and write only afterwards, so a
 * refused packet leaves kept as it was. The hub takes nothing but the sender's own state; a member
 * takes the roster and the states, the roster first, since it settles which boards and keys count.
 * HubPackets turns the kept league into text once, and forMember then only picks from those texts.
 */
#include "league/merge.h"

#include <algorithm>

namespace tarm {

namespace {

std::string board(int b) { return "board " + std::to_string(b); }

}  // namespace

HubTaking hubTakes(KeptLeague& kept, const Packet& packet, const PublicKey& senderKey, const ReceiverClock& clock,
                   const SignatureCheck& check) {
    HubTaking out;
    const int from = packet.from;
    if (packet.boards) {
        out.refusal = "a roster in a packet from " + board(from) + ": only the hub sends one";
        return out;
    }
    const auto held = kept.states.find(from);
    const BoardState* fresh = nullptr;
    for (const BoardState& s : packet.states) {
        if (s.board != from) {
            out.refusal = "a state of " + board(s.board) + " in a packet from " + board(from) + ": a member sends only its own";
            return out;
        }
        // A number far ahead, once kept, would make the board's later states look older until its
        // clock caught up.
        if (s.number > clock.latest) {
            out.refusal = board(from) + "'s state " + std::to_string(s.number) + " is more than a day ahead of this board's clock";
            return out;
        }
        if (held != kept.states.end() && held->second.number >= s.number) {
            // With 7 held, an arriving 5 sets older, while a second 7 does not; neither is stored.
            out.older = held->second.number > s.number;
            continue;  // held already, or older: never checked again
        }
        if (!check.matches(stateContent(kept.league, s), s.signature, senderKey)) {
            out.refusal = board(from) + "'s state is not signed with " + board(from) + "'s key";
            return out;
        }
        fresh = &s;
    }
    // Set when the packet's knows is 0 or when no state of the sender was held before this packet;
    // a refusal returns before this is reached.
    out.wantsAll = packet.knows == 0 || held == kept.states.end();
    if (fresh) {
        kept.states[from] = *fresh;
        kept.roster[from].came = clock.now;
        out.taken = true;
    }
    return out;
}

MemberTaking memberTakes(KeptLeague& kept, const Packet& packet, int hub, const PublicKey& hubKey,
                         const ReceiverClock& clock, const SignatureCheck& check) {
    MemberTaking out;
    if (packet.from != hub || !packet.boards) {
        out.refusal = "no roster in a packet from " + board(packet.from) + ", which should be the hub";
        return out;
    }
    // A packet with an equal or lower number cannot replace the roster, but its states are still
    // looked at, each by its own number.
    const bool newer = packet.number > kept.rosterNumber;
    std::map<int, const RosterEntry*> given;
    for (const RosterEntry& e : packet.roster) given[e.board] = &e;
    // The key a state is checked with: the hub's own from LEAGUE.CFG; another board's
    // from the newest roster, this packet's when it is the newest.
    const auto keyOf = [&](int b) -> std::optional<PublicKey> {
        if (b == hub) return hubKey;
        const auto known = kept.roster.find(b);
        const auto inPacket = given.find(b);
        // In a newer packet the board has to be listed in boards, and its entry there goes before
        // the kept key. In an older one the kept key goes first, and the packet's entry serves
        // only where none is kept yet.
        if (newer) {
            if (!packet.boards->count(b)) return std::nullopt;
            if (inPacket != given.end()) return inPacket->second->key;
        } else if (known == kept.roster.end()) {
            return std::nullopt;
        } else if (known->second.entry.key == PublicKey{} && inPacket != given.end()) {
            return inPacket->second->key;
        }
        if (known == kept.roster.end() || known->second.entry.key == PublicKey{}) return std::nullopt;
        return known->second.entry.key;
    };
    std::vector<const BoardState*> fresh;
    for (const BoardState& s : packet.states) {
        if (s.board == kept.ownBoard) continue;  // this board's line is its own: the hub's copy changes nothing
        const auto key = keyOf(s.board);
        if (!key) {
            out.refusal = "a state of " + board(s.board) + ", which has no key in the hub's roster";
            return out;
        }
        if (s.number > clock.latest) {
            out.refusal = board(s.board) + "'s state " + std::to_string(s.number) + " is more than a day ahead of this board's clock";
            return out;
        }
        const auto held = kept.states.find(s.board);
        // Under a new key the old numbering no longer counts: with 9 held under the old key, a 3
        // signed with the new one goes on to the check, and it can be stored because the key
        // change below erases the 9. The count comes first so that the lookup does not add a place
        // to the roster before the packet is accepted.
        const bool rekeyed = newer && kept.roster.count(s.board) && kept.roster[s.board].entry.key != *key;
        if (held != kept.states.end() && held->second.number >= s.number && !rekeyed) continue;
        if (!check.matches(stateContent(kept.league, s), s.signature, *key)) {
            out.refusal = board(s.board) + "'s state is not signed with " + board(s.board) + "'s key";
            return out;
        }
        fresh.push_back(&s);
    }

    if (newer) {
        out.newerRoster = true;
        kept.rosterNumber = packet.number;
        // The packet's boards are the full list: a board missing from it loses its place and its
        // state together. The iterator moves on by erase's result, as the erased one is no longer
        // valid.
        for (auto it = kept.roster.begin(); it != kept.roster.end();) {
            if (packet.boards->count(it->first)) {
                ++it;
                continue;
            }
            out.dropped.push_back(it->first);
            kept.states.erase(it->first);
            it = kept.roster.erase(it);
        }
        // Each listed board gets a place even when this packet has no entry for it; its key then
        // waits for a later packet.
        for (int b : *packet.boards) kept.roster[b].entry.board = b;
        for (const RosterEntry& e : packet.roster) {
            KnownBoard& known = kept.roster[e.board];
            const PublicKey key = e.board == hub ? hubKey : e.key;
            // A state held under the old key goes with that key, and came falls back to 0 until a
            // new one is stored. This board's own state is spared, since it does not come from the
            // hub.
            if (known.entry.key != PublicKey{} && known.entry.key != key && e.board != kept.ownBoard) {
                out.keyChanges.push_back({e.board, known.entry.key, key});
                kept.states.erase(e.board);
                known.came = 0;
            }
            known.entry = e;
            known.entry.key = key;
        }
        // Needed when the packet has no entry for the hub: its key comes from the caller, not from
        // the roster.
        kept.roster[hub].entry.key = hubKey;
        // States of boards the roster never had (a file of the shared-secret doors).
        for (auto it = kept.states.begin(); it != kept.states.end();)
            it = it->first == kept.ownBoard || kept.roster.count(it->first) ? std::next(it) : kept.states.erase(it);
    } else {
        // An older packet may fill in a missing key, but it neither replaces one nor adds a board.
        for (const RosterEntry& e : packet.roster)
            if (const auto known = kept.roster.find(e.board); known != kept.roster.end() && known->second.entry.key == PublicKey{})
                known->second.entry.key = e.key;
    }
    for (const BoardState* s : fresh) {
        const auto held = kept.states.find(s->board);
        // Compared again because a state let through as rekeyed can still meet a held one here,
        // where the roster had no earlier key and so nothing was erased, and because a packet may
        // name a board twice.
        if (held != kept.states.end() && held->second.number >= s->number) continue;
        kept.states[s->board] = *s;
        kept.roster[s->board].came = clock.now;
        ++out.taken;
    }
    return out;
}

// Makes the roster hold exactly the given boards and returns those with a new or changed key, this
// board left out. Boards that were dropped show only in changed.
std::set<int> applyHubRoster(KeptLeague& kept, const std::map<int, PublicKey>& boards, bool& changed) {
    std::set<int> touched;
    changed = false;
    for (auto it = kept.roster.begin(); it != kept.roster.end();) {
        if (boards.count(it->first)) {
            ++it;
            continue;
        }
        kept.states.erase(it->first);
        it = kept.roster.erase(it);
        changed = true;
    }
    for (const auto& [b, key] : boards) {
        KnownBoard& known = kept.roster[b];
        if (known.entry.board == b && known.entry.key == key) continue;
        // A board that already had its place is here because its key changed, so the state checked
        // with the old key goes too.
        if (known.entry.board == b) kept.states.erase(b);
        known = KnownBoard{RosterEntry{b, key, 0, {}}, 0};
        if (b != kept.ownBoard) touched.insert(b);
        changed = true;
    }
    // States of boards the roster never had (a file of the shared-secret doors).
    for (auto it = kept.states.begin(); it != kept.states.end();)
        it = boards.count(it->first) ? std::next(it) : kept.states.erase(it);
    return touched;
}

HubPackets::HubPackets(const KeptLeague& kept) : kept_(kept) {
    std::set<int> boards;
    for (const auto& [b, known] : kept.roster) {
        boards.insert(b);
        // As the hub publishes it: the newest state it holds and that state's name.
        RosterEntry e = known.entry;
        const auto s = kept.states.find(b);
        // With no state held the board is published with newest 0 and no name, whatever the kept
        // entry says.
        e.newest = s == kept.states.end() ? 0 : s->second.number;
        e.name = s == kept.states.end() ? std::string() : s->second.boardName;
        rosterLines_[b] = rosterLine(e);
        if (s != kept.states.end()) stateTexts_[b] = stateText(s->second);
    }
    boards_ = boardRanges(boards);
}

// Fills one packet after another up to the budget and hands each to write. The packet holds
// pointers into this object's texts and is emptied for the next round, so write has to be done
// with it when it returns.
void HubPackets::forMember(const MemberSending& sending, std::size_t budget,
                           const std::function<void(PacketLines&)>& write) const {
    PacketLines p{kept_.league, kept_.ownBoard, 0, 0, &boards_, {}, {}};
    const auto start = [&] {
        p.roster.clear();
        p.states.clear();
        // The hub's own roster line opens each packet, and at throws if the hub is not in its own
        // roster.
        p.roster.push_back(&rosterLines_.at(kept_.ownBoard));
        if (sending.to != kept_.ownBoard && rosterLines_.count(sending.to)) p.roster.push_back(&rosterLines_.at(sending.to));
    };
    start();
    std::size_t size = 0;
    bool any = false;
    for (int b : sending.boards) {
        const auto line = rosterLines_.find(b);
        // The member's own state is not sent back to it, and a board no longer in the roster is
        // passed over.
        if (b == sending.to || line == rosterLines_.end()) continue;
        const auto text = stateTexts_.find(b);
        const std::size_t more = line->second.size() + (text == stateTexts_.end() ? 0 : text->second.size());
        // With a budget of 100 and boards of 60, 30 and 20 bytes, the first two go together (90)
        // and the third opens a new packet. A board larger than the budget still goes, alone,
        // because an empty packet is never written here. The opening roster lines are not counted.
        if (size > 0 && size + more > budget) {
            write(p);
            any = true;
            start();
            size = 0;
        }
        // The hub's line is in the packet from the start, so adding it again would double it.
        if (b != kept_.ownBoard) p.roster.push_back(&line->second);
        if (text != stateTexts_.end()) p.states.push_back(&text->second);
        size += more;
    }
    // Writes the last, part-filled packet; when there was nothing to send, always still asks for
    // one with the opening roster lines alone.
    if (size > 0 || (!any && sending.always)) write(p);
}

}  // namespace tarm
