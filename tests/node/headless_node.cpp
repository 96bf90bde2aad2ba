// The door as a BBS runs it with the caller on standard input/output, the local screen
// headless and offered to the sysop's tools: the program's own start-up and game on the
// real platform, with a plain descriptor line in place of the line driver the program
// does not have yet.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "door/error_trap.h"
#include "door/start_up.h"
#include "platform/posix/posix_platform.h"

namespace {

class DescriptorLine : public tarm::CallerChannel {
public:
    DescriptorLine(int inFd, int outFd) : in_(inFd), out_(outFd) {
        // What a BBS hands a door: bytes as they come, no echo, no line editing.
        struct termios t {};
        if (tcgetattr(in_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(in_, TCSANOW, &t);
        }
    }
    bool charWaiting() override {
        if (!buffered_.empty()) return true;
        struct pollfd p {in_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        char buf[1];  // one at a time: what is left unread, the wait's poll still sees
        ssize_t n = ::read(in_, buf, sizeof buf);
        if (n > 0) buffered_.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN)) carrier_ = false;
        return !buffered_.empty();
    }
    char readChar() override {
        char c = buffered_.front();
        buffered_.erase(0, 1);
        return c;
    }
    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(out_, bytes.data(), bytes.size());
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
            else if (!(n < 0 && errno == EINTR)) {
                carrier_ = false;
                return;
            }
        }
    }
    std::size_t freeOutputRoom() override { return 4096; }
    bool carrier() override { return carrier_; }
    bool clearToSend() override { return true; }
    void close() override {}
    int pollFd() const override { return in_; }

private:
    int in_, out_;
    std::string buffered_;
    bool carrier_ = true;
};

class NodePlatform : public tarm::posix::PosixPlatform {
public:
    tarm::CallerChannel* channel() override { return line_.get(); }
    tarm::CallerChannel& openChannel(const tarm::LineRequest&) override {
        line_ = std::make_unique<DescriptorLine>(0, 1);
        return *line_;
    }

private:
    std::unique_ptr<DescriptorLine> line_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    NodePlatform platform;
    tarm::Game g(platform, commandLine);
    return tarm::runProgram(g, [&] { tarm::startUp(g); });
}
