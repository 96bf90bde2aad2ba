/*
 * Draws one screen model into a list of views and merges the keys they deliver. The primary view,
 * once taken, stays at the front of the list even after it is lost; watching views follow it and
 * can be dropped. Keys are taken in list order, and the view that gave the last one decides
 * whether a shell may open. restore() does its work once, whether the destructor, the exit handler
 * or the terminate handler gets there first.
 */
#include "platform/posix/terminal_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include "common/cp437_utf8.h"

namespace tarm::posix {
namespace {

// The console whose terminal the backstops give back.
TerminalConsole* activeConsole = nullptr;
std::terminate_handler previousTerminate = nullptr;

// Ctrl-C at the node's own keyboard means what it means everywhere on Linux: stop. The
// game's own stop key is ESC. (A watching sysop's Ctrl-C leaves the watch instead.)
void asSysopKey(std::string& key) {
    if (key.size() == 1 && key[0] == '\x03') key[0] = '\x1b';
}

}  // namespace

void writeQuietly(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A non-blocking descriptor that is full (EAGAIN) also ends here, and the remaining bytes
        // are dropped.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

TerminalConsole::TerminalConsole(int inFd, int outFd, LocalScreen where) : inFd_(inFd), outFd_(outFd) {
    if (!activeConsole) {
        activeConsole = this;
        previousTerminate = std::set_terminate(terminateBackstop);
        static bool atExitSet = false;
        // Registered once per process, since an exit handler cannot be taken back; it looks up
        // activeConsole only when it runs, so a destroyed console is not touched.
        if (!atExitSet) std::atexit([] { if (activeConsole) activeConsole->restore(); });
        atExitSet = true;
    }
    choose(where);
}

TerminalConsole::~TerminalConsole() {
    // Before the views go: restore() needs the primary view to give the terminal back.
    restore();
    views_.clear();
    if (activeConsole == this) {
        activeConsole = nullptr;
        std::set_terminate(previousTerminate);
    }
}

void TerminalConsole::terminateBackstop() {
    if (activeConsole) activeConsole->restore();
    if (previousTerminate) previousTerminate();
    // A terminate handler must not return, so this ends the program when there is no earlier
    // handler or it came back.
    std::abort();
}

void TerminalConsole::choose(LocalScreen where) {
    if (where_ != LocalScreen::undecided || where == LocalScreen::undecided) return;
    where_ = where;
    if (where != LocalScreen::terminal) return;
    if (!isatty(inFd_) || !isatty(outFd_)) {
        where_ = LocalScreen::headless;
        return;
    }
    auto view = std::make_unique<View>(inFd_, outFd_, View::Kind::terminal, false);
    if (view->lost()) {
        where_ = LocalScreen::headless;
        return;
    }
    smallNoticeDue_ = view->tooSmall();
    // In front, even if watchers joined earlier: primary() looks only at the first view.
    views_.insert(views_.begin(), std::move(view));
    hadPrimary_ = true;
}

View* TerminalConsole::primary() const {
    // hadPrimary_ is tested first because without a primary the front view is a watcher.
    if (!hadPrimary_ || views_.empty() || views_.front()->lost()) return nullptr;
    return views_.front().get();
}

View& TerminalConsole::addView(std::unique_ptr<View> view) {
    views_.push_back(std::move(view));
    views_.back()->present(model_);
    return *views_.back();
}

void TerminalConsole::forgetLostViews() {
    // A lost primary is skipped and kept; erasing it would make the first watcher pass for the
    // primary.
    auto first = views_.begin() + (hadPrimary_ ? 1 : 0);
    for (auto it = first; it != views_.end();) {
        if ((*it)->lost()) {
            // Cleared before the view is freed, so no later comparison uses a dangling pointer.
            if (lastKeyFrom_ == it->get()) lastKeyFrom_ = nullptr;
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
}

int TerminalConsole::keyboardFd() const {
    View* p = primary();
    return p ? p->inFd() : -1;
}

void TerminalConsole::present() {
    if (restored_) return;
    for (auto& v : views_) v->present(model_);
}

bool TerminalConsole::keyReady() {
    bool ready = false;
    // No early exit: each view must be asked, since asking is what reads its input.
    for (auto& v : views_)
        if (v->keyReady()) ready = true;
    return ready;
}

std::string TerminalConsole::readKey() {
    for (auto& v : views_) {
        std::string key = v->takeKey();
        if (!key.empty()) {
            lastKeyFrom_ = v.get();
            if (v.get() == primary()) asSysopKey(key);
            return key;
        }
    }
    return {};
}

int TerminalConsole::escapeWaitMs() const {
    int wait = -1;
    for (auto& v : views_) {
        int w = v->escapeWaitMs();
        // The shortest wait wins and -1 counts as none: -1, 40 and 15 give 15.
        if (w >= 0 && (wait < 0 || w < wait)) wait = w;
    }
    return wait;
}

void TerminalConsole::lost() {
    if (View* p = primary()) p->markLost();
}

void TerminalConsole::resized() {
    if (View* p = primary()) {
        p->resized();
        // Once due the notice stays due, even if the terminal grows again later.
        smallNoticeDue_ = smallNoticeDue_ || p->tooSmall();
    }
    present();
}

void TerminalConsole::continued() {
    if (View* p = primary()) p->continued();
    present();
}

bool TerminalConsole::keyFromShellSeat() {
    View* p = primary();
    return p && lastKeyFrom_ == p;
}

void TerminalConsole::runShell(const std::string& shellPath) {
    // Only the sysop at the node's own terminal gets a shell; a watching view does not.
    if (!keyFromShellSeat()) return;
    primary()->runShell(shellPath, shellWakeFd_, shellEnds_);
    present();
}

std::string TerminalConsole::finalText() const {
    int last = 0;
    for (int r = 1; r <= ScreenModel::textRows; ++r)
        if (model_.rowText(r).find_first_not_of(' ') != std::string::npos) last = r;
    std::string out;
    for (int r = 1; r <= last; ++r) {
        std::string row = model_.rowText(r);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and an empty line remains.
        row.erase(row.find_last_not_of(' ') + 1);
        out += cp437GlyphsUtf8(row);
        out += "\r\n";
    }
    return out;
}

void TerminalConsole::restore() {
    if (restored_) return;
    // Set before any work, so a backstop that fires during the restore returns at once.
    restored_ = true;
    std::string text = finalText();
    if (View* p = primary()) {
        // Drawn directly on the view, because the console's own present() does nothing once
        // restored_ is set.
        p->present(model_);
        if (smallNoticeDue_)
            text += "tarmade: this terminal is smaller than the 80 x 25 the game draws; rows or "
                    "columns were cut off (the status line was kept on the last row).\r\n";
        p->restore(text);
    }
    // Without a terminal the last screen goes nowhere: standard error may be a BBS's
    // log, which takes only what the door says there on purpose (tellWithoutScreen).
}

}  // namespace tarm::posix
