#pragma once
// A scripted terminal's answers: it keeps the cursor's column as a UTF-8 or a CP437
// terminal would (one column a character, or one a byte) and answers each cursor
// position request (ESC [ 6 n) with ESC [ row ; column R. Over telnet it strips the
// commands and agrees to what the door offers, as a client would.
#include <cstdint>
#include <string>
#include <string_view>

namespace tarm::test {

class ScriptedTerminal {
public:
    ScriptedTerminal(bool utf8, bool telnet, bool answers = true) : utf8_(utf8), telnet_(telnet), answers_(answers) {}

    // Takes what the door sent; returns what the terminal sends back at once.
    std::string feed(std::string_view bytes) {
        std::string out;
        for (char c : bytes) take(static_cast<uint8_t>(c), out);
        return out;
    }
    int column() const { return column_; }
    int reports() const { return reports_; }
    // Every byte the door sent but the telnet commands.
    const std::string& text() const { return text_; }

private:
    enum class State { ground, escape, csi, iac, option };
    void take(uint8_t b, std::string& out) {
        switch (state_) {
        case State::iac:
            if (b == 0xFF) text_ += static_cast<char>(b);
            verb_ = b;
            state_ = b >= 251 && b != 0xFF ? State::option : State::ground;
            if (b == 0xFF) show(b);
            return;
        case State::option:
            // WILL x is agreed with DO x, DO x with WILL x.
            if (verb_ == 251 || verb_ == 253) out += {'\xff', static_cast<char>(verb_ == 251 ? 253 : 251), static_cast<char>(b)};
            state_ = State::ground;
            return;
        case State::escape:
            text_ += static_cast<char>(b);
            state_ = b == '[' ? State::csi : State::ground;
            params_.clear();
            return;
        case State::csi:
            text_ += static_cast<char>(b);
            if (b >= 0x40 && b <= 0x7E) {
                if (b == 'n' && params_ == "6" && answers_) {
                    out += "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "R";
                    ++reports_;
                }
                state_ = State::ground;
            } else {
                params_ += static_cast<char>(b);
            }
            return;
        case State::ground:
            if (telnet_ && b == 0xFF) {
                state_ = State::iac;
                return;
            }
            text_ += static_cast<char>(b);
            if (b == 0x1B) state_ = State::escape;
            else show(b);
            return;
        }
    }
    void show(uint8_t b) {
        if (b == '\r') column_ = 1;
        else if (b == '\n') ++row_;
        else if (b == '\b') column_ = column_ > 1 ? column_ - 1 : 1;
        else if (b >= 0x20 && !(utf8_ && b >= 0x80 && b <= 0xBF)) ++column_;
    }

    bool utf8_, telnet_, answers_;
    std::string text_;
    State state_ = State::ground;
    uint8_t verb_ = 0;
    std::string params_;
    int row_ = 1, column_ = 1, reports_ = 0;
};

}  // namespace tarm::test
