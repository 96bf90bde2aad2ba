#pragma once
// The real telnet client calling a door that something (socat, inetd, systemd, an
// emulator) starts for each connection to a loopback port.
#include <gtest/gtest.h>

#include <poll.h>

#include <memory>
#include <string>

#include "pty_session.h"

namespace tarm::test {

// The client, connected once the listener is up: a listener still getting ready
// refuses the first tries (the client ends at once), so the client is started again
// until the door greets it.
inline std::unique_ptr<PtySession> telnetCaller(int port, const std::filesystem::path& dir,
                                                const std::string& greeting, double seconds = 60) {
    const std::vector<std::string> args = {"127.0.0.1", std::to_string(port)};
    auto s = std::make_unique<PtySession>("/usr/bin/telnet", args, dir, 25, 80);
    for (int attempt = 0; attempt < 40 && !s->waitForText(greeting, seconds); ++attempt) {
        ::poll(nullptr, 0, 250);
        s = std::make_unique<PtySession>("/usr/bin/telnet", args, dir, 25, 80);
    }
    return s;
}

// A caller gives a name, reaches the title menu in colour, and quits there.
inline void callToTheTitleMenuAndQuit(PtySession& s) {
    s.send("ROAD HOG\r");
    ASSERT_TRUE(s.waitForText("(P)lay, (I)nstructions, (S)etups or (Q)uit?")) << s.screen().text();
    EXPECT_NE(s.transcript().find("\x1b["), std::string::npos) << "no colour";
    // The door speaks telnet and echoes; the client does not: typed once, shown once.
    EXPECT_EQ(s.transcript().find("RROO"), std::string::npos) << s.transcript();
    s.send("q");
    ASSERT_TRUE(s.waitForText("Press key to continue...")) << s.screen().text();
    s.send(" ");
    EXPECT_TRUE(s.waitForText("Connection closed by foreign host.", 20)) << s.screen().text();
}

}  // namespace tarm::test
