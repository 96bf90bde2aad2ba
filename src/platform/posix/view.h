#pragma once
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/attach_protocol.h"
#include "platform/frame_presenter.h"
#include "platform/frame_renderer.h"
#include "platform/key_decoder.h"
#include "platform/screen_model.h"

namespace tarm::posix {

// One place the local screen is shown and the sysop's keys come from: the terminal the
// program runs in, or a sysop's connection to a running node. Each view keeps its own
// descriptors, key decoder, last frame and size, so views come and go independently.
//
// Writes never block: what a view cannot take now waits in a buffer of at most one
// frame's bytes, and the next frame is drawn (as a diff from what the view will then
// show) only once that buffer has gone out. A view that stops reading costs nothing.
class View {
public:
    enum class Kind {
        terminal,  // a tty: raw mode and the alternate screen while it lives
        stream,    // a socket or pipe whose other end draws the bytes (no tty settings)
        attached,  // a sysop's tool on the screen socket: framed keys and sizes in
    };

    View(int inFd, int outFd, Kind kind, bool ownsFds);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Kind kind() const { return kind_; }
    bool lost() const { return lost_; }
    int inFd() const { return lost_ ? -1 : inFd_; }
    int outFd() const { return outFd_; }
    // Bytes are waiting for the view to take them.
    bool wantsWrite() const { return !lost_ && !pending_.empty(); }

    // Draws what changed in the model since the last frame (and rings new bells).
    void present(const ScreenModel& model);
    // Sends what is waiting, as far as the view takes it now.
    void flush();
    // Reads what has arrived without waiting; true when a key is ready.
    bool keyReady();
    std::string takeKey();
    // Milliseconds until a begun escape sequence counts as complete, or -1.
    int escapeWaitMs() const;

    // The view went away (hang-up, closed socket): no more keys, no more drawing.
    void markLost();
    // The size changed (or is told by the other end): draw everything again.
    void resized();
    void setSize(TerminalSize size);
    TerminalSize size() const { return size_; }
    // After SIGCONT: raw mode again and everything drawn.
    void continued();
    // Gives a terminal back: the last frame, cooked mode, normal screen, cursor shown,
    // then `finalText`. Bounded: a terminal that takes nothing is left after half a
    // second (a quarter for each of the two steps).
    void restore(const std::string& finalText);
    // Runs a shell on this terminal and waits for it. Only a terminal view can. When
    // wakeFd turns readable and endRequested() says so, the shell is ended.
    void runShell(const std::string& shellPath, int wakeFd, const std::function<bool()>& endRequested);

    // The terminal is smaller than the 80 x 25 the game draws.
    bool tooSmall() const { return size_.rows < ScreenModel::rows || size_.cols < ScreenModel::cols; }

private:
    void enterRaw();
    // Each of its two drains waits at most `eachWait` seconds.
    void leaveRaw(double eachWait, const std::string& after = {});
    void measure();
    // Sends what is waiting until it is gone or the monotonic clock reaches `until`.
    void drainUntil(double until);
    void takeFramed(std::string_view bytes);

    int inFd_, outFd_;
    Kind kind_;
    bool ownsFds_;
    bool lost_ = false;
    bool raw_ = false;
    struct termios saved_ {};
    int savedInFlags_ = -1, savedOutFlags_ = -1;
    KeyDecoder decoder_;
    AttachReader framing_;
    TerminalSize size_;
    FramePresenter presenter_;
    std::string pending_;
};

}  // namespace tarm::posix
