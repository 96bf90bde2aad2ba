/*
 * Gives a test one game in a fresh working folder, feeds it files and input, and reads back its
 * screen. Input goes into the scripts of the fake platform, run() carries a test body through the
 * program's own error trap, and the screen functions read the game's screen model afterwards. The
 * working directory belongs to the whole process, so folders that overlap in time must go in the
 * reverse order of their making.
 */
#include "support/harness.h"


#include <fstream>
#include <random>
#include <sstream>

#include "door/error_trap.h"

namespace tarm::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    previous_ = fs::current_path();
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("tarmacade-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        // create_directory returns false when the name is already there, and another name is drawn
        // then.
        if (fs::create_directory(path_)) break;
    }
    fs::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The old directory comes back before the folder is removed. The error_code forms keep a
    // failure from throwing out of a destructor.
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
}

// The class declares the game after the platform and the folder, so both exist before it and
// outlast it.
Harness::Harness(std::string commandLine) : game(std::make_unique<Game>(platform, std::move(commandLine))) {}

void Harness::copyData(std::initializer_list<const char*> names) {
    for (const char* n : names) fs::copy_file(fs::path(TARMACADE_DATA_DIR) / n, dir.path() / n, fs::copy_options::overwrite_existing);
}

void Harness::copyAllData() {
    for (const auto& e : fs::directory_iterator(TARMACADE_DATA_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir.path() / e.path().filename(), fs::copy_options::overwrite_existing);
}

void Harness::writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream f(dir.path() / name, std::ios::binary);
    f << bytes;
}

// A file that cannot be opened reads as empty text; exists() tells the two apart.
std::string Harness::readFile(const std::string& name) const {
    std::ifstream f(dir.path() / name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool Harness::exists(const std::string& name) const { return fs::exists(dir.path() / name); }

void Harness::keys(const std::string& s, double delay) {
    for (char c : s) {
        platform.fakeConsole().keys.push(std::string(1, c), delay);
        delay = 0;
    }
}

// The whole string is one item, as the two bytes of an extended key must arrive in one read.
void Harness::key(const std::string& k, double delay) { platform.fakeConsole().keys.push(k, delay); }

void Harness::callerBytes(const std::string& s, double delay) {
    for (char c : s) {
        platform.fakeChannel().input.push(std::string(1, c), delay);
        delay = 0;
    }
}

// Sets the channel open directly, without openChannel(), so lastRequest stays as it was.
void Harness::connectCaller() {
    platform.channelOpen = true;
    g().term.remoteMode = 1;
    g().door.comPortName = "COM1:";
}

namespace {

// The body returned: no ending of the game's, so nothing for the play log either.
struct BodyReturned {};

}  // namespace

int Harness::run(const std::function<void(Game&)>& body) {
    try {
        return runProgram(g(), [&] {
            body(g());
            // Output still gathered goes to the channel before the body counts as returned. A body
            // that throws skips this step.
            sendGathered(g());
            throw BodyReturned{};
        });
    } catch (const BodyReturned&) {
        return -2;
    }
}

std::string Harness::screenRow(int row) const {
    std::string s = game->platform.console().screen().rowText(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Harness::screenText() const {
    std::string out;
    for (int r = 1; r <= ScreenModel::rows; ++r) {
        out += screenRow(r);
        if (r < ScreenModel::rows) out += '\n';
    }
    return out;
}

bool contains(const std::string& s, const std::string& needle) { return s.find(needle) != std::string::npos; }

int occurrences(const std::string& s, const std::string& needle) {
    int n = 0;
    // An empty needle would be found at the same place again and again, and the loop would never
    // end.
    if (needle.empty()) return n;
    // The search goes on behind the whole match, so "aa" counts twice in "aaaa".
    for (std::size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + needle.size())) ++n;
    return n;
}

}  // namespace tarm::test
