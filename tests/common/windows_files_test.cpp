// The file layer on Windows, where the rules meet other behaviour than on POSIX: a
// replace that another open of the target refuses, locks per handle, text mode.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "common/files.h"
#include "common/folder_files.h"
#include "support/harness.h"

namespace tarm::test {
namespace {

// Another node reading the board while this one records a score: Windows (and Wine,
// whatever the sharing) refuses the replace while the reader has it open, and the score
// must not be lost for it.
TEST(WindowsFiles, AReplaceWaitsOutAReaderOfTheTarget) {
    TempDir dir;
    replaceFile("TARMADE.DAT", "old board");
    HANDLE reader = ::CreateFileW(L"TARMADE.DAT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread letGo([reader] {
        ::Sleep(300);
        ::CloseHandle(reader);
    });
    EXPECT_NO_THROW(replaceFile("TARMADE.DAT", "new board"));
    letGo.join();
    EXPECT_EQ(readFileBounded("TARMADE.DAT", 100), "new board");
}

// Binary everywhere: line ends and a byte 26 written are read back as written.
TEST(WindowsFiles, KeepEveryByte) {
    TempDir dir;
    const std::string bytes = "one\r\ntwo\nthree\r\r\n\x1a" "after";
    replaceFile("BYTES.DAT", bytes);
    EXPECT_EQ(readFileBounded("bytes.dat", 100), bytes);
    appendLine("TARMADE.LOG", "a line");
    EXPECT_EQ(readFileBounded("TARMADE.LOG", 100), "a line\r\n");
}

TEST(WindowsFiles, ALockIsHeldAgainstEveryOtherOpen) {
    TempDir dir;
    {
        FileLock held("TARMADE.LCK");
        EXPECT_FALSE(FileLock::tryLock("tarmade.lck").has_value());
    }
    EXPECT_TRUE(FileLock::tryLock("TARMADE.LCK").has_value());
}

TEST(WindowsFiles, NewFilesNeverReplaceAndMovesTakeTheNextName) {
    TempDir dir;
    EXPECT_TRUE(placeWithoutReplacing("KEPT.DAT", "first"));
    EXPECT_FALSE(placeWithoutReplacing("KEPT.DAT", "second"));
    EXPECT_EQ(readFileBounded("KEPT.DAT", 100), "first");
    makeFolder("in\\sub");
    makeFolder("bad");
    replaceFile("bad/P.TLP", "older");
    replaceFile("in/P.TLP", "packet");
    EXPECT_EQ(plainFilesIn("in"), std::vector<std::string>{"P.TLP"});
    EXPECT_EQ(moveIntoFolder("in/P.TLP", "bad"), "bad/P.TLP.1");
    EXPECT_EQ(readFileBounded("bad/P.TLP", 100), "older");
    EXPECT_TRUE(plainFilesIn("in").empty());
}

}  // namespace
}  // namespace tarm::test
#endif
