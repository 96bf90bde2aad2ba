/*
 * Turns the caller's raw bytes into the characters the game reads. Normally they pass through the
 * key decoder into a queue; during measuring they pass through the position report into a hold,
 * which finishMeasuring decodes later.
 */
#include "platform/caller_input.h"

namespace tarm {
namespace {

constexpr uint8_t scanDelete = 83;

KeyDecoder::Source sourceOf(Charset c) {
    return c == Charset::utf8 ? KeyDecoder::Source::callerUtf8 : KeyDecoder::Source::callerCp437;
}

}  // namespace

CallerInput::CallerInput(Charset charset) : charset_(charset), decoder_(sourceOf(charset)) {}

void CallerInput::feed(std::string_view bytes, double now) {
    if (!measuring_) return decode(bytes, now);
    report_.feed(bytes, held_);
}

Charset CallerInput::finishMeasuring(double now) {
    if (!measuring_) return charset_;
    measuring_ = false;
    report_.release(held_);
    // The character set must be in place before the held bytes are decoded, or they would be read
    // in the wrong one.
    setCharset(report_.answer().value_or(Charset::cp437));
    std::string typed = std::move(held_);
    held_.clear();
    decode(typed, now);
    return charset_;
}

void CallerInput::setCharset(Charset charset) {
    charset_ = charset;
    decoder_.setSource(sourceOf(charset));
}

void CallerInput::expire(double now) {
    // Running out of time can complete a key, so the decoder is emptied again.
    decoder_.expire(now);
    takeKeys();
}

void CallerInput::decode(std::string_view bytes, double now) {
    decoder_.feedAt(bytes, now);
    takeKeys();
}

void CallerInput::takeKeys() {
    while (decoder_.hasKey()) {
        std::string key = decoder_.takeKey();
        if (key.size() == 1) bytes_.push_back(key[0]);
        else if (key.size() == 2 && static_cast<uint8_t>(key[1]) == scanDelete) bytes_.push_back('\b');
        // Every other key that is no character means nothing to the game.
    }
}

char CallerInput::take() {
    // A zero byte also stands for an empty queue; ask empty() first.
    if (bytes_.empty()) return '\0';
    char c = bytes_.front();
    bytes_.pop_front();
    return c;
}

}  // namespace tarm
