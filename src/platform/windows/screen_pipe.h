#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/attach_protocol.h"
#include "platform/frame_presenter.h"
#include "platform/key_decoder.h"
#include "platform/screen_model.h"

namespace tarm::windows {

// One sysop watching through the pipe, a view of the local screen like the node's own
// console: the screen goes out, framed keys and sizes come in. It never blocks the game:
// a frame goes out only when the last one has left, so a slow watcher is sent whole
// frames (each from what it was last sent), never an unbounded queue.
//
// Its reads and writes signal the pipe's one activity event (see ScreenPipe), so any
// number of watchers cost the game's wait one handle.
class PipeWatcher {
public:
    PipeWatcher(HANDLE pipe, TerminalSize size, HANDLE activity);
    ~PipeWatcher();
    PipeWatcher(const PipeWatcher&) = delete;
    PipeWatcher& operator=(const PipeWatcher&) = delete;

    // The sysop left, the pipe broke, or the far end sent a frame of an unknown kind.
    bool lost() const { return lost_; }
    // Takes what has arrived and what has gone out, without waiting; true when anything
    // had (an operation finished or began).
    bool pump();
    // Draws what changed in the model since the last frame, once the last has gone out;
    // true when a frame began to go out.
    bool present(const ScreenModel& model);
    // A key is ready (a begun escape sequence counts once its time is up).
    bool keyReady();
    std::string takeKey();
    // Milliseconds until a begun escape sequence counts as complete, or -1.
    int escapeWaitMs() const;
    TerminalSize size() const { return size_; }

private:
    void startRead();
    void take(std::string_view bytes);
    HANDLE pipe_;
    OVERLAPPED readOv_{};
    OVERLAPPED writeOv_{};
    char readBuffer_[4096];
    std::string writing_;
    bool reading_ = false;
    bool writePending_ = false;
    bool lost_ = false;
    AttachReader framing_;
    KeyDecoder decoder_;
    FramePresenter presenter_{true};
    TerminalSize size_;
};

// Removes the markers in the current folder that `processOf` ties to a process no
// longer running and whose pipe nobody answers.
void removeOrphanMarkers(const std::function<std::optional<int>(const std::string&)>& processOf);

// A node's local screen offered on a named pipe, found through its marker file in the
// door's folder (see screen_pipe_name.h). The pipe lets only the door's own user and
// the administrators open it, and every connection is checked against the process at
// its other end: a stranger is closed on before one byte is read or sent.
//
// A marker left by a game that died (nobody answers its pipe) is replaced; a name a
// live game answers on is left alone. The marker goes with this object, and only while
// it still names this process.
class ScreenPipe {
public:
    enum class Outcome { offered, taken, failed };

    explicit ScreenPipe(std::string markerName);
    ~ScreenPipe();
    ScreenPipe(const ScreenPipe&) = delete;
    ScreenPipe& operator=(const ScreenPipe&) = delete;

    Outcome outcome() const { return outcome_; }
    const std::string& markerName() const { return marker_; }

    // The events a wait should include: a connection arriving, and the activity of every
    // connection (hellos, and the watchers' keys and frames). One event serves them all:
    // it is cleared at the start of each serve, which then looks at every operation
    // until none moves, so no completion is missed.
    void addWaitHandles(std::vector<HANDLE>& handles) const;
    HANDLE activity() const { return activity_; }
    // Clears the activity event; call before serve() and the watchers' pump().
    void beginPass();
    // Takes who connected and reads their hellos without waiting. A status query is
    // answered with `status()` at once; watchers are handed back. A connection that
    // does not say hello within 5 seconds, or that finds too many others still
    // waiting, is told why and closed.
    std::vector<std::unique_ptr<PipeWatcher>> serve(const std::function<std::string()>& status);
    // Something moved in the last serve: serve again before waiting.
    bool moved() const { return moved_; }
    // Seconds until a connection whose hello is not complete is let go, or -1.
    double secondsToNextLetGo() const;

private:
    struct Knock {
        HANDLE pipe = INVALID_HANDLE_VALUE;
        OVERLAPPED ov{};
        char buffer[attachHelloSize] = {};
        std::string hello;
        double since = 0;
        bool reading = false;
    };
    bool listen(bool first);
    void takeConnection(std::vector<std::unique_ptr<PipeWatcher>>& watchers, const std::function<std::string()>& status);
    // True when the knock is done with (served, refused or gone).
    bool readHello(Knock& k, std::vector<std::unique_ptr<PipeWatcher>>& watchers,
                   const std::function<std::string()>& status, double now);
    void closeKnock(Knock& k);

    std::string marker_;
    std::wstring path_;
    std::string self_;
    PSECURITY_DESCRIPTOR security_ = nullptr;  // the owner and the administrators only
    HANDLE listening_ = INVALID_HANDLE_VALUE;
    OVERLAPPED listenOv_{};
    bool connected_ = false;
    HANDLE activity_ = nullptr;
    bool moved_ = false;
    Outcome outcome_ = Outcome::failed;
    std::vector<std::unique_ptr<Knock>> knocks_;
};

}  // namespace tarm::windows
