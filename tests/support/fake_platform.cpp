/*
 * Runs the game on virtual time, with keys and caller bytes taken from scripts, so that long waits
 * cost a test no real time. Both input scripts read the platform's one clock: an item gets its due
 * time when the script first looks at it, idle() moves the clock to the nearest due time or to the
 * end of the wait, and a read then finds the item due. Faults a test sets in the public fields
 * come out of the same calls as exceptions.
 */
#include "support/fake_platform.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "common/errors.h"

namespace tarm::test {

// `now` runs on past midnight, so it is wrapped here: 90000 gives 3600, one in the morning.
double FakeClock::secondsSinceMidnight() { return std::fmod(now, 86400.0); }

std::string FakeClock::timeText() {
    long t = static_cast<long>(std::floor(now));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", (t / 3600) % 24, (t / 60) % 60, t % 60);
    return buf;
}

void FakeClock::sleep(double seconds) {
    if (seconds > 0) {
        now += seconds;
        slept += seconds;
    }
}

void InputScript::push(std::string item, double delay) { items_.push_back(Item{std::move(item), delay}); }

double InputScript::secondsUntilDue() {
    if (items_.empty()) return -1;
    Item& head = items_.front();
    // A negative dueAt marks an item not looked at yet. Its delay counts from this first look, not
    // from push(): delay 5 first seen at 36000 is due at 36005, however often it is asked again.
    if (head.dueAt < 0) head.dueAt = clock_.now + head.delay;
    return std::max(0.0, head.dueAt - clock_.now);
}

bool InputScript::due() { return !items_.empty() && secondsUntilDue() <= 0; }

// The queue must not be empty; the readers here check due() first.
std::string InputScript::take() {
    std::string v = std::move(items_.front().value);
    items_.pop_front();
    return v;
}

std::string FakeConsole::readKey() {
    if (!keys.due()) return {};
    return keys.take();
}

bool FakeChannel::charWaiting() {
    // The fault comes before the look at the script, so waiting input is still there once the
    // count has run down.
    if (failReadCount > 0) {
        --failReadCount;
        throw GameError{static_cast<int16_t>(failReadsWith), "scripted line fault"};
    }
    return input.due();
}

char FakeChannel::readChar() {
    if (!input.due()) throw GameError{err::pastEndOfFile, "read with nothing waiting"};
    std::string s = input.take();
    // One item gives one byte and the rest of its text is dropped, so longer input needs an item
    // for each byte.
    return s.empty() ? '\0' : s[0];
}

void FakeChannel::write(std::string_view bytes) {
    // The hook runs first and so finds `sent` still without these bytes.
    if (onWrite) onWrite(bytes);
    sent.append(bytes);
    writeSizes.push_back(bytes.size());
}

namespace {

struct LineTextOf {
    std::string operator()(const LineRequest::NoLine&) const { return "none"; }
    std::string operator()(const LineRequest::StandardIo&) const { return "stdio"; }
    std::string operator()(const LineRequest::SerialDevice& s) const {
        return "serial " + s.path;
    }
    std::string operator()(const LineRequest::InheritedHandle& h) const {
        const char* what = h.expected == LineRequest::Handle::connectedSocket ? "connected socket"
                           : h.expected == LineRequest::Handle::terminal      ? "terminal"
                                                                               : "any";
        return "handle " + std::to_string(h.fd) + " (" + what + ")";
    }
    std::string operator()(const LineRequest::TcpConnection& t) const { return "tcp " + t.hostPort; }
};

}  // namespace

std::string lineText(const LineRequest& request) { return std::visit(LineTextOf{}, request.line); }

CallerChannel& FakePlatform::openChannel(const LineRequest& request) {
    lastRequest = request;
    if (refuseOpen) throw GameError{err::deviceUnavailable, "scripted refusal"};
    if (!refuseHandleAs.empty()) throw LineRefused{refuseHandleAs};
    channelOpen = true;
    return channel_;
}

void FakePlatform::idle(double maxSeconds) {
    ++idleCalls;
    // The comparison is >= so that a further wait after the signal ends the program again.
    if (endSignalAtIdleCall > 0 && idleCalls >= endSignalAtIdleCall) throw endBySignal;
    if (onIdle) onIdle();
    // With the channel closed its script is not even asked, as asking would start the first item's
    // delay.
    double waits[2] = {console_.keys.secondsUntilDue(), channelOpen ? channel_.input.secondsUntilDue() : -1};
    double step = maxSeconds;
    bool anything = false;
    for (double w : waits)
        if (w >= 0) {
            anything = true;
            step = std::min(step, w);
        }
    // A wait of more than an hour counts as one without a deadline.
    if (!anything && maxSeconds > 3600)
        throw std::runtime_error("test script ran out during a wait without a deadline");
    if (step < 0) step = 0;
    // Waits without a deadline pass the time in small slices, as the real one does; a
    // look without waiting (maxSeconds 0) passes none.
    if (step == 0 && !anything && maxSeconds > 0) step = 0.05;
    clock_.now += step;
    virtualSpent_ += step;
    if (virtualSpent_ > maxVirtualSeconds) throw std::runtime_error("runaway wait: virtual time limit passed");
}

// The zero byte needs the counted constructor, as a plain "\0" literal would make an empty string.
// F1 becomes the two bytes 0 and 59.
std::string extendedKey(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
std::string f1() { return extendedKey(59); }
std::string f5() { return extendedKey(63); }
std::string f9() { return extendedKey(67); }

}  // namespace tarm::test
