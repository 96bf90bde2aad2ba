#pragma once
#include <cstdint>
#include <string>

#include "platform/frame_renderer.h"
#include "platform/screen_model.h"

namespace tarm {

// What one view of the local screen has been sent, and the bytes that bring it to the
// screen as it is now: the changed cells, and the bells rung since. The same for a
// terminal and for a sysop's watcher on any system.
class FramePresenter {
public:
    // A view that is not the node's own terminal joins a game under way: it hears the
    // bells from then on, not the caller's old ones.
    explicit FramePresenter(bool joinsLater) : joinsLater_(joinsLater) {}
    // The bytes for the model now, drawn for a view of `size`; nothing when the view
    // already shows it.
    std::string next(const ScreenModel& model, TerminalSize size);
    // The view shows something else now (a new size, a cleared terminal): the next
    // frame draws every cell.
    void redrawAll() { shownValid_ = false; }

private:
    bool joinsLater_;
    Frame shown_;
    bool shownValid_ = false;
    bool everShown_ = false;
    uint64_t shownVersion_ = 0, shownBells_ = 0;
};

// The frame a view of `size` shows: one shorter than the screen keeps the status line on
// its last row.
Frame frameForSize(const ScreenModel& model, TerminalSize size);

}  // namespace tarm
