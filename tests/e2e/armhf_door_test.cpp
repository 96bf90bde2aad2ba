// The door built for a 32-bit Pi (armhf), run under qemu-user on this machine's 64-bit
// file system: it must see the entries of its folders (a 32-bit build without 64-bit
// file offsets sees none). ./tools/run-tests makes that build and names its folder in
// TARMACADE_ARMHF_BUILD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ThirtyTwoBitDoor : public testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("TARMACADE_ARMHF_BUILD");
        if (!dir || !*dir) GTEST_SKIP() << "no armhf build named in TARMACADE_ARMHF_BUILD";
        std::ifstream command(fs::path(dir) / "door-command");
        std::getline(command, door);
        ASSERT_FALSE(door.empty()) << "no door-command in " << dir;
    }
    // The emulator and its options, then the door, as words.
    std::vector<std::string> doorWords() const {
        std::istringstream in(door);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }
    CommandOutput inFolder(const fs::path& folder, const std::string& args) const {
        return runCommand("cd '" + folder.string() + "' && " + door + " " + args + " 2>&1");
    }
    std::string door;
    ScratchDir scratch;
};

// DOOR32.SYS named in the configuration, written by the BBS as door32.sys: found, and the
// caller it names reaches the title menu (a drop file not found ends the door at once
// with "DOOR32.SYS = bad path/filename!").
TEST_F(ThirtyTwoBitDoor, FindsTheDropFileWhateverItsCase) {
    scratch.seedFrom(TARMACADE_DATA_DIR);
    writeText(scratch.path() / "TARMADE.CFG", "Starport Alpha\r\nSam\r\nSysop\r\nDOOR32.SYS\r\nN/A\r\nN/A\r\n");
    std::string drop = readText(fs::path(TARMACADE_FIXTURES_DIR) / "drop_files/DOOR32.SYS");
    drop.replace(0, drop.find("\r\n"), "0");  // comm type 0: the sysop at the console
    writeText(scratch.path() / "door32.sys", drop);
    std::vector<std::string> words = doorWords();
    std::string emulator = runCommand("command -v " + words.front()).text;
    emulator.erase(emulator.find_last_not_of('\n') + 1);
    words.erase(words.begin());
    words.push_back("/DOOR32");
    PtySession s(emulator, words, scratch.path());
    ASSERT_TRUE(s.waitForText("(P)lay, (I)nstructions, (S)etups or (Q)uit?", 90)) << s.screen().text();
    s.send("q");
    ASSERT_TRUE(s.waitForText("Press key to continue...", 60)) << s.screen().text();
    s.send(" ");
    EXPECT_EQ(s.waitExit(90), 0);
    EXPECT_FALSE(s.screen().contains("bad path/filename"));
}

// A member's packet, carried to the hub's inbound, is taken there.
TEST_F(ThirtyTwoBitDoor, LeagueTakesTheInboundsPacket) {
    const fs::path hub = scratch.path() / "hub", member = scratch.path() / "member";
    for (const fs::path& f : {hub / "in", hub / "to2", member / "in", member / "to1"}) fs::create_directories(f);
    // Each board's key pair, made by the 32-bit door itself.
    const CommandOutput hubKey = inFolder(hub, "--league-key"), memberKey = inFolder(member, "--league-key");
    ASSERT_EQ(hubKey.status, 0) << hubKey.text;
    ASSERT_EQ(memberKey.status, 0) << memberKey.text;
    const std::string common = "league = ROUTE66\nhub = 1\ninbound = in\n";
    writeText(hub / "LEAGUE.CFG", common + "board = 1\nname = Hub BBS\nsend 2 = to2\nkey 2 = " + memberKey.text);
    writeText(member / "LEAGUE.CFG", common + "board = 2\nname = Night Owl BBS\nsend 1 = to1\nkey 1 = " + hubKey.text);
    const CommandOutput sent = inFolder(member, "--league");
    ASSERT_EQ(sent.status, 0) << sent.text;
    EXPECT_EQ(sent.text, "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    int carried = 0;
    for (const auto& e : fs::directory_iterator(member / "to1")) {
        fs::rename(e.path(), hub / "in" / e.path().filename());
        ++carried;
    }
    ASSERT_EQ(carried, 1);
    const CommandOutput taken = inFolder(hub, "--league");
    ASSERT_EQ(taken.status, 0) << taken.text;
    EXPECT_EQ(taken.text.rfind("League ROUTE66: 1 packet taken, 0 set aside, ", 0), 0u) << taken.text;
    EXPECT_TRUE(fs::is_empty(hub / "in"));
}

}  // namespace
}  // namespace tarm::test
