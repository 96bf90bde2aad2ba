// Write calls needed to send a 4000-byte screen file to a caller, on a line that
// drains at a modem's speed (1024-byte output buffer, as the port is opened with).
#include <cstdio>
#include <string>

#include "support/fake_platform.h"
#include "support/harness.h"
#include "terminal/output.h"

namespace {

using namespace tarm;

// A caller line whose output buffer empties at `bytesPerSecond` of virtual time.
class ModemLine : public CallerChannel {
public:
    ModemLine(test::FakeClock& clock, double bytesPerSecond) : clock_(clock), rate_(bytesPerSecond) {}
    bool charWaiting() override { return false; }
    char readChar() override { return 0; }
    void write(std::string_view bytes) override {
        drain();
        queued_ += static_cast<double>(bytes.size());
        ++writes;
        sent += bytes.size();
    }
    std::size_t freeOutputRoom() override {
        drain();
        return static_cast<std::size_t>(1024 - queued_);
    }
    bool carrier() override { return true; }
    bool clearToSend() override { return true; }
    void close() override {}
    long writes = 0;
    std::size_t sent = 0;

private:
    void drain() {
        double t = clock_.now;
        queued_ = std::max(0.0, queued_ - (t - last_) * rate_);
        last_ = t;
    }
    test::FakeClock& clock_;
    double rate_;
    double queued_ = 0;
    double last_ = 0;
};

class ModemPlatform : public test::FakePlatform {
public:
    explicit ModemPlatform(double rate) : line(fakeClock(), rate) {}
    CallerChannel* channel() override { return &line; }
    ModemLine line;
};

}  // namespace

int main() {
    std::string art = "\x1b[0;1;33m";
    while (art.size() < 4000) art += "\xdb\xdb\xdb Tarmacade \xdb\xdb\xdb\r\n";
    art.resize(4000);
    std::printf("screen file: %zu bytes\n", art.size());
    for (double baud : {2400.0, 9600.0, 57600.0, 115200.0}) {
        ModemPlatform platform(baud / 10);
        test::TempDir dir;
        {
            FILE* f = std::fopen("PIC.SCR", "wb");
            std::fwrite(art.data(), 1, art.size(), f);
            std::fclose(f);
        }
        Game g(platform, "");
        g.term.remoteMode = 1;
        g.door.fileName = "PIC.SCR";
        showScreenFile(g);
        std::printf("%6.0f bps: %ld write calls for %zu bytes (goal: at most 16)\n", baud, platform.line.writes,
                    platform.line.sent);
    }
}
