// A door folder made the Windows way: the BBS runs the program itself, a batch file is
// for the sysop's local play only.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"
#include "sysop/door_folder.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

TEST(WindowsFolder, RunBatchStartsTheProgramInItsOwnFolderWithTheArguments) {
    EXPECT_EQ(runBatch("C:\\Doors\\100%\\bin\\tarmade.exe"),
              "@echo off\r\n"
              "rem Local play: starts the door in this folder, where it reads and writes its files.\r\n"
              "rem A BBS runs the program itself (DOORCMD.TXT): a door started from a batch file\r\n"
              "rem does not get the caller's socket.\r\n"
              "\"C:\\Doors\\100%%\\bin\\tarmade.exe\" -C \"%~dp0.\" %*\r\n");
}

struct CommandCase {
    const char* name;
    int nodes;
    const char* command;
};

const CommandCase commandCases[] = {
    {"OneGame", 0, "  \"D:\\tarmacade\\bin\\tarmade.exe\" -C \"E:\\bbs\\doors\\tarmade\" /DOOR32 --drop-file DROPFILE\r\n"},
    {"Nodes", 4,
     "  \"D:\\tarmacade\\bin\\tarmade.exe\" -C \"E:\\bbs\\doors\\tarmade\" /DOOR32 NODE n --drop-file DROPFILE\r\n"},
};

class DoorCommand : public testing::TestWithParam<CommandCase> {};

// The program itself, never a batch file, with the folder and the drop-file switch; a
// Windows text file (CR LF lines only).
TEST_P(DoorCommand, NamesTheProgramItselfWithItsFolderAndDropFile) {
    const std::string text = doorCommandText("D:\\tarmacade\\bin\\tarmade.exe", "E:\\bbs\\doors\\tarmade", GetParam().nodes);
    EXPECT_NE(text.find(GetParam().command), std::string::npos) << text;
    EXPECT_EQ(text.find(".bat"), std::string::npos) << text;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r') << "a line without CR at " << at;
    EXPECT_EQ(text.find("NODE n") != std::string::npos, GetParam().nodes > 0) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, DoorCommand, testing::ValuesIn(commandCases),
                         [](const testing::TestParamInfo<CommandCase>& tested) { return std::string(tested.param.name); });

TEST(WindowsFolder, HasTheBatchFileAndTheDoorCommandInPlaceOfTheRunScript) {
    Harness h;
    const fs::path folder = h.dir.path() / "door";
    DoorFolderPlan plan{folder, 2, TARMACADE_DATA_DIR, "C:\\tarmacade\\bin\\tarmade.exe"};
    plan.windows = true;
    const std::string said = makeDoorFolder(h.g(), plan);
    EXPECT_TRUE(fs::exists(folder / "run.bat"));
    EXPECT_TRUE(fs::exists(folder / "DOORCMD.TXT"));
    EXPECT_FALSE(fs::exists(folder / "run"));
    EXPECT_NE(said.find("run.bat /LOCAL NODE 1"), std::string::npos) << said;
    EXPECT_NE(said.find("DOORCMD.TXT"), std::string::npos) << said;
    EXPECT_NE(said.find("Windows BBSes\":"), std::string::npos) << said;
    // Windows BBSes count nodes their own way too, and the start-up is the same.
    EXPECT_NE(said.find("A node past 2 "), std::string::npos) << said;
}

}  // namespace
}  // namespace tarm::test
