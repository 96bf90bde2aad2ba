/*
 * Draws the screen model into the Windows console and gathers the sysop's keys. Choosing the
 * terminal saves the console's modes, sets new ones and starts a detached thread that reads input.
 * That thread hands keys and size changes over through the shared Keys object, whose mutex guards
 * the queue and whose event wakes the program's wait. Drawing happens on the calling side, and
 * only when the frame differs from the last one drawn. After restore() the modes are back, nothing
 * more is drawn and no more keys are returned.
 */
#include "platform/windows/windows_console.h"

#include <algorithm>
#include <thread>
#include <vector>
#include <utility>

#include "common/cp437_table.h"
#include "common/cp437_utf8.h"
#include "platform/key_decoder.h"
#include "platform/windows/console_keys.h"

namespace tarm::windows {

// Shared with the key thread, which may outlive the console: it stays blocked in the
// console's read until the program ends.
struct WindowsConsole::Keys {
    std::mutex lock;
    std::deque<std::string> waiting;
    bool resized = false;
    // Manual reset: the event stays signalled across waits until readKey() finds the queue empty
    // and resets it.
    OwnedHandle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};

    void push(std::string key) {
        std::lock_guard<std::mutex> hold(lock);
        waiting.push_back(std::move(key));
        ::SetEvent(event.get());
    }
};

namespace {

void readKeys(HANDLE in, std::shared_ptr<WindowsConsole::Keys> keys);

// The sysop's Ctrl-C is the sysop's ESC, as on Linux.
void asSysopKey(std::string& key) {
    if (key.size() == 1 && key[0] == '\x03') key[0] = '\x1b';
}

// Sends at most 16384 UTF-16 units per call and moves on by the number accepted, so 40000 units go
// as 16384, 16384 and 7232 when each call takes its whole piece. A failure or a call that writes
// nothing ends the loop, which could otherwise spin.
void writeUtf8(HANDLE out, std::string_view utf8) {
    std::wstring wide = widened(utf8);
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD n = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
        if (!::WriteConsoleW(out, wide.data() + done, chunk, &n, nullptr) || n == 0) return;
        done += n;
    }
}

}  // namespace

WindowsConsole::WindowsConsole() = default;

WindowsConsole::~WindowsConsole() { restore(); }

void WindowsConsole::choose(LocalScreen where) {
    // Since a decision is final, take() runs at most once, and the saved modes can't be
    // overwritten with the program's own.
    if (where_ != LocalScreen::undecided || where == LocalScreen::undecided) return;
    where_ = where;
    if (where == LocalScreen::terminal) take();
}

void WindowsConsole::take() {
    in_ = ::GetStdHandle(STD_INPUT_HANDLE);
    out_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // GetConsoleMode fails on a file or pipe, so unless both handles are consoles this returns
    // before changing anything, and shown_ stays false.
    if (!::GetConsoleMode(out_, &savedOutMode_) || !::GetConsoleMode(in_, &savedInMode_)) return;
    savedOutputCp_ = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(437);
    ::SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    // Keys as typed, Ctrl-C among them; size changes as events.
    ::SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    shown_ = true;
    keys_ = std::make_shared<Keys>();
    std::thread(readKeys, in_, keys_).detach();
}

// Null after restore(), so that a later wait no longer includes keys which readKey() would refuse
// to take.
HANDLE WindowsConsole::keyEvent() const { return keys_ && !restored_ ? keys_->event.get() : nullptr; }

bool WindowsConsole::keyReady() {
    if (offer_) {
        offer_->serve(model_);
        if (offer_->keyWaiting()) return true;
    }
    if (!keys_) return false;
    std::lock_guard<std::mutex> hold(keys_->lock);
    return !keys_->waiting.empty();
}

std::string WindowsConsole::readKey() {
    if (restored_) return {};
    // A watcher's key goes first. The console's queue and event are left untouched, so a key
    // waiting there still wakes the next wait.
    if (offer_)
        if (std::optional<std::string> key = offer_->takeKey()) return *key;
    if (!keys_) return {};
    std::string key;
    bool resized = false;
    {
        std::lock_guard<std::mutex> hold(keys_->lock);
        // Taken and cleared under the lock, so one redraw answers however many size changes came
        // since the last read.
        resized = std::exchange(keys_->resized, false);
        while (!keys_->waiting.empty() && key.empty()) {
            key = std::move(keys_->waiting.front());
            keys_->waiting.pop_front();
        }
        // Tested and reset under the same lock that push() holds while it queues and signals.
        // Without it, a key arriving between the test and the reset would sit in the queue with
        // its event off.
        if (keys_->waiting.empty()) ::ResetEvent(keys_->event.get());
    }
    // Drawn after the lock is released, so the key thread isn't held up by console output. A size
    // change with no key still returns an empty string.
    if (resized) {
        last_.reset();  // drawn again whole at the new size
        present();
    }
    asSysopKey(key);
    return key;
}

