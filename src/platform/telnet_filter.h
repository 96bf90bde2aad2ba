#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarm {

// The door's side of a telnet session, as a byte filter with no system calls: line
// bytes in, the caller's keys and the answers owed to the client out.
//
// The door echoes and suppresses go-ahead; it refuses every other option, answering a
// request at most once, so two ends that disagree cannot loop. It takes the window size
// if the client offers it.
//
// Quiet, for a socket on which the BBS does the telnet itself: commands that arrive are
// taken out all the same, but nothing is offered or answered, and a 0xFF byte of the
// game's goes out as a blank (doubled, the BBS would pass two on; alone, it would start
// a command).
class TelnetFilter {
public:
    enum class Mode : uint8_t { negotiate, quiet };
    explicit TelnetFilter(Mode mode = Mode::negotiate) : mode_(mode) {}

    // What the door says first: WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO SUPPRESS-GO-AHEAD;
    // nothing when quiet.
    std::string greeting();
    // Appends the caller's bytes to `keys` and the negotiation replies to `replies`.
    // A command may be split across calls.
    void receive(std::string_view bytes, std::string& keys, std::string& replies);
    // The game's bytes as they go on the line: every 0xFF doubled.
    static std::string escape(std::string_view bytes);
    // The game's bytes for this filter's line: escaped, or with 0xFF as a blank when quiet.
    std::string encode(std::string_view bytes) const;

    // The client has answered each option the greeting offered: from here on it has
    // set up its side (a client in line mode would hold the caller's bytes back).
    bool greetingAnswered() const { return unanswered_ == 0; }

    // The window size the client reported, 0 before it did.
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    enum class State : uint8_t { data, afterCr, iac, will, wont, doOpt, dontOpt, sub, subIac };

private:
    void onWill(uint8_t option, std::string& replies);
    void onWont(uint8_t option, std::string& replies);
    void onDo(uint8_t option, std::string& replies);
    void onDont(uint8_t option, std::string& replies);
    void endSubnegotiation();
    void answered(std::array<bool, 256>& offered, uint8_t option);

    Mode mode_;
    State state_ = State::data;
    // Which options are on, for the door (us) and the client (him), and which of the
    // client's requests the door has already refused.
    std::array<bool, 256> us_{}, him_{}, refusedDo_{}, refusedWill_{};
    // The greeting's offers the client has not answered yet.
    std::array<bool, 256> offeredUs_{}, offeredHim_{};
    int unanswered_ = 0;
    std::string sub_;
    int columns_ = 0, rows_ = 0;
};

}  // namespace tarm
