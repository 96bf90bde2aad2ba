#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "common/errors.h"
#include "common/files.h"
#include "support/file_faults.h"
#include "support/error_of.h"
#include "support/harness.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

struct Folder : TempDir {
    void write(const std::string& name, const std::string& bytes) const {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    std::string read(const std::string& name) const {
        const ScreenBytes b = readScreenBytes(name, 1 << 20);
        return b.bytes;
    }
    // Every name in the folder.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(path())) out.insert(e.path().filename().string());
        return out;
    }
};

// errorOf in a child that is stopped after a while if it blocks, so a call that would
// wait for ever fails the test instead of holding it; -1 when it was stopped. What the
// child does to files is seen by the test.
std::optional<int> errorInChild(const std::function<void()>& f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        ::_exit(errorOf(f).value_or(0));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return WEXITSTATUS(status);
}

TEST(FileNames, AreFoundWhateverTheirCase) {
    Folder dir;
    dir.write("Board.Dat", "x");
    fs::create_directory("SUB");
    dir.write("SUB/pic.scr", "y");
    dir.write("EXACT.TXT", "upper");
    dir.write("exact.txt", "lower");
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"BOARD.DAT", "Board.Dat"}, {"board.dat", "Board.Dat"},  {"Board.Dat", "Board.Dat"},
        {"SUB/PIC.SCR", "SUB/pic.scr"}, {"EXACT.TXT", "EXACT.TXT"}, {"exact.txt", "exact.txt"},
        {"NOSUCH.DAT", "NOSUCH.DAT"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveFileName(c.asked), c.found) << c.asked;
    EXPECT_EQ(testFileExists("BOARD.DAT"), -1);
    EXPECT_EQ(testFileExists("sub/Pic.Scr"), 0);  // only the last part of a path ignores case
    EXPECT_EQ(testFileExists("NOSUCH.DAT"), 0);
}

// The same reading rule for a file and for text in memory.
TEST(TextFiles, EndAtByte26AndKeepToTheirLimits) {
    const TextLimits roomy{100, 255, 1 << 20}, small{2, 4, 100}, fewBytes{10, 255, 5};
    const struct {
        const char* what;
        std::string bytes;
        TextLimits limits;
        std::vector<std::string> lines;
        std::vector<std::size_t> cut;
        bool more;
    } cases[] = {
        {"CR LF and LF ends, byte 26 ends", "one\r\ntwo\nthree\x1a" "after\r\n", roomy, {"one", "two", "three"}, {}, false},
        {"byte 26 at the start", "\x1a" "hidden", roomy, {}, {}, false},
        {"empty", "", roomy, {}, {}, false},
        {"empty lines are lines", "a\n\n\r\n", roomy, {"a", "", ""}, {}, false},
        {"last line unended", "a\r\nb\r", roomy, {"a", "b"}, {}, false},
        {"lines past the limit", "ab\ncd\nef", small, {"ab", "cd"}, {}, true},
        {"an empty line past the limit", "ab\ncd\n\n", small, {"ab", "cd"}, {}, true},
        {"nothing past the limit", "ab\ncd\n", small, {"ab", "cd"}, {}, false},
        {"a line at its limit, CR LF", "abcd\r\nx", small, {"abcd", "x"}, {}, false},
        {"a long line is cut", "abcdef\nx", small, {"abcd", "x"}, {0}, false},
        {"a long line with CR", "abcd\r\r\nx", small, {"abcd", "x"}, {0}, false},
        {"reading stops at the byte limit", "abc\ndefgh", fewBytes, {"abc", "d"}, {}, true},
    };
    Folder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("T.ASC", c.bytes);
        for (const TextLines& got : {readTextLines("T.ASC", c.limits), textLines(c.bytes, c.limits)}) {
            EXPECT_EQ(got.lines, c.lines);
            EXPECT_EQ(got.cutLines, c.cut);
            EXPECT_EQ(got.more, c.more);
        }
    }
}

