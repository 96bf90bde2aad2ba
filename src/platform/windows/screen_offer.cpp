#include "platform/windows/screen_offer.h"

#include <algorithm>
#include <cmath>

#include "platform/node_status.h"

namespace tarm::windows {
namespace {

double nowSeconds() { return static_cast<double>(GetTickCount64()) / 1000.0; }

constexpr int mostPasses = 8;

}  // namespace

ScreenOffer::ScreenOffer() : startedAt_(nowSeconds()) {}

bool ScreenOffer::offer(const std::string& markerName) {
    if (pipe_ && pipe_->outcome() == ScreenPipe::Outcome::offered) return true;
    pipe_ = std::make_unique<ScreenPipe>(markerName);
    return pipe_->outcome() != ScreenPipe::Outcome::taken;
}

void ScreenOffer::addWaitHandles(std::vector<HANDLE>& handles) const {
    if (pipe_) pipe_->addWaitHandles(handles);
}

int ScreenOffer::waitLimitMs() const {
    int limit = -1;
    auto fold = [&](int ms) {
        if (ms >= 0) limit = limit < 0 ? ms : std::min(limit, ms);
    };
    if (pipe_) {
        const double next = pipe_->secondsToNextLetGo();
        if (next >= 0) fold(static_cast<int>(std::ceil(next * 1000)) + 1);
    }
    for (const auto& w : watchers_) fold(w->escapeWaitMs());
    return limit;
}

void ScreenOffer::serve(const ScreenModel& model) {
    if (!pipe_) return;
    pipe_->beginPass();
    // Every operation is looked at until none moves: the one activity event was cleared
    // above, so whatever finishes later wakes the next wait. A watcher that keeps
    // sending does not hold the game here: after a few passes the event is set again and
    // the next wait returns at once.
    bool moved = true;
    for (int pass = 0; moved && pass < mostPasses; ++pass) {
        for (auto& w : pipe_->serve([this] { return statusText(); })) watchers_.push_back(std::move(w));
        moved = pipe_->moved();
        for (auto& w : watchers_) {
            moved = w->pump() || moved;
            moved = w->present(model) || moved;
        }
        std::erase_if(watchers_, [](const auto& w) { return w->lost(); });
    }
    if (moved) SetEvent(pipe_->activity());
}

bool ScreenOffer::keyWaiting() {
    return std::any_of(watchers_.begin(), watchers_.end(), [](const auto& w) { return w->keyReady(); });
}

std::optional<std::string> ScreenOffer::takeKey() {
    for (auto& w : watchers_)
        if (w->keyReady()) return w->takeKey();
    return std::nullopt;
}

bool ScreenOffer::watched() const {
    return std::any_of(watchers_.begin(), watchers_.end(), [](const auto& w) { return !w->lost(); });
}

std::string ScreenOffer::statusText() const { return nodeStatusText(status_, nowSeconds() - startedAt_, watched()); }

}  // namespace tarm::windows
