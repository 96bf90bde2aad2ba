#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarm {

// What a sysop's tool says to a node's screen socket. A connection opens with one hello
// byte: `attachHello` followed by the watcher's size, or `queryHello` for the node's
// status (answered with its text, then closed). After an attach the tool sends framed
// messages (keys, a new size) and the node sends the screen's bytes, unframed.
inline constexpr char attachHello = 'A';
inline constexpr char queryHello = 'Q';
// Bytes of an attach hello: the byte and the size.
inline constexpr std::size_t attachHelloSize = 5;
// A node that will not serve a connection says why before it closes: this byte, one
// line of text and a line feed, as the first thing it sends (a screen starts with ESC).
inline constexpr char refusalMark = '\x15';

// The line of a refusal (`bytes` starts with its mark), made safe to show.
std::string refusalText(std::string_view bytes);

struct AttachMessage {
    enum class Kind { keys, size };
    Kind kind = Kind::keys;
    std::string keys;
    int rows = 0, cols = 0;
};

std::string encodeAttachHello(int rows, int cols);
std::string encodeSize(int rows, int cols);
// Any number of key bytes, split into as many frames as they need.
std::string encodeKeys(std::string_view keys);
// The size carried by an attach hello (`hello` holds attachHelloSize bytes).
AttachMessage decodeAttachHello(std::string_view hello);

// Collects the tool's bytes as they arrive, however the stream splits them.
class AttachReader {
public:
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole message; nothing while one is still partly on its way. A frame of
    // an unknown kind cannot be read past: `broken` then says so.
    std::optional<AttachMessage> next();
    bool broken() const { return broken_; }

private:
    std::string buffer_;
    bool broken_ = false;
};

}  // namespace tarm
