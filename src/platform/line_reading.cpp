/*
 * Moves a caller's raw bytes into key input and settles the caller's character set before play.
 * settleCharset waits through readUntil, whose reads are what can make its conditions come true.
 */
#include "platform/line_reading.h"

#include "platform/charset_probe.h"

namespace tarm {

void takeIn(RawLine& line, TelnetFilter* telnet, CallerInput& input, std::string_view got) {
    if (!telnet) {
        input.feed(got, line.lineSeconds());
        return;
    }
    std::string keys, replies;
    telnet->receive(got, keys, replies);
    input.feed(keys, line.lineSeconds());
    if (!replies.empty()) line.writeRaw(replies);
}

void readUntil(RawLine& line, const std::function<bool()>& done, double deadline) {
    for (;;) {
        // Reading comes before the tests, so input already there counts even when the deadline has
        // passed, and done() gets a last look after a drop.
        const bool more = line.readNow();
        if (done() || !more) return;
        double left = deadline - line.lineSeconds();
        if (left <= 0 || !line.waitInput(left)) return;
    }
}

SettledCharset settleCharset(RawLine& line, CallerInput& input, const TelnetFilter* telnet,
                             std::optional<Charset> given, double wait) {
    if (given) {
        input.setCharset(*given);
        return {*given, false, {}};
    }
    // Each wait has its own deadline, so with telnet the two together can last twice `wait`.
    if (telnet) readUntil(line, [telnet] { return telnet->greetingAnswered(); }, line.lineSeconds() + wait);
    input.startMeasuring();
    // Sent as it is: these bytes are the measurement, not CP437 text (and hold no byte
    // telnet would escape).
    line.writeRaw(probeQuestion);
    readUntil(line, [&input] { return input.measured(); }, line.lineSeconds() + wait);
    SettledCharset settled;
    // Asked before finishMeasuring ends the measurement.
    settled.answered = input.measured();
    settled.charset = input.finishMeasuring(line.lineSeconds());
    settled.probeLeft = std::string(probeErase);
    return settled;
}

}  // namespace tarm