// Lines and files far larger than what a reader takes: only the limits are kept, and a
// line that runs across the reads is cut once.
TEST(TextFiles, HugeLinesAreCutAndTheRestStillRead) {
    Folder dir;
    std::string bytes;
    for (int k = 0; k < 12; ++k) bytes += std::string(20000 + k, static_cast<char>('A' + k)) + "\r\n";
    dir.write("BIG.DAT", bytes);
    const TextLines got = readTextLines("BIG.DAT", {10, 255, 1 << 20});
    ASSERT_EQ(got.lines.size(), 10u);
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(got.lines[k], std::string(255, static_cast<char>('A' + k))) << k;
    EXPECT_EQ(got.cutLines, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(got.more);
}

TEST(ScreenFiles, EndAtByte26AndKeepToTheirLimit) {
    Folder dir;
    const struct {
        std::string bytes;
        std::size_t limit;
        std::string shown;
        bool more;
    } cases[] = {
        {"\x1b[1mart\x1a" "after", 100, "\x1b[1mart", false},
        {std::string(10000, 'x'), 4096, std::string(4096, 'x'), true},
        {std::string(4096, 'x') + "\x1a" "tail", 4096, std::string(4096, 'x'), false},
        {std::string(9000, 'x') + "\x1a", 9000, std::string(9000, 'x'), false},
    };
    for (const auto& c : cases) {
        dir.write("PIC.SCR", c.bytes);
        const ScreenBytes got = readScreenBytes("pic.scr", c.limit);
        EXPECT_EQ(got.bytes, c.shown);
        EXPECT_EQ(got.more, c.more);
    }
}

// A FIFO, a device or a folder under a game file's name: the existence test says there
// is no such file and a read refuses it, neither waiting for the other end of a FIFO.
TEST(OddFiles, AreRefusedWithoutWaiting) {
    Folder dir;
    ASSERT_EQ(::mkfifo("PIPE.DAT", 0644), 0);
    fs::create_directory("FOLDER.DAT");
    fs::create_symlink("/dev/zero", "ZERO.SCR");
    for (const char* name : {"PIPE.DAT", "pipe.dat", "FOLDER.DAT", "ZERO.SCR"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorInChild([&] {
                      if (testFileExists(name) != 0) throw GameError{1, "said it exists"};
                  }),
                  std::nullopt);
        EXPECT_EQ(errorInChild([&] { readTextLines(name, {10, 255, 1 << 20}); }), err::pathAccess);
        EXPECT_EQ(errorInChild([&] { readScreenBytes(name, 1 << 16); }), err::pathAccess);
    }
}

// A process number that has just ended.
long endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

// The temporary names this process would try first for `target`.
// A temporary name of `target` for a writer of process `process`.
std::string tempName(const std::string& target, long process, int number) {
    return "." + target + "." + std::to_string(process) + "-" + std::to_string(number) + ".TMP";
}

std::string ownTempName(const std::string& target, int number) { return tempName(target, ::getpid(), number); }

// What may lie at a temporary name when a file is replaced, at the name this writer
// would take first or at the one every writer once took. Nothing put there is followed,
// written or removed, and none of it keeps the file from being replaced.
TEST(TemporaryFile, NothingAtATemporaryNameIsTouchedOrInTheWay) {
    struct Planted {
        const char* what;
        std::function<void(Folder&, const std::string&)> plant;
    };
    const Planted cases[] = {
        {"a link to a file outside", [](Folder&, const std::string& at) { fs::create_symlink("OUTSIDE/victim", at); }},
        {"a link to a file not there yet", [](Folder&, const std::string& at) { fs::create_symlink("OUTSIDE/new", at); }},
        {"a FIFO", [](Folder&, const std::string& at) { ::mkfifo(at.c_str(), 0644); }},
        {"a folder", [](Folder&, const std::string& at) { fs::create_directory(at); }},
        {"a plain file", [](Folder& d, const std::string& at) { d.write(at, "half a boa"); }},
    };
    for (const std::string& at : {ownTempName("TARMADE.DAT", 1), std::string("TARMADE.DAT.TMP")}) {
        for (const Planted& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + at);
            Folder dir;
            fs::create_directory("OUTSIDE");
            dir.write("OUTSIDE/victim", "precious");
            dir.write("TARMADE.DAT", "old board");
            c.plant(dir, at);
            EXPECT_EQ(errorInChild([] { replaceFile("TARMADE.DAT", "new board"); }), std::nullopt);
            // In the child the first name is another process's: the same again here.
            EXPECT_EQ(errorOf([] { replaceFile("TARMADE.DAT", "newer board"); }), std::nullopt);
            EXPECT_FALSE(fs::is_symlink("TARMADE.DAT"));
            EXPECT_EQ(dir.read("TARMADE.DAT"), "newer board");
            EXPECT_EQ(dir.read("OUTSIDE/victim"), "precious");
            EXPECT_FALSE(fs::exists("OUTSIDE/new"));
            EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
            EXPECT_EQ(dir.names(), (std::set<std::string>{"OUTSIDE", "TARMADE.DAT", at}));
        }
    }
}

