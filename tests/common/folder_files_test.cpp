#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "common/errors.h"
#include "common/files.h"
#include "common/folder_files.h"
#include "support/error_of.h"
#include "support/harness.h"
#include "support/folder_names.h"

// A folder that fails part way through its listing, as readdir() does on a 32-bit build
// without 64-bit file offsets on a large file system (EOVERFLOW): while set, every
// listing in this program gives this many entries and then fails.
namespace {
int listingFailsAfter = -1;
int listedSoFar = 0;

template <typename Entry>
Entry* failingOr(Entry* (*real)(DIR*), DIR* d) {
    if (listingFailsAfter >= 0 && listedSoFar++ >= listingFailsAfter) {
        errno = EOVERFLOW;
        return nullptr;
    }
    return real(d);
}
}  // namespace

// With 64-bit file offsets on a 32-bit machine the C library's header names readdir64
// for readdir: this definition then stands in for that one.
#if defined(__USE_FILE_OFFSET64) && !defined(__LP64__)
constexpr const char* readdirSymbol = "readdir64";
#else
constexpr const char* readdirSymbol = "readdir";
#endif

extern "C" dirent* readdir(DIR* d) {
    static auto* real = reinterpret_cast<dirent* (*)(DIR*)>(::dlsym(RTLD_NEXT, readdirSymbol));
    return failingOr(real, d);
}

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct FailingListing {
    explicit FailingListing(int after) {
        listedSoFar = 0;
        listingFailsAfter = after;
    }
    ~FailingListing() { listingFailsAfter = -1; }
};

// A folder on another file system than the test's own (a tmpfs in /dev/shm), removed
// when it goes; available() is false where there is none.
class OtherFileSystemFolder {
public:
    OtherFileSystemFolder() {
        std::error_code ec;
        path_ = fs::path("/dev/shm") / ("tarmacade-test-" + std::to_string(::getpid()));
        fs::remove_all(path_, ec);
        struct stat here {}, there {};
        available_ = fs::create_directory(path_, ec) && ::stat(".", &here) == 0 &&
                     ::stat(path_.c_str(), &there) == 0 && here.st_dev != there.st_dev;
    }
    ~OtherFileSystemFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    bool available() const { return available_; }

private:
    fs::path path_;
    bool available_ = false;
};

TEST(PlainFilesIn, ListsPlainFilesOnlySorted) {
    TempDir dir;
    fs::create_directory("IN");
    for (const char* name : {"b.tlp", "A.TLP", "c"}) write(fs::path("IN") / name, name);
    fs::create_directory("IN/FOLDER");
    fs::create_symlink("b.tlp", "IN/link");
    ASSERT_EQ(::mkfifo("IN/fifo", 0644), 0);
    EXPECT_EQ(plainFilesIn("IN"), (std::vector<std::string>{"A.TLP", "b.tlp", "c"}));
    EXPECT_EQ(errorOf([] { plainFilesIn("MISSING"); }), err::fileNotFound);
}

// A listing that fails part way through is an error: never a shorter folder, whose
// missing files (a packet, a drop file of another case) would silently not be there.
TEST(FolderListing, AFailurePartWayIsAnErrorNeverAShortList) {
    TempDir dir;
    fs::create_directory("IN");
    for (const char* name : {"TL0001-1.TLP", "TL0001-2.TLP", "TL0001-3.TLP"}) write(fs::path("IN") / name, "x");
    write("door32.sys", "0\n");
    for (const int after : {0, 1, 3}) {
        SCOPED_TRACE(after);
        FailingListing failing(after);
        EXPECT_EQ(errorOf([] { plainFilesIn("IN"); }), err::deviceIo);
        listedSoFar = 0;
        EXPECT_EQ(errorOf([] { resolveFileName("DOOR32.SYS"); }), err::deviceIo);
    }
    EXPECT_EQ(plainFilesIn("IN").size(), 3u);
    EXPECT_EQ(resolveFileName("DOOR32.SYS"), "door32.sys");
}

