// The caller's line measuring a scripted terminal on the other end of a socket.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "e2e/scripted_terminal.h"
#include "platform/charset_probe.h"
#include "common/cp437_utf8.h"
#include "platform/posix/descriptor_line.h"

namespace tarm::posix {
namespace {

using test::ScriptedTerminal;

struct Pair {
    Pair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, fd); }
    ~Pair() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    int fd[2] = {-1, -1};
};

std::unique_ptr<DescriptorLine> lineOn(Pair& p, bool telnet) {
    LineEnds e;
    e.inFd = e.outFd = p.fd[0];
    e.ownsFds = true;
    e.telnet = telnet;
    p.fd[0] = -1;
    return std::make_unique<DescriptorLine>(e, -1, nullptr);
}

// Reads one burst of bytes, false at the end of the stream or after a long silence.
bool readSome(int fd, std::string& got, int waitMs = 5000) {
    struct pollfd p {fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<std::size_t>(n));
    return true;
}

void send(int fd, std::string_view bytes) { ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

// The line's keys up to and including `last`.
std::string keysUpTo(CallerChannel& line, char last) {
    std::string keys;
    for (int i = 0; i < 1000 && (keys.empty() || keys.back() != last); ++i) {
        if (line.charWaiting()) keys += line.readChar();
        else ::usleep(2000);
    }
    return keys;
}

struct Script {
    const char* name;
    bool utf8;              // how the terminal counts columns
    bool answers = true;    // false: it never answers
    bool hangsUp = false;   // it hangs up when the question comes
    std::string before = "";  // typed just before the answer
    bool splitAnswer = false;
    std::string after = "";   // typed just after it
    Charset found = Charset::cp437;
    std::string keys = "";  // what the game reads, before the closing "#"
};

// The terminal's side: waits for the question, then answers as scripted and types "#".
void playTerminal(int fd, const Script& s, std::string& received) {
    ScriptedTerminal term(s.utf8, false);
    std::string answer;
    while (answer.empty()) {
        std::size_t had = received.size();
        if (!readSome(fd, received)) return;
        answer = term.feed(std::string_view(received).substr(had));
    }
    if (s.hangsUp) {
        ::shutdown(fd, SHUT_RDWR);
        return;
    }
    send(fd, s.before);
    if (s.answers && s.splitAnswer) {
        for (char c : answer) {
            send(fd, std::string(1, c));
            ::usleep(20000);  // each part in a read of its own
        }
    } else if (s.answers) {
        send(fd, answer);
    }
    send(fd, s.after + "#");
}

class Detection : public testing::TestWithParam<Script> {};

TEST_P(Detection, EndsInTheRightSetWithEveryKey) {
    const Script& s = GetParam();
    Pair p;
    auto line = lineOn(p, false);
    std::string received;
    std::thread terminal([&] { playTerminal(p.fd[1], s, received); });
    // A hang-up must end the wait by itself: this one would outlast the test's time limit.
    line->settleCharset(std::nullopt, s.hangsUp ? 1000 : probeWait);
    terminal.join();
    EXPECT_EQ(line->charset(), s.found);
    EXPECT_EQ(received.substr(0, probeQuestion.size()), probeQuestion);
    if (s.hangsUp) {
        EXPECT_FALSE(line->carrier());
        return;
    }
    EXPECT_EQ(keysUpTo(*line, '#'), s.keys + "#");
    // Nothing of the probe is left on the caller's screen once the game draws.
    line->write("go");
    const std::string drawn = std::string(probeErase) + "go";
    while (received.size() < probeQuestion.size() + drawn.size() && readSome(p.fd[1], received)) {}
    EXPECT_EQ(received.substr(probeQuestion.size()), drawn);
}

const Script scripts[] = {
    {.name = "utf8_answer", .utf8 = true, .found = Charset::utf8},
    {.name = "cp437_answer", .utf8 = false},
    {.name = "no_answer", .utf8 = true, .answers = false, .before = "ab", .keys = "ab"},
    {.name = "answer_split", .utf8 = true, .splitAnswer = true, .found = Charset::utf8},
    {.name = "keys_before_and_after_utf8", .utf8 = true, .before = "1\xc3\xa9", .after = "\x1b[A2\xe2\x96\x88",
     .found = Charset::utf8, .keys = "1\x82" "2\xdb"},
    {.name = "keys_before_and_after_cp437", .utf8 = false, .before = "1\x82", .after = "\x1bOP2\xdb",
     .keys = "1\x82" "2\xdb"},
    {.name = "garbage_answer", .utf8 = true, .answers = false, .before = "\x1b[?62;c\x1b[1;77R"},
    {.name = "hang_up", .utf8 = true, .hangsUp = true},
};

INSTANTIATE_TEST_SUITE_P(Terminals, Detection, testing::ValuesIn(scripts),
                         [](const auto& p) { return std::string(p.param.name); });

// A BBS between the door and its caller converts the door's CP437 for a UTF-8 terminal:
// the door must go on sending CP437.
TEST(Detection, AConvertingBbsInBetweenGetsCp437) {
    Pair doorSide, callerSide;
    auto line = lineOn(doorSide, false);
    std::atomic<bool> stop{false};
    std::thread bbs([&] {
        const int door = doorSide.fd[1], caller = callerSide.fd[0];
        while (!stop) {
            struct pollfd fds[2] = {{door, POLLIN, 0}, {caller, POLLIN, 0}};
            if (::poll(fds, 2, 20) <= 0) continue;
            char buf[4096];
            if (fds[0].revents & POLLIN) {
                ssize_t n = ::read(door, buf, sizeof buf);
                if (n <= 0) return;
                send(caller, cp437TextUtf8(std::string_view(buf, static_cast<std::size_t>(n))));
            }
            if (fds[1].revents & POLLIN) {
                ssize_t n = ::read(caller, buf, sizeof buf);
                if (n <= 0) return;
                send(door, std::string_view(buf, static_cast<std::size_t>(n)));
            }
        }
    });
    std::string received;
    std::thread terminal([&] {
        ScriptedTerminal term(true, false);
        for (std::string answer; answer.empty();) {
            std::size_t had = received.size();
            if (!readSome(callerSide.fd[1], received)) return;
            answer = term.feed(std::string_view(received).substr(had));
            send(callerSide.fd[1], answer);
        }
    });
    line->settleCharset(std::nullopt);
    terminal.join();
    EXPECT_EQ(line->charset(), Charset::cp437);
    // The converted probe took two columns: the terminal answered column 3.
    line->write("\xdb\xcd");
    while (received.find("\u2588\u2550") == std::string::npos && readSome(callerSide.fd[1], received)) {}
    EXPECT_NE(received.find(std::string(probeErase) + "\u2588\u2550"), std::string::npos);
    stop = true;
    bbs.join();
}

TEST(Detection, OnTelnetTheProbeWaitsForTheClientsAnswers) {
    Pair p;
    auto line = lineOn(p, true);
    std::string received;
    std::size_t answeredAt = 0;
    std::thread client([&] {
        ScriptedTerminal term(true, true);
        // The greeting, then a pause in which the probe must not come yet.
        if (!readSome(p.fd[1], received)) return;
        std::string replies = term.feed(received);
        readSome(p.fd[1], received, 150);
        answeredAt = received.size();
        send(p.fd[1], replies);
        for (std::size_t seen = received.size(); term.reports() == 0;) {
            if (!readSome(p.fd[1], received)) return;
            send(p.fd[1], term.feed(std::string_view(received).substr(seen)));
            seen = received.size();
        }
    });
    line->settleCharset(std::nullopt);
    client.join();
    EXPECT_EQ(line->charset(), Charset::utf8);
    const std::size_t probeAt = received.find(probeQuestion);
    ASSERT_NE(probeAt, std::string::npos);
    EXPECT_GE(probeAt, answeredAt) << "the probe came before the client had answered the greeting";
}

// What goes on the line for the game's bytes: translated first, then telnet-escaped.
struct Written {
    const char* name;
    Charset charset;
    bool telnet;
    std::string game, line;
};

class LineBytes : public testing::TestWithParam<Written> {};

TEST_P(LineBytes, AsTheCallersTerminalReadsThem) {
    Pair p;
    auto line = lineOn(p, GetParam().telnet);
    line->settleCharset(GetParam().charset);
    std::string got;
    if (GetParam().telnet) readSome(p.fd[1], got);  // the greeting
    got.clear();
    line->write(GetParam().game);
    while (got.size() < GetParam().line.size() && readSome(p.fd[1], got)) {}
    EXPECT_EQ(got, GetParam().line);
}

const Written writes[] = {
    {"cp437_as_it_is", Charset::cp437, false, "\x1b[1;33m\xdb\xcd\xff\r\n", "\x1b[1;33m\xdb\xcd\xff\r\n"},
    {"cp437_telnet_doubles_ff", Charset::cp437, true, "a\xff" "b", "a\xff\xff" "b"},
    {"utf8_pictures", Charset::utf8, false, "\x1b[0m\xdb\xcd\xfe\r\n", "\x1b[0m\u2588\u2550\u25a0\r\n"},
    {"utf8_telnet_no_ff_left", Charset::utf8, true, "a\xff" "b\x07", "a\u00a0b\x07"},
};

INSTANTIATE_TEST_SUITE_P(Table, LineBytes, testing::ValuesIn(writes),
                         [](const auto& p) { return std::string(p.param.name); });

// Keys that are no characters, in each form terminals send, leave a typed line alone.
struct KeyForm {
    const char* name;
    std::string bytes;
    std::string keys = "";  // what the game reads before the speed
};

class KeyForms : public testing::TestWithParam<KeyForm> {};

TEST_P(KeyForms, NeverReachTheGame) {
    for (Charset c : {Charset::cp437, Charset::utf8}) {
        Pair p;
        auto line = lineOn(p, false);
        line->settleCharset(c);
        send(p.fd[1], GetParam().bytes + "65\r");
        EXPECT_EQ(keysUpTo(*line, '\r'), GetParam().keys + "65\r") << charsetName(c);
    }
}

const KeyForm keyForms[] = {
    {"vt100_cursor", "\x1b[A\x1b[B\x1b[C\x1b[D"},
    {"application_cursor", "\x1bOA\x1bOB\x1bOC\x1bOD"},
    {"home_end_each_form", "\x1b[1~\x1b[4~\x1b[H\x1b[F\x1bOH\x1bOF\x1b[7~\x1b[8~"},
    {"insert_page_keys", "\x1b[2~\x1b[5~\x1b[6~"},
    {"xterm_f1_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS"},
    {"vt220_f1_f12", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
    {"linux_console_f1_f5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
    {"modified_keys", "\x1b[1;5A\x1b[3;2~"},
    {"position_report", "\x1b[10;40R"},
    {"delete_erases", "7\x1b[3~", "7\b"},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyForms, testing::ValuesIn(keyForms),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KeyForms, ALoneEscIsAKeyOnceTheWaitIsOverAndTheWaitsKnowWhen) {
    Pair p;
    auto line = lineOn(p, false);
    line->settleCharset(Charset::utf8);
    EXPECT_EQ(line->sequenceWaitMs(), -1);
    send(p.fd[1], "\x1b");
    for (int i = 0; i < 1000 && line->sequenceWaitMs() < 0; ++i) {
        EXPECT_FALSE(line->charWaiting());
        ::usleep(1000);
    }
    const int wait = line->sequenceWaitMs();
    EXPECT_GE(wait, 0);
    EXPECT_LE(wait, 400);
    EXPECT_EQ(keysUpTo(*line, '\x1b'), "\x1b");
    EXPECT_EQ(line->sequenceWaitMs(), -1);
}

}  // namespace
}  // namespace tarm::posix