// Two writers of one file at once (another node, a sysop's tool) each have a name of
// their own: neither removes nor renames the other's new contents.
TEST(TemporaryFile, EveryWriterHasANameOfItsOwn) {
    Folder dir;
    dir.write("TARMADE.DAT", "old board");
    ReplacementSet mine;
    mine.add("TARMADE.DAT", "mine");
    EXPECT_EQ(errorInChild([] { replaceFile("TARMADE.DAT", "the other's"); }), std::nullopt);
    EXPECT_EQ(dir.read("TARMADE.DAT"), "the other's");
    EXPECT_EQ(errorOf([&] { mine.commit(); }), std::nullopt);
    EXPECT_EQ(dir.read("TARMADE.DAT"), "mine");
    EXPECT_EQ(dir.names(), std::set<std::string>{"TARMADE.DAT"});
}

// A writer of ours that was killed left its temporary files: the next write of the same
// file clears them. A live writer's file and anything that is no plain file stay.
TEST(TemporaryFile, StaleOnesOfKilledWritersAreCleared) {
    Folder dir;
    dir.write("TARMADE.DAT", "old board");
    const long ended = endedProcess();
    const std::string stale = tempName("TARMADE.DAT", ended, 1), stale2 = tempName("TARMADE.DAT", ended, 2),
                      live = tempName("TARMADE.DAT", ::getppid(), 1), linked = tempName("TARMADE.DAT", ended, 3),
                      otherFile = tempName("SCORBORD.ASC", ended, 1);
    for (const std::string& name : {stale, stale2, live, otherFile}) dir.write(name, "half");
    fs::create_symlink("TARMADE.DAT", linked);
    replaceFile("TARMADE.DAT", "new board");
    EXPECT_EQ(dir.read("TARMADE.DAT"), "new board");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"TARMADE.DAT", live, linked, otherFile}));
}

TEST(TemporaryFile, SomeoneElsesFileStaysWhereItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
    Folder dir;
    dir.write("TARMADE.DAT", "old board");
    const std::string theirs = tempName("TARMADE.DAT", endedProcess(), 1);
    for (const std::string& name : {theirs, std::string("TARMADE.DAT.TMP"), ownTempName("TARMADE.DAT", 1)}) {
        dir.write(name, "theirs");
        ASSERT_EQ(::chown(name.c_str(), 4321, 4321), 0);
    }
    EXPECT_EQ(errorOf([] { replaceFile("TARMADE.DAT", "new board"); }), std::nullopt);
    EXPECT_EQ(dir.read(theirs), "theirs");
    EXPECT_EQ(dir.read("TARMADE.DAT.TMP"), "theirs");
    EXPECT_EQ(dir.read("TARMADE.DAT"), "new board");
}

// A link at a board or bulletin's name is written through only when it is the door
// user's own (or root's): another user's link is refused and what it names is kept.
TEST(ReplacedFile, ThroughAnotherUsersLinkNever) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    Folder dir;
    fs::create_directories("SHARED");
    dir.write("SHARED/BOARD.DAT", "old board");
    fs::create_symlink("SHARED/BOARD.DAT", "TARMADE.DAT");
    fs::create_symlink("SHARED/BOARD.DAT", "SCORBORD.ASC");
    ASSERT_EQ(::lchown("SCORBORD.ASC", 4321, 4321), 0);
    EXPECT_EQ(errorOf([] { replaceFile("SCORBORD.ASC", "planted"); }), err::pathAccess);
    EXPECT_EQ(errorOf([] { writeTarget("scorbord.asc"); }), err::pathAccess);
    EXPECT_EQ(dir.read("SHARED/BOARD.DAT"), "old board");
    replaceFile("TARMADE.DAT", "new board");  // root's own link
    EXPECT_EQ(dir.read("SHARED/BOARD.DAT"), "new board");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"SHARED", "TARMADE.DAT", "SCORBORD.ASC"}));
}

// A board shared through a link stays shared: the file it points to is replaced, in its
// own folder, and the link stays a link.
TEST(ReplacedFile, ThroughALinkReplacesWhatItPointsTo) {
    for (const bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute link" : "relative link");
        Folder dir;
        fs::create_directories("SHARED");
        dir.write("SHARED/BOARD.DAT", "old board");
        fs::create_symlink(absolute ? dir.path() / "SHARED/BOARD.DAT" : fs::path("SHARED/BOARD.DAT"), "TARMADE.DAT");
        replaceFile("tarmade.dat", "new board");
        EXPECT_TRUE(fs::is_symlink("TARMADE.DAT"));
        EXPECT_EQ(dir.read("SHARED/BOARD.DAT"), "new board");
        EXPECT_EQ(dir.names(), (std::set<std::string>{"SHARED", "TARMADE.DAT"}));
        EXPECT_FALSE(fs::exists("SHARED/BOARD.DAT.TMP"));
        EXPECT_EQ(writeTarget("TARMADE.DAT"), absolute ? (dir.path() / "SHARED/BOARD.DAT").string() : "SHARED/BOARD.DAT");
    }
}

