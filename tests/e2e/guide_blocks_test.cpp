// Every set-up block of the sysop's guide, taken from the guide as written and run as its
// BBS would run it (the test plays the BBS: it writes the drop file, starts the command
// and is the caller), against door folders `tarmade --init` made with and without
// --nodes. A block that does not work as written fails here.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "caller_ends.h"
#include "pty_session.h"
#include "support/loopback.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";

std::string guideText() {
    std::ifstream f(TARMACADE_GUIDE, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// One "####" section of the guide's Linux set-ups: its title and its indented blocks.
struct Section {
    std::string title;
    std::string text;
    std::vector<std::string> blocks;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The indented code blocks of a stretch of Markdown, each without its indent.
std::vector<std::string> indentedBlocks(const std::vector<std::string>& lines) {
    std::vector<std::string> blocks;
    std::string block;
    bool afterBlank = true;
    for (const std::string& l : lines) {
        const bool code = l.starts_with("    ") && (afterBlank || !block.empty());
        if (code) {
            block += l.substr(4) + "\n";
        } else if (!l.empty() || block.empty()) {
            if (!block.empty()) blocks.push_back(block);
            block.clear();
        } else {
            block += "\n";
        }
        if (!code) afterBlank = l.empty();
    }
    if (!block.empty()) blocks.push_back(block);
    for (std::string& b : blocks) b.erase(b.find_last_not_of('\n') + 1);
    return blocks;
}

// The part of the guide that holds the Linux set-ups, and its sections.
std::pair<std::string, std::vector<Section>> linuxSetUps() {
    const std::string guide = guideText();
    const std::size_t start = guide.find("### Installing on Linux BBSes");
    const std::size_t end = guide.find("\n## ", start);
    const std::vector<std::string> lines = linesOf(guide.substr(start, end - start));
    std::vector<Section> sections;
    std::vector<std::string> intro, body;
    for (const std::string& l : lines) {
        if (l.starts_with("#### ")) {
            if (!sections.empty()) sections.back().blocks = indentedBlocks(body);
            std::string title = l.substr(5);
            title = title.substr(0, title.rfind(" ("));
            sections.push_back({title, "", {}});
            body.clear();
            continue;
        }
        (sections.empty() ? intro : body).push_back(l);
        if (!sections.empty()) sections.back().text += l + "\n";
    }
    if (!sections.empty()) sections.back().blocks = indentedBlocks(body);
    std::string introText;
    for (const std::string& l : intro) introText += l + "\n";
    return {introText, sections};
}

const Section* sectionTitled(const std::vector<Section>& sections, const std::string& title) {
    for (const Section& s : sections)
        if (s.title == title) return &s;
    return nullptr;
}

std::string replaced(std::string text, const std::map<std::string, std::string>& with) {
    for (const auto& [from, to] : with)
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    return text;
}

// What follows "name:" on a line of a block (a menu entry's field).
std::string fieldOf(const std::string& block, const std::string& name) {
    for (const std::string& l : linesOf(block)) {
        const std::size_t at = l.find(name + ":");
        if (at != std::string::npos && l.find_first_not_of(' ') == at) {
            std::string value = l.substr(at + name.size() + 1);
            value.erase(0, value.find_first_not_of(' '));
            const std::size_t comment = value.find("  #");
            return value.substr(0, comment);
        }
    }
    return "";
}

// args: [ "a", "b" ] as its strings.
std::vector<std::string> listOf(const std::string& field) {
    std::vector<std::string> items;
    for (std::size_t at = field.find('"'); at != std::string::npos; at = field.find('"', at)) {
        const std::size_t close = field.find('"', at + 1);
        items.push_back(field.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    return items;
}

// What a block's line after "Command Line" holds (Synchronet's SCFG fields).
std::string scfgCommandLine(const std::string& block) {
    for (const std::string& l : linesOf(block))
        if (l.starts_with("Command Line")) return l.substr(l.find('/'));
    return "";
}

void writeFile(const fs::path& p, const std::string& bytes, bool executable = false) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    if (executable) fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
}

std::string fixture(const std::string& name) {
    std::ifstream f(std::string(TARMACADE_FIXTURES_DIR) + "/drop_files/" + name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// DOOR32.SYS as the BBSes of the guide write it, with the comm type and handle given.
std::string door32(const std::string& commType, const std::string& handle, const std::string& bbs) {
    return commType + "\r\n" + handle + "\r\n38400\r\n" + bbs +
           "\r\n7\r\nRosie Ruiz\r\nRoad Hog\r\n50\r\n239\r\n1\r\n2\r\n";
}

// A door folder as --init makes it, and a BBS folder beside it.
struct Folders {
    explicit Folders(bool withNodes) {
        door = scratch.path() / "door";
        bbs = scratch.path() / "bbs";
        fs::create_directories(bbs);
        const CommandOutput init = runCommand("'" TARMADE_BINARY "' --init '" + door.string() + "'" +
                                              (withNodes ? " --nodes 2" : "") + " 2>&1");
        made = init.status == 0;
        said = init.text;
    }
    ScratchDir scratch;
    fs::path door, bbs;
    bool made = false;
    std::string said;
    // The guide's example paths, as this test's folders.
    std::map<std::string, std::string> paths() const { return {{"/opt/tarmade", door.string()}}; }
};

// How the block's game went: played to the title and out, or refused before it.
struct Outcome {
    int status = -1;
    bool reachedTitle = false;
    std::string seen;  // the caller's screen (and the door's terminal), for failures
    bool showsStandardError = true;  // the door's standard error is on the screen seen
    std::string command;  // what the BBS ran, where the block gives it on one line
};

constexpr int node = 2;

// The caller's side for a game the BBS runs on a pseudo-terminal.
Outcome playOnTerminal(PtySession& s) {
    Outcome o;
    o.reachedTitle = s.waitForText(titlePrompt);
    if (o.reachedTitle) {
        s.send("q");
        if (s.waitForText("Press key to continue...")) s.send(" ");
    }
    o.status = s.waitExit(30);
    o.seen = s.screen().text();
    return o;
}

// The caller's side for a game that reaches its caller over a socket.
Outcome playOnSocket(CallerEnd& caller, const std::function<int()>& waitExit, const std::string& door) {
    Outcome o;
    o.reachedTitle = caller.waitForText(titlePrompt);
    if (o.reachedTitle) {
        caller.send("q");
        if (caller.waitForText("Press key to continue...")) caller.send(std::string("\r\0", 2));
    }
    o.status = waitExit();
    o.seen = caller.screen().text() + "\n[door's terminal]\n" + door;
    return o;
}

// A shell command line as a BBS starts it, on a pseudo-terminal, from the BBS's folder.
Outcome runOnTerminal(const std::string& commandLine, const fs::path& from) {
    PtySession s("/bin/sh", {"-c", commandLine}, from, 25, 80);
    Outcome o = playOnTerminal(s);
    o.command = commandLine;
    return o;
}

// A socket handed over in DOOR32.SYS under the handle the file names (Synchronet's and
// Mystic's socket modes), standard input and output /dev/null.
Outcome runWithHandedSocket(const std::string& commandLine, const fs::path& from, int handle) {
    LoopbackPair tcp;
    ::dup2(tcp.door, handle);
    ::close(tcp.door);
    Spawned door({"/bin/sh", "-c", commandLine}, from, -1, -1, handle);
    ::close(handle);
    CallerEnd caller(tcp.caller);
    Outcome o = playOnSocket(caller, [&] { return door.waitExit(30); }, "");
    o.showsStandardError = false;
    o.command = commandLine;
    return o;
}

using Runner = std::function<Outcome(const Section&, const std::vector<Section>&, const Folders&)>;

// ENiGMA½'s menu entry: its cmd with its args, the placeholders filled in.
Outcome enigmaEntry(const std::string& entry, const std::string& cmdFrom, const Folders& f, const std::string& dropName,
                    const std::string& dropBytes) {
    const fs::path drop = f.bbs / "drop" / ("node" + std::to_string(node)) / dropName;
    writeFile(drop, dropBytes);
    std::vector<std::string> args;
    for (const std::string& a : listOf(fieldOf(entry, "args")))
        args.push_back(replaced(a, {{"{node}", std::to_string(node)}, {"{dropFilePath}", drop.string()}}));
    PtySession s(replaced(fieldOf(cmdFrom, "cmd"), f.paths()), args, f.bbs, 25, 80);
    Outcome o = playOnTerminal(s);
    for (const std::string& a : args) o.command += a + " ";
    return o;
}

const std::map<std::string, Runner> runners = {
    {"ENiGMA½: standard I/O with DOOR32.SYS",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         // What ENiGMA½ writes in standard-I/O mode: comm type 2, handle -1.
         return enigmaEntry(s.blocks.at(0), s.blocks.at(0), f, "door32.sys", door32("2", "-1", "ENiGMA 0.0.14"));
     }},
    {"ENiGMA½: standard I/O with DOOR.SYS",
     [](const Section& s, const std::vector<Section>& all, const Folders& f) {
         const Section* entry = sectionTitled(all, "ENiGMA½: standard I/O with DOOR32.SYS");
         return enigmaEntry(s.blocks.at(0), entry->blocks.at(0), f, "DOOR.SYS", fixture("DOOR.SYS"));
     }},
    {"ENiGMA½: socket mode",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         const std::string script = s.blocks.at(0), entry = s.blocks.at(1);
         const std::string cmd = replaced(fieldOf(entry, "cmd"), f.paths());
         writeFile(cmd, replaced(script, f.paths()), true);
         const fs::path drop = f.bbs / "drop" / ("node" + std::to_string(node)) / "door32.sys";
         writeFile(drop, door32("2", "-1", "ENiGMA 0.0.14"));
         sockaddr_in at{};
         const int listener = loopbackSocket(SOCK_STREAM, true, &at);
         std::vector<std::string> args;
         for (const std::string& a : listOf(fieldOf(entry, "args")))
             args.push_back(replaced(a, {{"{srvPort}", std::to_string(ntohs(at.sin_port))},
                                         {"{node}", std::to_string(node)},
                                         {"{dropFilePath}", drop.string()}}));
         PtySession door(cmd, args, f.bbs, 25, 80);
         struct pollfd p {listener, POLLIN, 0};
         Outcome o;
         for (double deadline = monotonicNow() + 30; ::poll(&p, 1, 50) == 0 && monotonicNow() < deadline;)
             if (door.pump(0), door.exited()) break;
         if (!(p.revents & POLLIN)) {
             ::close(listener);
             o.status = door.waitExit(10);
             o.seen = door.screen().text();
             return o;
         }
         CallerEnd caller(::accept(listener, nullptr, nullptr));
         ::close(listener);
         return playOnSocket(caller, [&] { return door.waitExit(30); }, door.screen().text());
     }},
    {"WWIV 5: a chain with CHAIN.TXT",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         const fs::path drop = f.bbs / "e" / std::to_string(node) / "temp" / "chain.txt";
         writeFile(drop, fixture("CHAIN.TXT"));
         const std::string line = replaced(
             s.blocks.at(0), {{"/opt/tarmade", f.door.string()}, {"%N", std::to_string(node)}, {"%C", drop.string()}});
         return runOnTerminal(line, f.bbs);
     }},
    {"WWIV 5: a chain with DOOR32.SYS",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         // As WWIV 5 writes it: comm type 0, WWIV on line 4, seconds on line 9.
         const fs::path drop = f.bbs / "e" / std::to_string(node) / "temp" / "door32.sys";
         writeFile(drop, "0\r\n0\r\n38400\r\nWWIV 5.9.0\r\n1\r\nRosie Ruiz\r\nROAD HOG\r\n50\r\n3480\r\n1\r\n" +
                             std::to_string(node) + "\r\n");
         const std::string line = replaced(
             s.blocks.at(0), {{"/opt/tarmade", f.door.string()}, {"%N", std::to_string(node)}, {"%E", drop.string()}});
         return runOnTerminal(line, f.bbs);
     }},
    {"Synchronet: standard I/O with DOOR.SYS",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         writeFile(f.bbs / ("node" + std::to_string(node)) / "DOOR.SYS", fixture("DOOR.SYS"));
         return runOnTerminal(replaced(scfgCommandLine(s.blocks.at(0)),
                                       {{"/opt/tarmade", f.door.string()}, {"/sbbs", f.bbs.string()},
                                        {"%#", std::to_string(node)}}),
                              f.bbs);
     }},
    {"Synchronet: standard I/O with DOOR32.SYS",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         writeFile(f.bbs / ("node" + std::to_string(node)) / "DOOR32.SYS", door32("0", "-1", "Synchronet 3.22a"));
         return runOnTerminal(replaced(scfgCommandLine(s.blocks.at(0)),
                                       {{"/opt/tarmade", f.door.string()}, {"/sbbs", f.bbs.string()},
                                        {"%#", std::to_string(node)}}),
                              f.bbs);
     }},
    {"Synchronet: socket mode",
     [](const Section&, const std::vector<Section>& all, const Folders& f) {
         // "the command line of the DOOR32.SYS block above"
         const Section* above = sectionTitled(all, "Synchronet: standard I/O with DOOR32.SYS");
         constexpr int handle = 16;
         writeFile(f.bbs / ("node" + std::to_string(node)) / "DOOR32.SYS",
                   door32("2", std::to_string(handle), "Synchronet 3.22a"));
         return runWithHandedSocket(replaced(scfgCommandLine(above->blocks.at(0)),
                                             {{"/opt/tarmade", f.door.string()}, {"/sbbs", f.bbs.string()},
                                              {"%#", std::to_string(node)}}),
                                    f.bbs, handle);
     }},
    {"Mystic",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         constexpr int handle = 9;
         const fs::path temp = f.bbs / "temp" / std::to_string(node);
         writeFile(temp / "DOOR32.SYS", door32("2", std::to_string(handle), "Mystic BBS 1.12 A48"));
         return runWithHandedSocket(replaced(s.blocks.at(0), {{"/opt/tarmade", f.door.string()},
                                                              {"%N", std::to_string(node)},
                                                              {"%P", temp.string() + "/"}}),
                                    f.bbs, handle);
     }},
    {"Talisman",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         const fs::path script = f.door / "run-talisman";
         writeFile(script, replaced(s.blocks.at(0), {{"/opt/tarmade", f.door.string()}, {"/bbs", f.bbs.string()}}),
                   true);
         writeFile(f.bbs / "temp" / std::to_string(node) / "door32.sys", door32("0", "-1", "Talisman 0.50"));
         PtySession game(script.string(), {std::to_string(node)}, f.bbs, 25, 80);
         return playOnTerminal(game);
     }},
    {"Envy: a pseudo-terminal door runner",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         // The script is where Envy's doors.toml entry names it; the entry has Envy's
         // two required keys.
         const std::string entry = s.blocks.at(1);
         EXPECT_TRUE(entry.starts_with("[[door]]\n")) << entry;
         std::string script = fieldOf(replaced(entry, {{" = ", ": "}}), "script");
         EXPECT_NE(fieldOf(replaced(entry, {{" = ", ": "}}), "key"), "");
         script = replaced(script.substr(1, script.size() - 2), f.paths());  // its quotes off
         writeFile(script, replaced(s.blocks.at(0), f.paths()), true);
         // Comm type 0 with Envy's socket number as the handle, under its relative temp path.
         writeFile(f.bbs / "tmp" / std::to_string(node) / "door32.sys", door32("0", "12", "Envy 1.0"));
         PtySession game(script, {std::to_string(node)}, f.bbs, 24, 80);
         return playOnTerminal(game);
     }},
    {"A plain telnet door without a BBS",
     [](const Section& s, const std::vector<Section>&, const Folders& f) {
         Outcome o;
         if (!onPath("socat") || !onPath("telnet")) {
             o.seen = "socat and telnet are needed; ./tools/run-tests installs them";
             return o;
         }
         const std::string port = std::to_string(freePort());
         Spawned listener({"/bin/sh", "-c", replaced(s.blocks.at(0), {{"/opt/tarmade", f.door.string()}, {"2323", port}})},
                          f.scratch.path());
         std::unique_ptr<PtySession> client;
         // socat may still be getting ready to listen: the client is started again until it connects.
         for (int attempt = 0; attempt < 20; ++attempt) {
             client = std::make_unique<PtySession>("/usr/bin/telnet", std::vector<std::string>{"127.0.0.1", port},
                                                   f.scratch.path(), 25, 80);
             if (client->waitForText("Enter name for game: ", 1) ||
                 client->waitForText("Connection closed by foreign host.", 1))
                 break;
         }
         if (client->screen().contains("Enter name for game: ")) {
             client->send("ROAD HOG\r");
             o.reachedTitle = client->waitForText(titlePrompt);
         }
         if (o.reachedTitle) {
             client->send("q");
             if (client->waitForText("Press key to continue...")) client->send(" ");
             if (client->waitForText("Connection closed by foreign host.", 10)) o.status = 0;
         }
         o.seen = client->screen().text();
         ::kill(-listener.pid(), SIGTERM);  // socat and the shell that started it
         return o;
     }},
};

