/*
 * Encodes and decodes the messages between a sysop's tool and a node's screen socket. Sizes travel
 * as two 16-bit numbers, high byte first; keys travel behind a kind byte and a one-byte count.
 * AttachReader buffers the stream and hands out one message per call, so its caller feeds it and
 * then calls until nothing comes back.
 */
#include "platform/attach_protocol.h"

#include <algorithm>

#include "common/control_chars.h"

namespace tarm {
namespace {

constexpr char keysFrame = 'K';
constexpr char sizeFrame = 'S';
constexpr std::size_t mostKeysInFrame = 255;

void putNumber(std::string& out, int value) {
    // Clamped to what two bytes hold; 300 goes out as 1 and 44.
    auto v = static_cast<unsigned>(std::clamp(value, 0, 0xffff));
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xff);
}

int numberAt(std::string_view bytes, std::size_t at) {
    // The casts keep bytes from 128 up from turning negative where char is signed.
    return static_cast<int>((static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]));
}

}  // namespace

std::string refusalText(std::string_view bytes) {
    bytes.remove_prefix(1);
    return stripControls(bytes.substr(0, bytes.find('\n')));
}

std::string encodeAttachHello(int rows, int cols) {
    std::string out(1, attachHello);
    putNumber(out, rows);
    putNumber(out, cols);
    return out;
}

std::string encodeSize(int rows, int cols) {
    std::string out(1, sizeFrame);
    putNumber(out, rows);
    putNumber(out, cols);
    return out;
}

std::string encodeKeys(std::string_view keys) {
    std::string out;
    while (!keys.empty()) {
        // The count must fit one byte, so 600 keys go as frames of 255, 255 and 90.
        std::size_t n = std::min(keys.size(), mostKeysInFrame);
        out += keysFrame;
        out += static_cast<char>(n);
        out.append(keys.substr(0, n));
        keys.remove_prefix(n);
    }
    return out;
}

AttachMessage decodeAttachHello(std::string_view hello) {
    AttachMessage m;
    m.kind = AttachMessage::Kind::size;
    m.rows = numberAt(hello, 1);
    m.cols = numberAt(hello, 3);
    return m;
}

std::optional<AttachMessage> AttachReader::next() {
    if (broken_ || buffer_.empty()) return std::nullopt;
    AttachMessage m;
    std::size_t used = 0;
    if (buffer_[0] == keysFrame) {
        if (buffer_.size() < 2) return std::nullopt;
        auto n = static_cast<unsigned char>(buffer_[1]);
        // An unfinished frame stays in the buffer untouched until more bytes are fed.
        if (buffer_.size() < 2u + n) return std::nullopt;
        m.keys = buffer_.substr(2, n);
        used = 2u + n;
    } else if (buffer_[0] == sizeFrame) {
        if (buffer_.size() < 5) return std::nullopt;
        m.kind = AttachMessage::Kind::size;
        m.rows = numberAt(buffer_, 1);
        m.cols = numberAt(buffer_, 3);
        used = 5;
    } else {
        // Without a known kind the frame's length is unknown, so reading stops for good.
        broken_ = true;
        return std::nullopt;
    }
    buffer_.erase(0, used);
    return m;
}

}  // namespace tarm