TEST(ReplacedFile, KeepsItsPermissionsAndOwner) {
    for (const mode_t mode : {0444, 0600, 0664}) {
        SCOPED_TRACE(mode);
        Folder dir;
        dir.write("TARMADE.DAT", "old board");
        ASSERT_EQ(::chmod("TARMADE.DAT", mode), 0);
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown("TARMADE.DAT", 1234, 5678), 0);
        }
        replaceFile("TARMADE.DAT", "new board");
        struct stat st {};
        ASSERT_EQ(::stat("TARMADE.DAT", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (root) {
            EXPECT_EQ(st.st_uid, 1234u);
            EXPECT_EQ(st.st_gid, 5678u);
        }
        EXPECT_EQ(dir.read("TARMADE.DAT"), "new board");
    }
}

// The device is a node of the test's own (a system one would be lost if the test
// ever failed as root).
TEST(ReplacedFile, NeverReplacesADeviceOrAFifo) {
    Folder dir;
    std::vector<std::string> names{"SCORBORD.ASC"};
    ASSERT_EQ(::mkfifo("SCORBORD.ASC", 0644), 0);
    if (::mknod("NULLDEV", S_IFCHR | 0666, makedev(1, 3)) == 0) {
        fs::create_symlink("NULLDEV", "TARMADE.DAT");
        names.push_back("TARMADE.DAT");
    }
    for (const std::string& name : names)
        EXPECT_EQ(errorInChild([&] { replaceFile(name, "bytes"); }), err::pathAccess) << name;
    EXPECT_TRUE(fs::is_fifo("SCORBORD.ASC"));
    if (names.size() > 1) {
        EXPECT_TRUE(fs::is_character_file("NULLDEV"));
    }
}

// Files added to one set change together: a failure on a later one leaves every earlier
// one old and no temporary file behind.
TEST(ReplacementSet, ChangesAllOrNothing) {
    Folder dir;
    dir.write("A.DAT", "old a");
    dir.write("B.DAT", "old b");
    {
        ReplacementSet files;
        files.add("A.DAT", "new a");
        files.add("B.DAT", "new b");
        EXPECT_EQ(errorOf([&] { files.add("NOSUCH/C.DAT", "new c"); }), err::fileNotFound);
        EXPECT_EQ(dir.read("A.DAT"), "old a");
    }
    EXPECT_EQ(dir.read("A.DAT"), "old a");
    EXPECT_EQ(dir.read("B.DAT"), "old b");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"A.DAT", "B.DAT"}));

    ReplacementSet files;
    files.add("A.DAT", "new a");
    files.add("B.DAT", "new b");
    files.add("a.dat", "newer a");  // the same file again: the later content wins
    files.commit();
    EXPECT_EQ(dir.read("A.DAT"), "newer a");
    EXPECT_EQ(dir.read("B.DAT"), "new b");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"A.DAT", "B.DAT"}));
}

// Another open of the lock file cannot take it while it is held, and can when it goes.
TEST(LockFile, ExcludesOthersUntilItGoes) {
    Folder dir;
    auto othersCanLock = [] {
        const int fd = ::open("TARMADE.LCK", O_RDONLY | O_CLOEXEC);
        const bool got = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return got;
    };
    dir.write("TARMADE.LCK", "");
    EXPECT_TRUE(othersCanLock());
    {
        FileLock lock("tarmade.lck");  // found whatever its case
        EXPECT_FALSE(othersCanLock());
        EXPECT_EQ(dir.names(), std::set<std::string>{"TARMADE.LCK"});
    }
    EXPECT_TRUE(othersCanLock());
}

TEST(LockFile, RefusesALinkOrAFifoAtItsName) {
    Folder dir;
    fs::create_directory("OUTSIDE");
    fs::create_symlink("OUTSIDE/TARMADE.LCK", "TARMADE.LCK");
    EXPECT_EQ(errorInChild([] { FileLock lock("TARMADE.LCK"); }), err::pathAccess);
    EXPECT_FALSE(fs::exists("OUTSIDE/TARMADE.LCK"));
    fs::remove("TARMADE.LCK");
    ASSERT_EQ(::mkfifo("TARMADE.LCK", 0644), 0);
    EXPECT_EQ(errorInChild([] { FileLock lock("TARMADE.LCK"); }), err::pathAccess);
}