// The indented blocks of the guide's "### title" section.
std::vector<std::string> blocksOfSection(const std::string& title) {
    const std::string guide = guideText();
    const std::size_t start = guide.find("### " + title + "\n");
    if (start == std::string::npos) return {};
    const std::size_t end = guide.find("\n### ", start + 1);
    return indentedBlocks(linesOf(guide.substr(start, end - start)));
}

std::string blockHolding(const std::vector<std::string>& blocks, const std::string& text) {
    for (const std::string& b : blocks)
        if (b.find(text) != std::string::npos) return b;
    return "";
}

// The league's crontab lines run as cron runs them: `sh -c` with nothing in the
// environment but cron's PATH, from a member's folder with the guide's LEAGUE.CFG, its
// own key pair and the guide's binkd.conf. Each sends its packet; the line that polls runs binkd.
TEST(GuideBlocks, TheLeaguesCrontabLinesRunUnderCron) {
    if (!fs::exists("/usr/sbin/binkd")) GTEST_SKIP() << "binkd is needed; ./tools/run-tests installs it";
    const std::string member = blockHolding(blocksOfSection("LEAGUE.CFG"), "board = 2");
    const std::string mailer = blockHolding(blocksOfSection("binkd"), "address 1:100/2@fidonet");
    ASSERT_FALSE(member.empty() || mailer.empty());
    std::vector<std::string> cronLines;
    for (const std::string& b : blocksOfSection("Scheduling --league"))
        if (b.find(" * * * ") != std::string::npos) cronLines.push_back(b);  // a schedule's day fields
    ASSERT_EQ(cronLines.size(), 2u);
    for (const std::string& cron : cronLines) {
        Folders f(false);
        ASSERT_TRUE(f.made) << f.said;
        const fs::path ftn = f.scratch.path() / "ftn";
        for (const char* d : {"inbound", "inbound-nonsecure", "temp-inbound", "outbound", "boxes/to1"})
            fs::create_directories(ftn / d);
        const std::map<std::string, std::string> paths = {
            {"/var/spool/ftn", ftn.string()},
            {"/opt/tarmade", f.door.string()},
            {"/usr/games/tarmade", TARMADE_BINARY},
            {"/etc/binkd/binkd.conf", (ftn / "binkd.conf").string()},
            {"127.0.0.1:24555", "127.0.0.1:" + std::to_string(freePort())},
            // Nobody answers for the hub: the poll is tried and fails, as with a hub away.
            {"127.0.0.1:24554", "127.0.0.1:" + std::to_string(freePort())}};
        writeFile(f.door / "LEAGUE.CFG", replaced(member, paths) + "\n");
        // The board's own key pair, made once as the guide's set-up makes it.
        const CommandOutput key = runCommand("cd '" + f.door.string() + "' && '" TARMADE_BINARY "' --league-key 2>&1");
        ASSERT_EQ(key.status, 0) << key.text;
        writeFile(ftn / "binkd.conf", replaced(mailer, paths) + "\n");
        // What follows the five time fields is the command, run by sh -c.
        std::string command = cron;
        for (int field = 0; field < 5; ++field) command.erase(0, command.find(' ') + 1);
        writeFile(ftn / "cron.sh", replaced(command, paths) + "\n");
        const CommandOutput run = runCommand("env -i PATH=/usr/bin:/bin /bin/sh '" + (ftn / "cron.sh").string() + "' 2>&1");
        EXPECT_EQ(run.status, 0) << cron << "\n" << run.text;
        EXPECT_EQ(run.text, "") << cron;
        bool sent = false;
        for (const auto& e : fs::directory_iterator(ftn / "boxes/to1"))
            sent = sent || (e.path().filename().string().starts_with("TL0002-") && e.path().extension() == ".TLP");
        EXPECT_TRUE(sent) << "no packet for the hub after: " << cron;
        if (cron.find("binkd -p") != std::string::npos) {
            std::ifstream log(ftn / "binkd.log");
            std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            EXPECT_NE(logged.find("call to 1:100/1@fidonet"), std::string::npos) << logged;
        }
    }
}

