#include "platform/key_decoder.h"

#include <algorithm>
#include <array>

#include "common/cp437_utf8.h"

namespace tarm {
namespace {

using State = KeyDecoder::State;
using Act = KeyDecoder::Act;

struct Transition {
    uint8_t first, last;
    Act act;
    State next;
};

// Each state's transitions; the first range holding the byte wins.
constexpr Transition groundRules[] = {
    {0x1B, 0x1B, Act::begin, State::escape},
    {0xC2, 0xF4, Act::utf8Lead, State::utf8},
    {0x80, 0xFF, Act::drop, State::ground},  // not UTF-8
    {0x00, 0x7F, Act::emit, State::ground},
};
// A CP437 caller's upper half is the characters themselves, but for a well-formed
// UTF-8 character: a BBS that converts the door's output passes its UTF-8 caller's
// keys on as typed, and a CP437 terminal does not send such pairs.
constexpr Transition cp437GroundRules[] = {
    {0x1B, 0x1B, Act::begin, State::escape},
    {0xC2, 0xF4, Act::utf8Lead, State::utf8},
    {0x00, 0xFF, Act::emit, State::ground},
};
constexpr Transition escapeRules[] = {
    {0x1B, 0x1B, Act::loneEsc, State::escape},
    {'[', '[', Act::collect, State::csiEntry},
    {'O', 'O', Act::collect, State::ss3},
    {0x00, 0x1F, Act::loneEscReprocess, State::ground},
    {0x00, 0xFF, Act::drop, State::ground},  // Alt + key: nothing the game knows
};
// A caller's ESC and the next key typed soon after are two keys, as they always were.
constexpr Transition callerEscapeRules[] = {
    {0x1B, 0x1B, Act::loneEsc, State::escape},
    {'[', '[', Act::collect, State::csiEntry},
    {'O', 'O', Act::collect, State::ss3},
    {0x00, 0xFF, Act::loneEscReprocess, State::ground},
};
constexpr Transition csiEntryRules[] = {
    {'[', '[', Act::collect, State::linuxFn},
    {0x20, 0x3F, Act::collect, State::csiParam},
    {0x40, 0x7E, Act::finish, State::ground},
    {0x1B, 0x1B, Act::restart, State::escape},
    {0x00, 0xFF, Act::abandon, State::ground},
};
constexpr Transition csiParamRules[] = {
    {0x20, 0x3F, Act::collect, State::csiParam},
    {0x40, 0x7E, Act::finish, State::ground},
    {0x1B, 0x1B, Act::restart, State::escape},
    {0x00, 0xFF, Act::abandon, State::ground},
};
constexpr Transition csiIgnoreRules[] = {
    {0x20, 0x3F, Act::drop, State::csiIgnore},
    {0x40, 0x7E, Act::drop, State::ground},
    {0x1B, 0x1B, Act::restart, State::escape},
    {0x00, 0xFF, Act::abandon, State::ground},
};
constexpr Transition finalRules[] = {  // ESC O x and ESC [ [ x
    {0x40, 0x7E, Act::finish, State::ground},
    {0x1B, 0x1B, Act::restart, State::escape},
    {0x00, 0xFF, Act::abandon, State::ground},
};
constexpr Transition utf8Rules[] = {
    {0x80, 0xBF, Act::utf8More, State::utf8},
    {0x1B, 0x1B, Act::restart, State::escape},
    {0x00, 0xFF, Act::abandon, State::ground},
};
// On a CP437 line the bytes of what turned out no UTF-8 are the characters typed.
constexpr Transition cp437Utf8Rules[] = {
    {0x80, 0xBF, Act::utf8More, State::utf8},
    {0x00, 0xFF, Act::utf8AsTyped, State::ground},
};

struct Rules {
    const Transition* begin;
    std::size_t size;
};
template <std::size_t N>
constexpr Rules rules(const Transition (&t)[N]) { return {t, N}; }

// Indexed by State.
constexpr std::array<Rules, 8> stateRules = {rules(groundRules),   rules(escapeRules),
                                             rules(csiEntryRules), rules(csiParamRules),
                                             rules(csiIgnoreRules), rules(finalRules),
                                             rules(finalRules),    rules(utf8Rules)};

// What the sequences after ESC mean, as PC scan codes: xterm, the VT100/Linux console
// and rxvt spell F1 to F5 differently; every other sequence is dropped.
struct Meaning {
    std::string_view bytes;
    uint8_t scanCode;
};
constexpr Meaning meanings[] = {
    {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},
    {"[[A", 59},  {"[[B", 60},  {"[[C", 61},  {"[[D", 62},  {"[[E", 63},
    {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63},
    {"[17~", 64}, {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68},
    {"[23~", 133}, {"[24~", 134},
    {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},
    {"OA", 72},   {"OB", 80},   {"OC", 77},   {"OD", 75},
    {"[H", 71},   {"[F", 79},   {"OH", 71},   {"OF", 79},
    {"[1~", 71},  {"[4~", 79},  {"[7~", 71},  {"[8~", 79},
    {"[2~", 82},  {"[3~", 83},  {"[5~", 73},  {"[6~", 81},
};

constexpr std::size_t longestSequence = 16;

Rules rulesFor(State state, KeyDecoder::Source source) {
    using Source = KeyDecoder::Source;
    if (state == State::ground && source == Source::callerCp437) return rules(cp437GroundRules);
    if (state == State::utf8 && source == Source::callerCp437) return rules(cp437Utf8Rules);
    if (state == State::escape && source != Source::terminal) return rules(callerEscapeRules);
    return stateRules[static_cast<std::size_t>(state)];
}

// The smallest code point each length may carry, and the largest there is: anything
// else is an overlong or impossible form and stands for no character.
bool wellFormed(uint32_t cp, std::size_t length) {
    constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= least[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

void KeyDecoder::feedAt(std::string_view bytes, double now) {
    if (bytes.empty()) return;
    feed(bytes);
    lastByteAt_ = now;
}

void KeyDecoder::expire(double now) {
    if (pending() && now - lastByteAt_ >= sequenceWait - 0.001) timeout();
}

int KeyDecoder::waitMs(double now) const {
    if (!pending()) return -1;
    double left = sequenceWait - (now - lastByteAt_);
    return std::max(0, static_cast<int>(left * 1000 + 0.999));
}

void KeyDecoder::feed(std::string_view bytes) {
    for (char c : bytes) feed(static_cast<uint8_t>(c));
}

void KeyDecoder::feed(uint8_t byte) {
    Rules r = rulesFor(state_, source_);
    for (std::size_t i = 0; i < r.size; ++i) {
        const Transition& t = r.begin[i];
        if (byte >= t.first && byte <= t.last) {
            act(t.act, t.next, byte);
            return;
        }
    }
}

void KeyDecoder::act(Act a, State next, uint8_t byte) {
    switch (a) {
    case Act::emit: emitChar(byte); break;
    case Act::begin:
    case Act::restart: sequence_.clear(); break;
    case Act::collect:
        sequence_ += static_cast<char>(byte);
        if (sequence_.size() > longestSequence) next = State::csiIgnore;
        break;
    case Act::finish:
        sequence_ += static_cast<char>(byte);
        finishSequence();
        break;
    case Act::drop: break;
    case Act::loneEsc:
        keys_.emplace_back(1, '\x1b');
        sequence_.clear();
        break;
    case Act::loneEscReprocess:
        keys_.emplace_back(1, '\x1b');
        state_ = State::ground;
        feed(byte);
        return;
    case Act::abandon:
        state_ = State::ground;
        feed(byte);
        return;
    case Act::utf8AsTyped:
        emitHeldAsTyped();
        state_ = State::ground;
        feed(byte);
        return;
    case Act::utf8Lead:
        sequence_.assign(1, static_cast<char>(byte));
        utf8Need_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        break;
    case Act::utf8More:
        sequence_ += static_cast<char>(byte);
        if (--utf8Need_ == 0) {
            finishUtf8();
            next = State::ground;
        }
        break;
    }
    state_ = next;
}

void KeyDecoder::finishUtf8() {
    const std::size_t n = sequence_.size();
    uint32_t cp = static_cast<uint8_t>(sequence_[0]) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<uint8_t>(sequence_[i]) & 0x3F);
    if (!wellFormed(cp, n)) {
        if (source_ == Source::callerCp437) emitHeldAsTyped();
        sequence_.clear();
        return;
    }
    sequence_.clear();
    // Only the upper half: a typed glyph never becomes a control character.
    if (auto b = cp437ByteFor(cp); b && *b >= 128) keys_.emplace_back(1, static_cast<char>(*b));
}

void KeyDecoder::finishSequence() {
    for (const Meaning& m : meanings)
        if (m.bytes == sequence_) {
            keys_.push_back(std::string(1, '\0') + static_cast<char>(m.scanCode));
            break;
        }
    sequence_.clear();
}

void KeyDecoder::emitChar(uint8_t byte) {
    // Enter arrives as CR; a terminal that sends LF means the same key. DEL is backspace.
    // A caller's line keeps its bytes: the game's own input rules read them.
    if (source_ == Source::terminal) {
        if (byte == 10) byte = 13;
        if (byte == 127) byte = 8;
    }
    keys_.emplace_back(1, static_cast<char>(byte));
}

void KeyDecoder::emitHeldAsTyped() {
    for (char c : sequence_) keys_.emplace_back(1, c);
    sequence_.clear();
}

void KeyDecoder::timeout() {
    if (state_ == State::escape) keys_.emplace_back(1, '\x1b');
    if (state_ == State::utf8 && source_ == Source::callerCp437) emitHeldAsTyped();
    state_ = State::ground;
    sequence_.clear();
}

std::string KeyDecoder::takeKey() {
    if (keys_.empty()) return {};
    std::string k = std::move(keys_.front());
    keys_.pop_front();
    return k;
}

}  // namespace tarm