// A lock file left by earlier games still serves in a folder that cannot be written.
TEST(LockFile, WorksInAReadOnlyFolder) {
    Folder dir;
    dir.write("TARMADE.LCK", "");
    ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.available()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_EQ(errorOf([] { FileLock lock("TARMADE.LCK"); }), std::nullopt);
    EXPECT_EQ(errorOf([] { appendLine("NEW.TXT", "x"); }), err::permissionDenied);
}

// Whoever can open the lock file can hold the lock: it is made, or kept, for its owner
// alone.
TEST(LockFile, IsReadableByItsOwnerOnly) {
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "an older door's lock file" : "a new lock file");
        Folder dir;
        if (there) {
            dir.write("TARMADE.LCK", "");
            ASSERT_EQ(::chmod("TARMADE.LCK", 0644), 0);
        }
        { FileLock lock("TARMADE.LCK"); }
        struct stat st {};
        ASSERT_EQ(::stat("TARMADE.LCK", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// Root (a sysop's --reset-scores) making the lock in the door user's folder gives it to
// that user: a lock only root could open would shut every node out of recording.
TEST(LockFile, MadeByRootInTheDoorUsersFolderIsTheDoorUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root makes files for another user";
    Folder dir;
    ASSERT_EQ(::chown(dir.path().c_str(), 4321, 4321), 0);
    { FileLock lock("TARMADE.LCK"); }
    struct stat st {};
    ASSERT_EQ(::stat("TARMADE.LCK", &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A lock file another user made (another user could hold it and stall every node) is
// refused, naming the file and its owner; the user's own and root's serve.
TEST(LockFile, NeverThroughAnotherUsersLockFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users and become one";
    constexpr uid_t door = 4321, other = 4322;
    struct Case {
        const char* what;
        uid_t owner;
        bool refused;
    };
    const Case cases[] = {{"another user's", other, true}, {"the door user's own", door, false}, {"root's", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        dir.write("TARMADE.LCK", "");
        ASSERT_EQ(::chown("TARMADE.LCK", c.owner, c.owner), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(20);
            if (::setegid(door) != 0 || ::seteuid(door) != 0) ::_exit(100);
            try {
                FileLock lock("TARMADE.LCK");
            } catch (const GameError& e) {
                const bool named = e.detail.find("TARMADE.LCK") != std::string::npos &&
                                   e.detail.find(std::to_string(other)) != std::string::npos;
                ::_exit(e.number == err::pathAccess && named ? 1 : 101);
            }
            ::_exit(0);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.refused ? 1 : 0);
    }
}

// A link or a FIFO planted at a log's name: nothing is written through it or waited for.
TEST(AppendedLines, NeverThroughALinkNorToAnOddFile) {
    Folder dir;
    fs::create_directory("OUTSIDE");
    dir.write("OUTSIDE/script", "echo hello\n");
    fs::create_symlink("OUTSIDE/script", "TARMADE.LOG");
    fs::create_symlink("OUTSIDE/new", "TARMADE.ERR");
    ASSERT_EQ(::mkfifo("TARMAD2.ERR", 0644), 0);
    for (const char* name : {"TARMADE.LOG", "tarmade.err"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorInChild([&] { appendLine(name, "$(touch ../p)"); }), err::pathAccess);
    }
    EXPECT_EQ(errorInChild([] { appendLine("TARMADE.LOG", "$(touch ../p)", "\n", NameLookup::exact); }), err::pathAccess);
    // A FIFO is refused at once, with or without a reader at its other end.
    const std::optional<int> fifo = errorInChild([] { appendLine("TARMAD2.ERR", "x"); });
    EXPECT_TRUE(fifo && *fifo > 0) << (fifo ? *fifo : 0);
    const int reader = ::open("TARMAD2.ERR", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_EQ(errorInChild([] { appendLine("TARMAD2.ERR", "x"); }), err::pathAccess);
    ::close(reader);
    EXPECT_EQ(dir.read("OUTSIDE/script"), "echo hello\n");
    EXPECT_FALSE(fs::exists("OUTSIDE/new"));
}

TEST(AppendedLines, EndWithCrLfAndCreateTheFile) {
    Folder dir;
    appendLine("LOG.ERR", "first");
    appendLine("log.err", "second");
    EXPECT_EQ(dir.read("LOG.ERR"), "first\r\nsecond\r\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{"LOG.ERR"});
}

}  // namespace
}  // namespace tarm::test