// The run script the guide shows is the one --init writes (the program's path aside).
TEST(GuideBlocks, TheRunScriptIsTheOneInitWrites) {
    const auto [intro, sections] = linuxSetUps();
    const std::vector<std::string> blocks = indentedBlocks(linesOf(intro));
    ASSERT_FALSE(blocks.empty());
    Folders f(false);
    ASSERT_TRUE(f.made) << f.said;
    std::ifstream run(f.door / "run");
    std::string written((std::istreambuf_iterator<char>(run)), std::istreambuf_iterator<char>());
    auto program = [](std::string script) {
        const std::size_t at = script.find("exec '");
        return at == std::string::npos ? script : script.replace(at + 6, script.find('\'', at + 6) - at - 6, "PROGRAM");
    };
    EXPECT_EQ(program(blocks.front() + "\n"), program(written));
}

// Every section of the Linux set-ups has its runner here: a new block is tried too.
TEST(GuideBlocks, EverySetUpIsTried) {
    const auto [intro, sections] = linuxSetUps();
    ASSERT_GE(sections.size(), 10u);
    for (const Section& s : sections) EXPECT_TRUE(runners.contains(s.title)) << "no runner for \"" << s.title << "\"";
    for (const auto& [title, runner] : runners) EXPECT_NE(sectionTitled(sections, title), nullptr) << title;
}

