/*
 * Decides what a view still needs by comparing the model's version and bell count with those last
 * sent, then has the renderer turn the difference into bytes.
 */
#include "platform/frame_presenter.h"

#include <algorithm>

namespace tarm {
namespace {

constexpr uint64_t mostBellsAtOnce = 8;

}  // namespace

Frame frameForSize(const ScreenModel& model, TerminalSize size) {
    Frame f = Frame::of(model);
    if (size.rows > 0 && size.rows < ScreenModel::rows) {
        for (int c = 1; c <= ScreenModel::cols; ++c) {
            auto at = static_cast<std::size_t>((size.rows - 1) * ScreenModel::cols + (c - 1));
            // With 10 rows, screen row 25 lands on row 10, and a cursor at row 10 or below moves
            // up to row 9.
            f.cells[at] = model.cell(ScreenModel::rows, c);
        }
        if (f.cursorRow >= size.rows) f.cursorRow = size.rows - 1 > 0 ? size.rows - 1 : 1;
    }
    return f;
}

std::string FramePresenter::next(const ScreenModel& model, TerminalSize size) {
    if (!everShown_ && joinsLater_) shownBells_ = model.bells();
    everShown_ = true;
    if (shownValid_ && model.version() == shownVersion_ && model.bells() == shownBells_) return {};
    Frame frame = frameForSize(model, size);
    std::string out = renderFrame(shownValid_ ? &shown_ : nullptr, frame, size);
    const uint64_t rung = model.bells() - shownBells_;
    // Bells beyond the cap are dropped, not postponed, since shownBells_ catches up with the model
    // below.
    out.append(static_cast<std::size_t>(std::min(rung, mostBellsAtOnce)), '\a');
    shown_ = frame;
    shownValid_ = true;
    shownVersion_ = model.version();
    shownBells_ = model.bells();
    return out;
}

}  // namespace tarm
