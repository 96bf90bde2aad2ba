#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "common/game.h"
#include "support/fake_platform.h"

namespace tarm::test {

// A fresh working directory for one test; the previous one comes back afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, previous_;
};

// How often needle stands in s (occurrences that do not overlap).
int occurrences(const std::string& s, const std::string& needle);

// One game on the test platform in its own working directory.
class Harness {
public:
    explicit Harness(std::string commandLine = "/LOCAL");

    FakePlatform platform;
    TempDir dir;
    std::unique_ptr<Game> game;
    Game& g() { return *game; }

    // Files: shipped data copied in, or written here.
    void copyData(std::initializer_list<const char*> names);
    void copyAllData();
    void writeFile(const std::string& name, const std::string& bytes);
    std::string readFile(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Input: each character of s as one local key / caller byte. The first one comes
    // `delay` virtual seconds after the game first looks for it, the rest at once;
    // the default lets an answer survive the purge that starts most prompts (keys
    // scripted with delay 0 count as typed ahead, and a purge discards them).
    static constexpr double afterPrompt = 0.01;
    void keys(const std::string& s, double delay = afterPrompt);
    void key(const std::string& k, double delay = afterPrompt);
    void callerBytes(const std::string& s, double delay = afterPrompt);
    // A caller on the test channel.
    void connectCaller();

    // Runs body the way main runs the program (error trap included); returns the exit
    // status, or -2 when the body returned without ending the program.
    int run(const std::function<void(Game&)>& body);

    // The local screen as text: rows 1..25 joined with '\n', trailing blanks trimmed.
    std::string screenText() const;
    std::string screenRow(int row) const;
    // What the caller received once the game writes what it gathered, and how often
    // needle is in it.
    const std::string& callerText() {
        sendGathered(g());
        return platform.fakeChannel().sent;
    }
    // From here on callerText() holds only what the game sends next.
    void forgetCallerText() {
        sendGathered(g());
        platform.fakeChannel().sent.clear();
    }
    int sentCount(const std::string& needle) { return occurrences(callerText(), needle); }
};

// s contains needle?
bool contains(const std::string& s, const std::string& needle);

}  // namespace tarm::test
