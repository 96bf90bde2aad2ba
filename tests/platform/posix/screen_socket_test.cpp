// The screen socket: who may watch, what a dead node leaves, what a live node keeps,
// and the tool's framing however the stream splits it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/attach_protocol.h"
#include "platform/posix/screen_socket.h"
#include "support/unix_socket.h"

namespace tarm::posix {
namespace {

struct Folder {
    Folder() {
        char pattern[] = "/tmp/tarmade-sock-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string at(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// Serves the socket for a while; the watchers it handed over.
std::size_t serveFor(ScreenSocket& s, int passes, const std::string& status = "Node\t1\n") {
    std::size_t watchers = 0;
    for (int i = 0; i < passes; ++i) {
        std::vector<struct pollfd> fds;
        s.addPollFds(fds);
        ::poll(fds.data(), fds.size(), 10);
        watchers += s.serve([&] { return status; }).size();
    }
    return watchers;
}

// All the connection gets until it closes (or a second passes).
std::string everything(int fd) {
    std::string out;
    char buf[1024];
    struct pollfd p {fd, POLLIN, 0};
    while (::poll(&p, 1, 1000) > 0) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// A socket file that nobody listens on any more, as a killed game leaves it.
void leaveDeadSocket(const std::string& path) {
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

// A process number that has just ended.
int endedProcess() {
    pid_t child = ::fork();
    if (child == 0) _exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<int>(child);
}

// Only what a killed game left goes: never a running game's, one that answers, or
// anything that is not a socket.
TEST(ScreenSocket, OrphansOfEndedProcessesAloneAreRemoved) {
    Folder f;
    const std::string before = std::filesystem::current_path();
    std::filesystem::current_path(f.path);
    const int ended = endedProcess();
    const int running = static_cast<int>(::getpid());
    std::map<std::string, int> processes = {{"ended.sock", ended},   {"running.sock", running},
                                            {"answers.sock", ended}, {"plain.sock", ended},
                                            {"unknown.sock", 0}};
    leaveDeadSocket("ended.sock");
    leaveDeadSocket("running.sock");
    leaveDeadSocket("unknown.sock");
    ScreenSocket live("answers.sock");
    ASSERT_EQ(live.outcome(), ScreenSocket::Outcome::offered);
    std::ofstream("plain.sock") << "x";
    removeOrphanSockets([&](const std::string& name) -> std::optional<int> {
        auto p = processes.find(name);
        if (p == processes.end() || p->second == 0) return std::nullopt;
        return p->second;
    });
    std::filesystem::current_path(before);
    EXPECT_FALSE(std::filesystem::exists(f.path / "ended.sock"));
    for (const char* kept : {"running.sock", "answers.sock", "plain.sock", "unknown.sock"})
        EXPECT_TRUE(std::filesystem::exists(f.path / kept)) << kept;
}

TEST(ScreenSocket, OfferedToItsOwnerAloneAndGoneAfterwards) {
    Folder f;
    std::string path = f.at("TARMADE.SOK");
    {
        ScreenSocket s(path);
        ASSERT_EQ(s.outcome(), ScreenSocket::Outcome::offered);
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScreenSocket, ADeadNodesSocketIsReplacedALiveOneKept) {
    Folder f;
    std::string path = f.at("TARMAD2.SOK");
    {
        // A socket nobody listens on any more, as a killed node leaves it.
        int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::bind(dead, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr), 0);
        ::close(dead);
    }
    ScreenSocket first(path);
    EXPECT_EQ(first.outcome(), ScreenSocket::Outcome::offered);
    {
        ScreenSocket second(path);
        EXPECT_EQ(second.outcome(), ScreenSocket::Outcome::taken);
    }
    // The one that lost leaves the live node's socket where it is.
    EXPECT_TRUE(std::filesystem::is_socket(path));
    int fd = test::connectUnix(path);
    EXPECT_GE(fd, 0);
    ::close(fd);
}

TEST(ScreenSocket, AFileThatIsNoSocketIsLeftAlone) {
    Folder f;
    std::string path = f.at("TARMADE.SOK");
    { std::FILE* file = std::fopen(path.c_str(), "w"); std::fclose(file); }
    {
        ScreenSocket s(path);
        EXPECT_EQ(s.outcome(), ScreenSocket::Outcome::failed);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(ScreenSocket, WhoMayWatch) {
    struct Case {
        uid_t peer, self;
        bool allowed;
    } cases[] = {{1000, 1000, true}, {0, 1000, true}, {1001, 1000, false}, {65534, 0, false}, {0, 0, true},
                 {static_cast<uid_t>(-1), 1000, false}};
    for (const Case& c : cases) EXPECT_EQ(peerMayWatch(c.peer, c.self), c.allowed) << c.peer << " " << c.self;
}

TEST(ScreenSocket, AStrangerIsClosedOnAndSeesNothing) {
    // Through a fake credential check, so it runs as any user.
    Folder f;
    ScreenSocket s(f.at("TARMADE.SOK"));
    s.peerUid = [](int) { return static_cast<uid_t>(::geteuid() + 1); };
    int fd = test::connectUnix(s.path());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, encodeAttachHello(25, 80).data(), attachHelloSize), 5);
    EXPECT_EQ(serveFor(s, 5), 0u);
    EXPECT_EQ(everything(fd), "");
    ::close(fd);

    s.peerUid = socketPeerUid;
    fd = test::connectUnix(s.path());
    ASSERT_EQ(::write(fd, "Q", 1), 1);
    serveFor(s, 5, "Player\tROAD HOG\n");
    EXPECT_EQ(everything(fd), "Player\tROAD HOG\n");
    ::close(fd);
}

TEST(ScreenSocket, AnotherUserIdIsRefusedByTheRealCheck) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    Folder f;
    ScreenSocket s(f.at("TARMADE.SOK"));
    // The folder and socket are opened to the other user, so only the check stands.
    ::chmod(f.path.c_str(), 0755);
    ::chmod(s.path().c_str(), 0666);
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        int fd = test::connectUnix(s.path());
        if (fd < 0) _exit(3);
        // The node may have closed on it already: then the question goes nowhere.
        ::send(fd, "Q", 1, MSG_NOSIGNAL);
        std::string got = everything(fd);
        if (::write(result[1], got.data(), got.size()) < 0) _exit(5);
        _exit(0);
    }
    ::close(result[1]);
    EXPECT_EQ(serveFor(s, 20, "Player\tROAD HOG\n"), 0u);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(everything(result[0]), "");
    ::close(result[0]);
}

TEST(ScreenSocket, AWatcherIsHandedOverAtItsSize) {
    Folder f;
    ScreenSocket s(f.at("TARMADE.SOK"));
    int fd = test::connectUnix(s.path());
    // The hello in two pieces, keys right behind it: the keys are the view's to read.
    std::string hello = encodeAttachHello(40, 132);
    ASSERT_EQ(::write(fd, hello.data(), 2), 2);
    EXPECT_EQ(serveFor(s, 3), 0u);
    std::string rest = hello.substr(2) + encodeKeys("x");
    ASSERT_EQ(::write(fd, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    std::vector<std::unique_ptr<View>> got;
    for (int i = 0; i < 50 && got.empty(); ++i) {
        std::vector<struct pollfd> fds;
        s.addPollFds(fds);
        ::poll(fds.data(), fds.size(), 10);
        got = s.serve([] { return std::string(); });
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->size().rows, 40);
    EXPECT_EQ(got[0]->size().cols, 132);
    EXPECT_EQ(got[0]->takeKey(), "x");
    ::close(fd);
}

// A connection that is not refused yet: connected, or still in the listen queue.
int connectSoon(const std::string& path, ScreenSocket& s) {
    for (int tries = 0; tries < 100; ++tries) {
        struct sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) == 0) return fd;
        ::close(fd);
        serveFor(s, 1);  // a full queue: the node accepts, as a blocking connect waits for
    }
    return -1;
}

// Fifty watchers connect at once; their hellos come after the node has accepted them
// all. Every one is served: none is put out for the others.
TEST(ScreenSocket, ABurstOfWatchersIsServedWhole) {
    Folder f;
    ScreenSocket s(f.at("TARMADE.SOK"));
    std::vector<int> watchers;
    for (int i = 0; i < 50; ++i) {
        watchers.push_back(connectSoon(s.path(), s));
        ASSERT_GE(watchers.back(), 0);
    }
    serveFor(s, 2);  // all accepted, no hello yet
    const std::string hello = encodeAttachHello(25, 80);
    for (int fd : watchers) ASSERT_EQ(::write(fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    std::size_t served = 0;
    for (int i = 0; i < 50 && served < watchers.size(); ++i) served += serveFor(s, 1);
    EXPECT_EQ(served, watchers.size());
    for (int fd : watchers) ::close(fd);
}

// More connections than the node keeps waiting for their hello: the waiting ones keep
// their places, the one too many is told why before it is closed.
TEST(ScreenSocket, OneConnectionTooManyIsToldWhy) {
    Folder f;
    ScreenSocket s(f.at("TARMADE.SOK"));
    const std::string hello = encodeAttachHello(25, 80);
    std::vector<int> waiting;
    for (int i = 0; i < 64; ++i) {
        waiting.push_back(connectSoon(s.path(), s));
        ASSERT_GE(waiting.back(), 0);
        ASSERT_EQ(::write(waiting.back(), hello.data(), 2), 2);
    }
    EXPECT_EQ(serveFor(s, 2), 0u);
    int late = connectSoon(s.path(), s);
    ASSERT_GE(late, 0);
    ASSERT_EQ(::write(late, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    EXPECT_EQ(serveFor(s, 2), 0u);
    const std::string told = everything(late);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0], refusalMark);
    EXPECT_NE(told.find("too many connections"), std::string::npos) << told;
    // The first of the waiting ones finishes its hello and is served.
    ASSERT_EQ(::write(waiting.front(), hello.data() + 2, hello.size() - 2), static_cast<ssize_t>(hello.size() - 2));
    EXPECT_EQ(serveFor(s, 3), 1u);
    for (int fd : waiting) ::close(fd);
    ::close(late);
}

TEST(ScreenSocket, AWaitWakesWhenAHalfHelloIsDue) {
    Folder f;
    ScreenSocket s(f.at("TARMADE.SOK"));
    EXPECT_LT(s.secondsToNextLetGo(), 0);
    int fd = test::connectUnix(s.path());
    ASSERT_EQ(::write(fd, "A", 1), 1);
    serveFor(s, 1);
    const double due = s.secondsToNextLetGo();
    EXPECT_GE(due, 0);
    EXPECT_LE(due, 5.0);
    ::close(fd);
}

TEST(AttachProtocol, MessagesSurviveAnySplit) {
    std::string stream = encodeKeys("ab") + encodeSize(30, 100) + encodeKeys(std::string(300, 'k'));
    for (std::size_t cut = 1; cut < stream.size(); cut += 7) {
        AttachReader r;
        r.feed(stream.substr(0, cut));
        std::string keys;
        int sizes = 0;
        auto drain = [&] {
            while (auto m = r.next()) {
                if (m->kind == AttachMessage::Kind::keys) keys += m->keys;
                else if (m->rows == 30 && m->cols == 100) ++sizes;
            }
        };
        drain();
        r.feed(stream.substr(cut));
        drain();
        EXPECT_EQ(keys, "ab" + std::string(300, 'k')) << cut;
        EXPECT_EQ(sizes, 1) << cut;
        EXPECT_FALSE(r.broken());
    }
    AttachReader junk;
    junk.feed("GET / HTTP/1.0\r\n");
    EXPECT_FALSE(junk.next());
    EXPECT_TRUE(junk.broken());
}

}  // namespace
}  // namespace tarm::posix
