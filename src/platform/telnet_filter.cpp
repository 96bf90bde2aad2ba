/*
 * Separates telnet commands from typed bytes, one byte at a time, and prepares outgoing bytes for
 * the line. receive() runs a state machine whose state and partial subnegotiation live in members,
 * so a command cut off at the end of one call resumes in the next. Completed option commands go to
 * the four on... handlers, which compare them with the on/off tables and write a reply only when
 * something changes or is first refused. greeting() fills those tables beforehand, so it belongs
 * before the first receive().
 */
#include "platform/telnet_filter.h"

namespace tarm {
namespace {

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr uint8_t optEcho = 1, optSga = 3, optNaws = 31;
constexpr uint8_t CR = 13, LF = 10, NUL = 0;
// A subnegotiation longer than any the door reads is cut off, not collected.
constexpr std::size_t longestSub = 64;

void command(std::string& out, uint8_t verb, uint8_t option) {
    out += static_cast<char>(IAC);
    out += static_cast<char>(verb);
    out += static_cast<char>(option);
}

// Suppress-go-ahead is in both lists because each direction is negotiated separately; echo is only
// the door's to do, window size only the client's.
bool weOffer(uint8_t option) { return option == optEcho || option == optSga; }
bool weAccept(uint8_t option) { return option == optSga || option == optNaws; }

}  // namespace

std::string TelnetFilter::greeting() {
    std::string out;
    if (mode_ == Mode::quiet) return out;
    // Offered options count as on: the client's agreement needs no answer.
    command(out, WILL, optEcho);
    command(out, WILL, optSga);
    command(out, DO, optSga);
    us_[optEcho] = us_[optSga] = him_[optSga] = true;
    offeredUs_[optEcho] = offeredUs_[optSga] = offeredHim_[optSga] = true;
    // Must equal the number of offered flags set above, since answered() takes one off for each
    // flag it clears.
    unanswered_ = 3;
    return out;
}

std::string TelnetFilter::escape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        out += c;
        if (static_cast<uint8_t>(c) == IAC) out += c;
    }
    return out;
}

std::string TelnetFilter::encode(std::string_view bytes) const {
    if (mode_ == Mode::negotiate) return escape(bytes);
    std::string out(bytes);
    for (char& c : out)
        if (static_cast<uint8_t>(c) == IAC) c = ' ';
    return out;
}

void TelnetFilter::receive(std::string_view bytes, std::string& keys, std::string& replies) {
    // Quiet, the BBS answers its own client: whatever an answer would be is dropped.
    std::string unsent;
    // The handlers still run when quiet, so the option tables stay current; only their output is
    // discarded.
    std::string& answers = mode_ == Mode::quiet ? unsent : replies;
    for (char ch : bytes) {
        const auto b = static_cast<uint8_t>(ch);
        switch (state_) {
        case State::afterCr:
            // Leaving this state first lets another byte fall through as ordinary data: CR LF
            // yields one CR, while CR CR yields two.
            state_ = State::data;
            // CR NUL and CR LF are both the one CR already passed on.
            if (b == NUL || b == LF) break;
            [[fallthrough]];
        case State::data:
            if (b == IAC) state_ = State::iac;
            else {
                keys += ch;
                if (b == CR) state_ = State::afterCr;
            }
            break;
        case State::iac:
            state_ = State::data;
            if (b == IAC) keys += ch;
            else if (b == WILL) state_ = State::will;
            else if (b == WONT) state_ = State::wont;
            else if (b == DO) state_ = State::doOpt;
            else if (b == DONT) state_ = State::dontOpt;
            else if (b == SB) {
                sub_.clear();
                state_ = State::sub;
            }
            // Any other command (NOP, GA, AYT, BRK, ...) is dropped.
            break;
        case State::will: onWill(b, answers); state_ = State::data; break;
        case State::wont: onWont(b, answers); state_ = State::data; break;
        case State::doOpt: onDo(b, answers); state_ = State::data; break;
        case State::dontOpt: onDont(b, answers); state_ = State::data; break;
        case State::sub:
            if (b == IAC) state_ = State::subIac;
            else if (sub_.size() < longestSub) sub_ += ch;
            break;
        case State::subIac:
            if (b == SE) {
                endSubnegotiation();
                state_ = State::data;
            } else {
                // IAC IAC inside is one 0xFF; anything else is a broken frame, kept going.
                if (b == IAC && sub_.size() < longestSub) sub_ += ch;
                state_ = State::sub;
            }
            break;
        }
    }
}

// Clearing the flag makes a repeated answer count once, so the counter cannot drop below zero.
void TelnetFilter::answered(std::array<bool, 256>& offered, uint8_t option) {
    if (!offered[option]) return;
    offered[option] = false;
    --unanswered_;
}

void TelnetFilter::onWill(uint8_t option, std::string& replies) {
    // Comes before the early return: an option from the greeting is already on, yet its answer
    // must still be counted.
    answered(offeredHim_, option);
    if (him_[option]) return;
    if (weAccept(option)) {
        him_[option] = true;
        command(replies, DO, option);
    } else if (!refusedWill_[option]) {
        refusedWill_[option] = true;
        command(replies, DONT, option);
    }
}

void TelnetFilter::onWont(uint8_t option, std::string& replies) {
    answered(offeredHim_, option);
    // A WONT for an option already off gets no reply, which keeps the two ends from acknowledging
    // each other forever.
    if (!him_[option]) return;
    him_[option] = false;
    command(replies, DONT, option);
}

void TelnetFilter::onDo(uint8_t option, std::string& replies) {
    answered(offeredUs_, option);
    if (us_[option]) return;
    if (weOffer(option)) {
        us_[option] = true;
        command(replies, WILL, option);
    } else if (!refusedDo_[option]) {
        refusedDo_[option] = true;
        command(replies, WONT, option);
    }
}

void TelnetFilter::onDont(uint8_t option, std::string& replies) {
    answered(offeredUs_, option);
    if (!us_[option]) return;
    // Only the on flag is cleared, so a later DO for an option the door offers turns it on again
    // with a new WILL.
    us_[option] = false;
    command(replies, WONT, option);
}

void TelnetFilter::endSubnegotiation() {
    // Option byte, then columns and rows, high byte first: 31, 0, 80, 0, 25 gives 80 columns and
    // 25 rows. Any other length leaves the last size in place.
    if (sub_.size() == 5 && static_cast<uint8_t>(sub_[0]) == optNaws) {
        auto word = [&](std::size_t at) {
            return static_cast<uint8_t>(sub_[at]) * 256 + static_cast<uint8_t>(sub_[at + 1]);
        };
        columns_ = word(1);
        rows_ = word(3);
    }
}

}  // namespace tarm
