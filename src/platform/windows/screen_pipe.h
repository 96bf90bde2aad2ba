#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/attach_protocol.h"

namespace tarm::windows {

// One sysop watching through the pipe: the screen goes out, framed keys and sizes come
// in. It never blocks the game: a frame goes out only when the last one has left, so a
// slow watcher is sent whole frames, never an unbounded queue.
class PipeWatcher {
public:
    PipeWatcher(HANDLE pipe, int rows, int cols);
    ~PipeWatcher();
    PipeWatcher(const PipeWatcher&) = delete;
    PipeWatcher& operator=(const PipeWatcher&) = delete;

    // Signalled when the sysop sent something or left: a wait includes it.
    HANDLE readEvent() const { return readOv_.hEvent; }
    // The messages that arrived, in order. A frame of an unknown kind, or a broken pipe,
    // ends the watcher (gone()).
    std::vector<AttachMessage> take();
    bool gone() const { return gone_; }
    // The last frame has left: the next may be sent.
    bool ready();
    // Sends the bytes of one frame; call only when ready().
    void send(std::string bytes);
    // The size the watcher's console had when it came.
    int rows() const { return rows_; }
    int cols() const { return cols_; }

private:
    void startRead();
    HANDLE pipe_;
    OVERLAPPED readOv_{};
    OVERLAPPED writeOv_{};
    char readBuffer_[4096];
    std::string writing_;
    bool reading_ = false;
    bool writePending_ = false;
    bool gone_ = false;
    AttachReader reader_;
    int rows_, cols_;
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

    // The events a wait should include: a connection arriving, and each connection's
    // hello.
    void addWaitHandles(std::vector<HANDLE>& handles) const;
    // Takes who connected and reads their hellos without waiting. A status query is
    // answered with `status()` at once; watchers are handed back. A connection that
    // does not say hello within 5 seconds, or that finds too many others still
    // waiting, is told why and closed.
    std::vector<std::unique_ptr<PipeWatcher>> serve(const std::function<std::string()>& status);
    // Seconds until a connection whose hello is not complete is let go, or -1.
    double secondsToNextLetGo() const;

private:
    struct Knock {
        HANDLE pipe;
        OVERLAPPED ov;
        char buffer[attachHelloSize];
        std::string hello;
        double since;
        bool reading;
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
    Outcome outcome_ = Outcome::failed;
    std::vector<std::unique_ptr<Knock>> knocks_;
};

}  // namespace tarm::windows
