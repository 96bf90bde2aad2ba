/*
 * Runs startUp from a command line to its end and checks what it left behind: the name, minutes,
 * port and colour in the Game, the screens offered, the log and the exit status. The StartUp
 * helper prepares the door folder, and each test queues keys or caller bytes before run(), since
 * nobody can answer a prompt once it is going. The configuration is looked for first, then the
 * switches are read, then the port is opened and the name asked, so an early refusal must leave no
 * trace of the later steps. A few tests call readLocalLine, openCallerLine or checkMinutes
 * directly to look at one step alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/case_name.h"
#include "door/command_line.h"
#include "door/connections.h"
#include "door/start_up.h"
#include "door/player_name.h"
#include "door/serial_port.h"
#include "common/places.h"
#include "terminal/leave_game.h"
#include "support/harness.h"

namespace tarm::test {
namespace {

// A game that reaches the title menu quits there ("Q" waits out the name prompt of
// the start path first), so every run below ends through leaveGame.
struct StartUp {
    // An empty TARMADE.CFG is enough for /LOCAL and /GEN. Tests pass false to leave it out and see
    // the refusal, or to put a node's own file in its place. The exit screens are written in both
    // cases, so "So long" can be looked for after a refusal too.
    explicit StartUp(std::string commandLine, bool withConfig = true) : h(std::move(commandLine)) {
        if (withConfig) h.writeFile("TARMADE.CFG", "");
        h.writeFile("EXITTRUK.ASC", "So long\r\n");
        h.writeFile("EXITTRUK.SCR", "So long\r\n");
    }
    // Belongs after the keys that answer the name prompt, as the local tests below have it. For a
    // game on a line the quit has to come through callerBytes instead.
    void quitAtTitle() { h.key("Q", 1); }
    int run() {
        return h.run([](Game& g) { startUp(g); });
    }
    // The scoreboard load pads the name to its 20 characters.
    std::string name() {
        std::string n = h.g().door.playerName;
        while (!n.empty() && n.back() == ' ') n.pop_back();
        return n;
    }
    Harness h;
};

TEST(StartUp, LocalPlayWithEmptyNameAndEmptyConfiguration) {
    StartUp s("/LOCAL");
    // A bare Enter is an empty name, which the game replaces with "Local Keybd".
    s.h.keys("\r");
    s.quitAtTitle();
    EXPECT_EQ(s.run(), 0);
    Game& g = s.h.g();
    EXPECT_EQ(s.name(), "Local Keybd");
    EXPECT_EQ(g.door.minutesLeft, 29);  // 30, less the minute kept in reserve
    EXPECT_EQ(g.term.remoteMode, 0);
    EXPECT_EQ(g.door.sysopName, "Local");
    EXPECT_EQ(g.door.bbsName, "Local");
    // This word is also what tells openCallerLine to open no line.
    EXPECT_EQ(g.door.baudText, "Local");
    EXPECT_EQ(g.term.colourMode, 0);
    EXPECT_FALSE(s.h.platform.channelOpen);
    EXPECT_TRUE(s.h.callerText().empty());
    // The sysop at the terminal can be watched from elsewhere too.
    EXPECT_EQ(s.h.platform.offeredScreens, std::vector<std::string>{"TARMADE-4711.SOK"});
}

TEST(StartUp, LocalNameIsEditedAndRecased) {
    StartUp s("/local/c");
    // The backspace takes away the X, so this part gives "JOHN".
    s.h.keys("JOX\bHN");
    s.h.key(f1());  // a function key means nothing at this prompt
    // The escape character is dropped and the rest is kept, which makes the whole line "JOHN
    // SMITH" before it is recased.
    s.h.keys("\x1b SMITH\r");
    s.quitAtTitle();
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.name(), "John Smith");
    EXPECT_EQ(s.h.g().term.colourMode, -1);  // LOCAL/C
}

TEST(LocalLine, EchoesAndErasesOnTheLocalScreenOnly) {
    Harness h;
    // A caller is connected so that an echo sent down the line would show up in callerText;
    // without one, the check that it is empty would prove nothing.
    h.connectCaller();
    // Three backspaces empty "ABX". The C is then typed and erased, the next backspace finds
    // nothing left and does no harm, and D is all that remains.
    h.keys("ABX\b\b\bC\b\bD\r");
    std::string typed;
    EXPECT_EQ(h.run([&](Game& g) { typed = readLocalLine(g, 20); }), -2);
    EXPECT_EQ(typed, "D");
    EXPECT_EQ(h.screenRow(1), "D");
    EXPECT_TRUE(h.callerText().empty());
}

TEST(StartUp, LocalNameIsCappedAtTwentyCharacters) {
    StartUp s("/LOCAL");
    s.h.keys(std::string(30, 'A') + "\r");
    s.quitAtTitle();
    EXPECT_EQ(s.run(), 0);
    // The last ten letters are ignored and do not push out the first ones. The name fills all 20
    // places, so there is no padding to strip and name() is not needed.
    EXPECT_EQ(s.h.g().door.playerName, std::string(20, 'A'));
}

TEST(StartUp, LocalPromptWaitsWithoutSpinning) {
    StartUp s("/LOCAL");
    s.h.keys("BOB\r", 600);  // ten minutes before anyone types
    s.quitAtTitle();
    EXPECT_EQ(s.run(), 0);
    // A name of one word keeps its capitals here, while "JOHN SMITH" became "John Smith" above.
    EXPECT_EQ(s.name(), "BOB");
    // Ten minutes of waiting must cost fewer than 100 idle calls, so the prompt has to sleep for
    // long stretches and not poll the keyboard.
    EXPECT_LT(s.h.platform.idleCalls, 100);
}

struct NodeCase {
    const char* commandLine;
    // 0 means the command line named no node; the plain TARMADE names are then used.
    int16_t node;
    const char* configName;
    const char* logName;
};

class NodeNames : public testing::TestWithParam<NodeCase> {};

// A missing configuration file ends the start-up before the switches are read.
TEST_P(NodeNames, ConfigurationAndLogNamesCarryTheNode) {
    const NodeCase& c = GetParam();
    StartUp s(c.commandLine, false);
    EXPECT_EQ(s.run(), exitSetUpRefused);
    Game& g = s.h.g();
    EXPECT_EQ(g.door.nodeNumber, c.node);
    // The flag is -1 for true, like the other yes-or-no settings of the door.
    EXPECT_EQ(g.door.multiNode, c.node ? -1 : 0);
    EXPECT_EQ(g.door.configName, c.configName);
    EXPECT_EQ(g.door.errorLogName, c.logName);
    EXPECT_TRUE(s.h.callerText().empty());
    EXPECT_FALSE(s.h.platform.channelOpen);
}

// The number may follow NODE directly or after a space, in either case, and text after it is
// ignored. Without a number the word counts for nothing. The node takes the place of the last
// letter of TARMADE, so node 12 gives TARMAD12.
INSTANTIATE_TEST_SUITE_P(Table, NodeNames,
                         testing::Values(NodeCase{"/GEN COM1 5 NODE 12", 12, "TARMAD12.CFG", "TARMAD12.ERR"},
                                         NodeCase{"/LOCAL NODE12", 12, "TARMAD12.CFG", "TARMAD12.ERR"},
                                         NodeCase{"/LOCAL NODE 3 more", 3, "TARMAD3.CFG", "TARMAD3.ERR"},
                                         NodeCase{"/pcb node 2", 2, "TARMAD2.CFG", "TARMAD2.ERR"},
                                         NodeCase{"/LOCAL NODE", 0, "TARMADE.CFG", "TARMADE.ERR"},
                                         NodeCase{"/LOCAL NODE X", 0, "TARMADE.CFG", "TARMADE.ERR"},
                                         NodeCase{"/LOCAL", 0, "TARMADE.CFG", "TARMADE.ERR"}),
                         [](const auto& tested) { return caseName(tested.index, tested.param.commandLine); });

// A broken set-up ends with its own status, so a BBS can tell it from a game.
TEST(StartUp, MissingConfigurationShowsWhyAndTheExitScreenAndIsARefusal) {
    StartUp s("/LOCAL", false);
    s.h.key(" ", 4);
    EXPECT_EQ(s.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(s.h.screenText(), "So long"));
    EXPECT_TRUE(contains(s.h.screenText(), "Please wait, returning to DOS"));
}

// Calls openCallerLine directly, because /GEN has its speeds from a digit and could not produce
// 250.
TEST(StartUp, InvalidBaudRateIsARefusal) {
    StartUp s("/GEN COM1 5");
    // The device mapping makes this a serial line. On standard input and output the same 250 would
    // be accepted.
    s.h.platform.env = {"TARMADE_COM1=/dev/ttyS0"};
    EXPECT_EQ(s.h.run([](Game& g) {
        g.term.remoteMode = 1;
        g.door.baudText = "250";
        openCallerLine(g);
    }),
              exitSetUpRefused);
    EXPECT_TRUE(contains(s.h.screenText(), "250 = INVALID BAUD RATE"));
}

// TARMADE.CFG is absent here, so a normal end shows that the node's own file is sufficient.
TEST(StartUp, ConfigurationOfTheNodeIsTheOneLookedFor) {
    StartUp s("/LOCAL NODE 4", false);
    s.h.writeFile("TARMAD4.CFG", "");
    s.h.keys("\r");
    s.quitAtTitle();
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.name(), "Local Keybd");
}

struct SwitchCase {
    const char* commandLine;
    const char* shown;
    int status;
};

class SwitchOrder : public testing::TestWithParam<SwitchCase> {};

// The order of the switches on the command line does not matter: "/PCB /LOCAL" plays locally
// although /PCB stands first, and "/QBBS /GEN COM1 5" goes for the drop file and never gets to the
// port.
TEST_P(SwitchOrder, FirstSwitchOfTheTableWins) {
    StartUp s(GetParam().commandLine);
    // Queued for the refusals as well, which end before anything reads them.
    s.h.keys("\r");
    s.quitAtTitle();
    EXPECT_EQ(s.run(), GetParam().status);
    EXPECT_TRUE(contains(s.h.screenText(), GetParam().shown)) << s.h.screenText();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitchOrder,
    testing::Values(SwitchCase{"/PCB /LOCAL", "Please wait, returning to Local", exitGameOver},
                    // A drop-file switch reads the configuration, whose empty line 4 names no file.
                    SwitchCase{"/WC3", " = bad path/filename!", exitSetUpRefused},
                    SwitchCase{"/WC", " = bad path/filename!", exitSetUpRefused},
                    SwitchCase{"/QBBS /GEN COM1 5", " = bad path/filename!", exitSetUpRefused},
                    SwitchCase{"/spit", " = bad path/filename!", exitSetUpRefused},
                    SwitchCase{"/door32 /GEN COM1 5", " = bad path/filename!", exitSetUpRefused},
                    SwitchCase{"/BBS", "Bad command line, check game doc's!", exitSetUpRefused},
                    SwitchCase{"", "Bad command line, check game doc's!", exitSetUpRefused}),
    [](const auto& tested) { return caseName(tested.index, tested.param.commandLine); });

// The port is opened after the drop file has been read, so a missing drop file must leave the
// channel closed.
TEST(StartUp, DropFileSwitchWithoutDropFileEndsBeforeAnyPort) {
    StartUp s("/WC3");
    EXPECT_EQ(s.run(), exitSetUpRefused);
    EXPECT_FALSE(s.h.platform.channelOpen);
}

struct GenCase {
    const char* commandLine;
    const char* port;
    int16_t remoteMode;
    const char* baud;
    int16_t colour;
};

class GenericPort : public testing::TestWithParam<GenCase> {};

// Name and quit both come from the caller here, as the game listens to the line. No local key is
// queued.
TEST_P(GenericPort, PortSpeedAndColourComeFromFixedPositions) {
    const GenCase& c = GetParam();
    StartUp s(c.commandLine);
    s.h.callerBytes("JOHN SMITH\r", 1);
    s.h.callerBytes("Q", 1);
    EXPECT_EQ(s.run(), 0);
    Game& g = s.h.g();
    EXPECT_EQ(g.door.comPortName, c.port);
    EXPECT_EQ(g.term.remoteMode, c.remoteMode);
    EXPECT_EQ(g.door.baudText, c.baud);
    EXPECT_EQ(g.term.colourMode, c.colour);
    EXPECT_EQ(s.h.platform.lastRequest.portName, c.port);
    EXPECT_EQ(s.h.platform.lastRequest.baudText, c.baud);
    EXPECT_EQ(s.h.platform.lastRequest.options, ",N,8,1,RS,CS,DS,CD");
    EXPECT_EQ(g.door.portConfigText, std::string(c.port) + c.baud);
    EXPECT_EQ(s.name(), "John Smith");
    // One minute is held back as in local play, from 45 here.
    EXPECT_EQ(g.door.minutesLeft, 44);
    // The echo shows the capitals as typed; recasing changes the stored name alone.
    EXPECT_TRUE(contains(s.h.callerText(), "\r\nEnter name for game: JOHN SMITH"));
    // Leaving the game has to close the line it opened.
    EXPECT_TRUE(s.h.platform.fakeChannel().closed);
    // Offered with the line, so the sysop can watch the name question too.
    EXPECT_EQ(s.h.platform.offeredScreens, std::vector<std::string>{"TARMADE-4711.SOK"});
}

// A node's game is watched by its node's name.
TEST(StartUp, NodeGameOffersItsScreenByItsNode) {
    StartUp s("/GEN COM1 5 NODE 7");
    s.h.writeFile("TARMAD7.CFG", "");
    s.h.callerBytes("JOHN SMITH\r", 1);
    s.h.callerBytes("Q", 1);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.h.platform.offeredScreens, std::vector<std::string>{"TARMAD7.SOK"});
}

// A game its BBS never ended still holds the node's name: the new game says so in the
// error log and is watched by a name of its own.
TEST(StartUp, NodeNameHeldByALiveGameGivesANameOfItsOwn) {
    StartUp s("/GEN COM1 5 NODE 7");
    s.h.writeFile("TARMAD7.CFG", "");
    // The fake platform turns down an offer under this name, as if another game had it.
    s.h.platform.heldScreens = {"TARMAD7.SOK"};
    s.h.callerBytes("JOHN SMITH\r", 1);
    s.h.callerBytes("Q", 1);
    EXPECT_EQ(s.run(), 0);
    // The refused offer is recorded too, which gives the order of the attempts. The extra
    // parentheses are needed because the macro would split its arguments at the comma between the
    // braces.
    EXPECT_EQ(s.h.platform.offeredScreens, (std::vector<std::string>{"TARMAD7.SOK", "TARMAD7-4711.SOK"}));
    const std::string log = s.h.readFile("TARMAD7.ERR");
    EXPECT_TRUE(contains(log, "TARMAD7.SOK is held by another game still playing on node 7")) << log;
    EXPECT_TRUE(contains(log, "this game's screen is TARMAD7-4711.SOK, node 7-4711 in --nodes")) << log;
}

// The digit after the port picks the speed: 2 is 1200, 5 is 9600 and 9 is 115200, while a missing
// digit or a letter gives 300. COM2 is recognised, and COM3 and COM4 fall back to COM1. ANSI at
// the end sets the colour to -1.
INSTANTIATE_TEST_SUITE_P(Table, GenericPort,
                         testing::Values(GenCase{"/GEN COM2 5", "COM2:", 2, "9600", 0},
                                         GenCase{"/GEN COM3 5 ANSI", "COM1:", 1, "9600", -1},
                                         GenCase{"/GEN COM1", "COM1:", 1, "300", 0},
                                         GenCase{"/GEN COM1 X", "COM1:", 1, "300", 0},
                                         GenCase{"/gen com2 9 ansi", "COM2:", 2, "115200", -1},
                                         GenCase{"/GEN COM4 2", "COM1:", 1, "1200", 0}),
                         [](const auto& tested) { return caseName(tested.index, tested.param.commandLine); });

// HORN OFF silences the bells of /GEN and /LOCAL as of every drop-file start-up, even
// where line 4 says N/A (these start-ups read no drop file).
TEST(StartUp, TheStartUpsWithoutDropFileReadHornOff) {
    for (const char* commandLine : {"/GEN COM2 5", "/LOCAL"}) {
        for (const char* dropLine : {"N/A", "DOOR.SYS"}) {
            StartUp s(commandLine);
            s.h.writeFile("TARMADE.CFG", std::string("BBS\r\nSam\r\nSysop\r\n") + dropLine +
                                             "\r\nN/A\r\nN/A\r\n\r\n\r\n\r\n\r\n\r\nhorn off\r\n");
            // Both sides are given a name and a quit, since /GEN listens to the caller and /LOCAL
            // to the keyboard.
            s.h.callerBytes("JOHN SMITH\r", 1);
            s.h.callerBytes("Q", 1);
            s.h.keys("\r");
            s.quitAtTitle();
            EXPECT_EQ(s.run(), 0) << commandLine;
            EXPECT_EQ(s.h.g().door.bell, "") << commandLine << dropLine;
            EXPECT_NE(s.h.g().door.bbsName, "BBS") << "the rest of the file is not " << commandLine << "'s";
        }
    }
}

// Digit 1 is refused outright, where a missing digit or a letter would fall back to 300.
TEST(StartUp, GenericPortRefusesSpeedDigitOne) {
    StartUp s("/GEN COM1 1");
    EXPECT_EQ(s.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(s.h.screenText(), "Bad command line, check game doc's!"));
    EXPECT_FALSE(s.h.platform.channelOpen);
}

TEST(StartUp, NameFromTheCallerLosesItsControlCharacters) {
    StartUp s("/GEN COM2 5 ANSI");
    // The escape and the bell are removed, but "[2J" is printable and stays. "BO[2JB SMITH" is
    // then recased to "Bo[2jb Smith".
    s.h.callerBytes("BO\x1b[2JB\a SMITH\r", 1);
    s.h.callerBytes("Q", 1);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.name(), "Bo[2jb Smith");
}

TEST(StartUp, PortThatCannotOpenIsTrappedWithThePortHint) {
    StartUp s("/GEN COM2 3");
    s.h.platform.refuseOpen = true;
    // A failed open is a trapped error with status 1, not the set-up refusal. Digit 3 is 2400, the
    // speed in the message.
    EXPECT_EQ(s.run(), 1);
    EXPECT_TRUE(contains(s.h.screenText(), "in line 6655  (COM2:2400) port cfg")) << s.h.screenText();
    // The line, then the hint and the system's reason.
    EXPECT_TRUE(contains(s.h.readFile("TARMADE.ERR"), "Error# 68 in line 6655  (COM2:2400) port cfg: "));
}

struct MinutesCase {
    // The minutes the BBS gave, before checkMinutes takes its one off.
    int16_t granted;
    bool turnedAway;
};

class TimeCheck : public testing::TestWithParam<MinutesCase> {};

TEST_P(TimeCheck, CallerNeedsNineMinutes) {
    Harness h;
    h.writeFile("EXITTRUK.ASC", "So long\r\n");
    h.connectCaller();
    h.g().door.minutesLeft = GetParam().granted;
    int status = h.run([](Game& g) { checkMinutes(g); });
    // The subtraction is done in int, so -32768 gives -32769 and max brings it back to -32768. The
    // game must stop at that value as well; wrapping round would turn no time into 32767 minutes.
    EXPECT_EQ(h.g().door.minutesLeft, std::max(GetParam().granted - 1, -32768));
    // Being short of time ends with 0, because nothing is wrong with the sysop's set-up. A caller
    // who may play gives -2, as checkMinutes simply returns.
    EXPECT_EQ(status, GetParam().turnedAway ? 0 : -2);
    EXPECT_EQ(contains(h.callerText(), " \r\nSorry... not enough time to Play!\r\n"), GetParam().turnedAway);
}

// 8 and 9 are the two sides of the limit; after the reserved minute they leave 7 and 8.
INSTANTIATE_TEST_SUITE_P(Table, TimeCheck,
                         testing::Values(MinutesCase{8, true}, MinutesCase{9, false}, MinutesCase{0, true},
                                         MinutesCase{-32768, true}, MinutesCase{32767, false}),
                         [](const auto& tested) { return caseName(tested.index, tested.param.granted, "minutes"); });

// Whatever the BBS passes, the start-up ends in order: nothing past the end of the
// command line is read, and nothing reaches the error trap.
TEST(StartUp, AnyCommandLineEndsInOrder) {
    // Starts at 1 because a zero byte would end a command line held as a C string.
    std::string allBytes;
    for (int b = 1; b < 256; ++b) allBytes += static_cast<char>(b);
    // The short lines stop where a port, a speed or a node number would be read next. The last one
    // puts its switch behind 10000 letters and ends in NODE without a number.
    const std::string lines[] = {"/GEN",        "/GEN ",         "/GEN COM2",     "X/GEN COM2 5", "NODE",
                                 "/LOCAL NODE", "NODE9 /LOCAL",  allBytes,        allBytes + "/GEN",
                                 std::string(10000, 'N') + "/GEN COM1 9 NODE"};
    for (const std::string& commandLine : lines) {
        StartUp s(commandLine);
        // An empty name and a quit, from whichever side the start path listens to.
        s.h.keys("\r");
        s.quitAtTitle();
        s.h.callerBytes("\r", 1);
        s.h.callerBytes("Q", 1);
        const int status = s.run();
        // Which of the two ends a line reaches is left open; a status of 1 would mean that an
        // error was trapped. The message is cut to 40 characters because one of the lines is over
        // 10000 long.
        EXPECT_TRUE(status == exitGameOver || status == exitSetUpRefused) << commandLine.substr(0, 40);
        // A refusal is logged as one dated line; nothing was trapped.
        EXPECT_FALSE(contains(s.h.readFile("TARMADE.ERR"), "Error#")) << commandLine.substr(0, 40);
    }
}

}  // namespace
}  // namespace tarm::test
