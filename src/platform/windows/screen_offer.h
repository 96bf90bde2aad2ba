#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen_model.h"
#include "platform/windows/screen_pipe.h"

namespace tarm::windows {

// What the Windows platform does for the sysop's tools, in one piece: the game's screen
// pipe and its marker, the watchers on it, and the status a node list is told. The
// platform adds wait handles() to its one wait and calls serve() after every wake (and
// whenever the screen changed); keys the watchers typed come out of takeKey().
class ScreenOffer {
public:
    ScreenOffer();
    // Platform::offerLocalScreen: false only when a game still running holds the name.
    bool offer(const std::string& markerName);
    // Platform::removeOrphanScreens.
    void removeOrphans(const std::function<std::optional<int>(const std::string&)>& processOf) {
        removeOrphanMarkers(processOf);
    }
    // Platform::publishNodeStatus.
    void publish(const std::vector<std::pair<std::string, std::string>>& fields) { status_ = fields; }

    void addWaitHandles(std::vector<HANDLE>& handles) const;
    // Milliseconds the wait may sleep at most: until a slow hello is let go or a
    // watcher's begun escape sequence counts as a key; -1 for no limit.
    int waitLimitMs() const;
    // Answers status queries, takes new watchers, sends each the screen as it is now,
    // reads their keys and lets the lost ones go. Never waits.
    void serve(const ScreenModel& model);
    // A watcher typed a key that has not been taken.
    bool keyWaiting();
    // The next key a watcher typed, oldest watcher first; nothing when none.
    std::optional<std::string> takeKey();
    // A sysop watches now.
    bool watched() const;
    std::string statusText() const;

private:
    std::unique_ptr<ScreenPipe> pipe_;
    std::vector<std::unique_ptr<PipeWatcher>> watchers_;
    std::vector<std::pair<std::string, std::string>> status_;
    double startedAt_;
};

}  // namespace tarm::windows