TEST(MoveIntoFolder, TakesTheNextFreeNameAndNeverReplaces) {
    TempDir dir;
    fs::create_directory("bad");
    write("bad/P.TLP", "first");
    write("bad/P.TLP.1", "second");
    write("P.TLP", "third");
    EXPECT_EQ(moveIntoFolder("P.TLP", "bad"), "bad/P.TLP.2");
    EXPECT_EQ(read("bad/P.TLP"), "first");
    EXPECT_EQ(read("bad/P.TLP.1"), "second");
    EXPECT_EQ(read("bad/P.TLP.2"), "third");
    EXPECT_FALSE(fs::exists("P.TLP"));
}

// A link at the folder would send what is moved wherever whoever planted it wants.
TEST(MoveIntoFolder, NeverThroughALinkAtTheFolder) {
    TempDir dir;
    fs::create_directory("ELSEWHERE");
    fs::create_directory_symlink("ELSEWHERE", "bad");
    write("P.TLP", "packet");
    EXPECT_EQ(errorOf([] { moveIntoFolder("P.TLP", "bad"); }), err::pathAccess);
    EXPECT_EQ(read("P.TLP"), "packet");
    EXPECT_TRUE(namesIn("ELSEWHERE").empty());
}

// Across file systems a file is copied under a dot-name in the folder it goes to
// (which mailers do not send), flushed, given its name without replacing anything,
// and only then removed where it was. Whatever waits at a temporary name is skipped.
TEST(MoveIntoFolder, AcrossFileSystemsCopiesThenRemoves) {
    TempDir dir;
    OtherFileSystemFolder other;
    if (!other.available()) GTEST_SKIP() << "no folder on another file system (/dev/shm) here";
    const fs::path from = other.path() / "P.TLP";
    write(from, "packet one");
    fs::create_directory("bad");
    write("bad/.P.TLP." + std::to_string(::getpid()) + "-1.TMP", "planted");
    EXPECT_EQ(moveIntoFolder(from.string(), "bad"), "bad/P.TLP");
    EXPECT_EQ(read("bad/P.TLP"), "packet one");
    EXPECT_FALSE(fs::exists(from));
    write(from, "packet two");
    EXPECT_EQ(moveIntoFolder(from.string(), "bad"), "bad/P.TLP.1");
    EXPECT_EQ(read("bad/P.TLP"), "packet one");
    EXPECT_EQ(read("bad/P.TLP.1"), "packet two");
    EXPECT_EQ(namesIn("bad"), (std::set<std::string>{"P.TLP", "P.TLP.1", ".P.TLP." + std::to_string(::getpid()) + "-1.TMP"}));
}

// A folder on another file system takes a new file whole, its temporary file beside it.
TEST(PlaceWithoutReplacing, IntoAFolderOnAnotherFileSystem) {
    TempDir dir;
    OtherFileSystemFolder other;
    if (!other.available()) GTEST_SKIP() << "no folder on another file system (/dev/shm) here";
    const std::string target = (other.path() / "TL0001-5.TLP").string();
    EXPECT_TRUE(placeWithoutReplacing(target, "new packet"));
    EXPECT_FALSE(placeWithoutReplacing(target, "another"));
    EXPECT_EQ(read(target), "new packet");
    EXPECT_EQ(namesIn(other.path()), std::set<std::string>{"TL0001-5.TLP"});
    EXPECT_TRUE(namesIn(".").empty());
}

TEST(MakeFolder, MakesItsParentsAndAcceptsOneThere) {
    TempDir dir;
    makeFolder("a/b/c");
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    makeFolder("a/b/c");
    write("file", "x");
    EXPECT_EQ(errorOf([] { makeFolder("file/sub"); }), err::pathNotFound);
}

TEST(RemoveFile, OneAlreadyGoneIsNoFailure) {
    TempDir dir;
    write("F", "x");
    removeFile("F");
    EXPECT_FALSE(fs::exists("F"));
    EXPECT_EQ(errorOf([] { removeFile("F"); }), std::nullopt);
    fs::create_directory("D");
    EXPECT_TRUE(errorOf([] { removeFile("D"); }).has_value());
}

TEST(Folders, ReadableAndWritableAreTold) {
    TempDir dir;
    fs::create_directory("D");
    write("F", "x");
    EXPECT_TRUE(isReadableFolder("D"));
    EXPECT_TRUE(isWritableFolder("D"));
    EXPECT_FALSE(isReadableFolder("F"));
    EXPECT_FALSE(isReadableFolder("MISSING"));
}

}  // namespace
}  // namespace tarm::test