void WindowsConsole::present() {
    if (restored_) return;
    if (offer_) offer_->serve(model_);
    if (!shown_) return;
    Frame next = Frame::of(model_);
    if (last_ && *last_ == next) return;
    drawCells(next);
    last_ = next;
}

// The cells go straight into the console's buffer, colours as its attributes (the PC's
// own order of bits), so no escape sequence has to be understood on the way.
void WindowsConsole::drawCells(const Frame& frame) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(out_, &info)) return;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(ScreenModel::rows * ScreenModel::cols));
    for (int r = 1; r <= ScreenModel::rows; ++r)
        for (int c = 1; c <= ScreenModel::cols; ++c) {
            const Cell& cell = frame.cell(r, c);
            // Rows and columns count from 1 and the array from 0, row by row: row 2, column 1
            // lands at index cols.
            CHAR_INFO& out = cells[static_cast<std::size_t>((r - 1) * ScreenModel::cols + (c - 1))];
            out.Char.UnicodeChar = cell.ch == 0 ? L' ' : static_cast<wchar_t>(cp437CodePoints[cell.ch]);
            // Foreground in the low four bits, background in the next four: 7 on 1 gives 0x17.
            out.Attributes = static_cast<WORD>((cell.fg & 0x0F) | ((cell.bg & 0x0F) << 4));
        }
    // The top-left corner of the window, clipped to it: a smaller console shows what fits.
    const SHORT top = info.srWindow.Top, left = info.srWindow.Left;
    // The right and bottom edges are inclusive, hence the - 1: a region starting at column 5 ends
    // at 5 + cols - 1, or at the window's edge if that comes first.
    SMALL_RECT where{left, top, static_cast<SHORT>(std::min<int>(info.srWindow.Right, left + ScreenModel::cols - 1)),
                     static_cast<SHORT>(std::min<int>(info.srWindow.Bottom, top + ScreenModel::rows - 1))};
    ::WriteConsoleOutputW(out_, cells.data(), COORD{ScreenModel::cols, ScreenModel::rows}, COORD{0, 0}, &where);
    ::SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(left + frame.cursorCol - 1),
                                           static_cast<SHORT>(top + frame.cursorRow - 1)});
}

void WindowsConsole::restore() {
    if (restored_) return;
    // Has to come before restored_ is set, because present() does nothing from then on.
    present();
    restored_ = true;
    if (!shown_) return;
    // The console as it was, cleared, and the text area printed for the sysop to read.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(out_, &info)) {
        DWORD n = 0;
        // Counts the whole buffer, scrollback included, not just the visible window.
        const DWORD all = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        ::FillConsoleOutputCharacterW(out_, L' ', all, COORD{0, 0}, &n);
        ::FillConsoleOutputAttribute(out_, info.wAttributes, all, COORD{0, 0}, &n);
        ::SetConsoleCursorPosition(out_, COORD{0, 0});
    }
    ::SetConsoleMode(in_, savedInMode_);
    ::SetConsoleMode(out_, savedOutMode_);
    if (savedOutputCp_) ::SetConsoleOutputCP(savedOutputCp_);
    std::string text;
    // The last row with anything but spaces, or 0 if there is none. Blank rows below it are left
    // out, while those between texts are kept.
    int last = 0;
    for (int r = 1; r <= ScreenModel::textRows; ++r)
        if (model_.rowText(r).find_first_not_of(' ') != std::string::npos) last = r;
    for (int r = 1; r <= last; ++r) {
        std::string row = model_.rowText(r);
        // "ab  " has its last non-space at 1, so erasing starts at 2 and leaves "ab". In a blank
        // row the search gives npos, and npos + 1 wraps to 0, which empties the row.
        row.erase(row.find_last_not_of(' ') + 1);
        text += cp437GlyphsUtf8(row);
        text += "\r\n";
    }
    writeUtf8(out_, text);
}

namespace {

// Runs on the key thread and touches only the input handle and the shared Keys, never the console
// object, which may be gone by then. It ends when a read fails.
void readKeys(HANDLE in, std::shared_ptr<WindowsConsole::Keys> keys) {
    INPUT_RECORD records[32];
    for (;;) {
        DWORD n = 0;
        if (!::ReadConsoleInputW(in, records, 32, &n)) return;
        for (DWORD i = 0; i < n; ++i) {
            const INPUT_RECORD& r = records[i];
            if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                std::lock_guard<std::mutex> hold(keys->lock);
                keys->resized = true;
                ::SetEvent(keys->event.get());
                continue;
            }
            // Key releases are skipped, or each stroke would count twice; mouse, focus and menu
            // records are skipped too.
            if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
            const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
            std::string key = keyFor({k.wVirtualKeyCode, static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
            // A held key can arrive as one record with a count, so a count of 3 queues it three
            // times and 0 is treated as 1. An empty result from keyFor queues nothing.
            for (WORD repeat = 0; !key.empty() && repeat < std::max<WORD>(k.wRepeatCount, 1); ++repeat) keys->push(key);
        }
    }
}

}  // namespace

}  // namespace tarm::windows