struct BlockCase {
    std::string title;
    bool withNodes;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.title << (c.withNodes ? " --nodes" : ""); }

class GuideBlock : public testing::TestWithParam<BlockCase> {};

// In a folder of nodes every block plays. In a folder without them a block that passes
// NODE n plays with the folder's TARMADE.CFG when it passes the drop file too, and is
// refused as the guide says when it does not; the telnet door (no node) plays.
TEST_P(GuideBlock, WorksAsWritten) {
    const BlockCase& c = GetParam();
    const auto [intro, sections] = linuxSetUps();
    const Section* s = sectionTitled(sections, c.title);
    ASSERT_NE(s, nullptr) << "the guide has no section \"" << c.title << "\"";
    Folders f(c.withNodes);
    ASSERT_TRUE(f.made) << f.said;
    const Outcome o = runners.at(c.title)(*s, sections, f);
    const bool nodeless = c.title == "A plain telnet door without a BBS";
    const bool passesDropFile = s->text.find("--drop-file") != std::string::npos ||
                                o.command.find("--drop-file") != std::string::npos;
    if (c.withNodes || nodeless || passesDropFile) {
        EXPECT_TRUE(o.reachedTitle) << o.seen;
        EXPECT_EQ(o.status, 0) << o.seen;
    } else {
        EXPECT_FALSE(o.reachedTitle) << o.seen;
        EXPECT_EQ(o.status, 2) << o.seen;
        if (o.showsStandardError) {
            EXPECT_NE(o.seen.find("NO TARMAD2.CFG found!"), std::string::npos) << o.seen;
        }
    }
}

std::vector<BlockCase> blockCases() {
    std::vector<BlockCase> cases;
    for (const auto& [title, runner] : runners)
        for (bool withNodes : {true, false}) cases.push_back({title, withNodes});
    return cases;
}

std::string caseTitle(const BlockCase& c) {
    std::string name;
    for (char ch : c.title)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name + (c.withNodes ? "_Nodes" : "_OneFolder");
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideBlock, testing::ValuesIn(blockCases()),
                         [](const auto& tested) { return caseTitle(tested.param); });

}  // namespace
}  // namespace tarm::test
