#include "platform/windows/windows_console.h"

#include <thread>
#include <utility>

#include "common/cp437_utf8.h"
#include "platform/windows/console_keys.h"

namespace tarm::windows {

// Shared with the key thread, which may outlive the console: it stays blocked in the
// console's read until the program ends.
struct WindowsConsole::Keys {
    std::mutex lock;
    std::deque<std::string> waiting;
    bool resized = false;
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
    if (where_ != LocalScreen::undecided || where == LocalScreen::undecided) return;
    where_ = where;
    if (where == LocalScreen::terminal) take();
}

void WindowsConsole::take() {
    in_ = ::GetStdHandle(STD_INPUT_HANDLE);
    out_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!::GetConsoleMode(out_, &savedOutMode_) || !::GetConsoleMode(in_, &savedInMode_)) return;
    savedOutputCp_ = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(437);
    ::SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN);
    // Keys as typed, Ctrl-C among them; size changes as events.
    ::SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    shown_ = true;
    size_ = windowSize();
    keys_ = std::make_shared<Keys>();
    std::thread(readKeys, in_, keys_).detach();
}

TerminalSize WindowsConsole::windowSize() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(out_, &info)) return {};
    return {info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1};
}

HANDLE WindowsConsole::keyEvent() const { return keys_ && !restored_ ? keys_->event.get() : nullptr; }

bool WindowsConsole::keyReady() {
    if (!keys_) return false;
    std::lock_guard<std::mutex> hold(keys_->lock);
    return !keys_->waiting.empty();
}

std::string WindowsConsole::readKey() {
    if (!keys_ || restored_) return {};
    std::string key;
    bool resized = false;
    {
        std::lock_guard<std::mutex> hold(keys_->lock);
        resized = std::exchange(keys_->resized, false);
        while (!keys_->waiting.empty() && key.empty()) {
            key = std::move(keys_->waiting.front());
            keys_->waiting.pop_front();
        }
        if (keys_->waiting.empty()) ::ResetEvent(keys_->event.get());
    }
    if (resized) {
        size_ = windowSize();
        last_.reset();
        present();
    }
    asSysopKey(key);
    return key;
}

void WindowsConsole::present() {
    if (!shown_ || restored_) return;
    if (keys_) {
        std::lock_guard<std::mutex> hold(keys_->lock);
        if (std::exchange(keys_->resized, false)) {
            size_ = windowSize();
            last_.reset();
        }
    }
    Frame next = Frame::of(model_);
    if (last_ && *last_ == next) return;
    std::string bytes = renderFrame(last_ ? &*last_ : nullptr, next, size_);
    last_ = next;
    if (!bytes.empty()) writeUtf8(out_, bytes);
}

void WindowsConsole::restore() {
    if (restored_) return;
    present();
    restored_ = true;
    if (!shown_) return;
    std::string text = "\x1b[0m\x1b[2J\x1b[H";
    int last = 0;
    for (int r = 1; r <= ScreenModel::textRows; ++r)
        if (model_.rowText(r).find_first_not_of(' ') != std::string::npos) last = r;
    for (int r = 1; r <= last; ++r) {
        std::string row = model_.rowText(r);
        row.erase(row.find_last_not_of(' ') + 1);
        text += cp437GlyphsUtf8(row);
        text += "\r\n";
    }
    writeUtf8(out_, text + "\x1b[?25h");
    ::SetConsoleMode(in_, savedInMode_);
    ::SetConsoleMode(out_, savedOutMode_);
    if (savedOutputCp_) ::SetConsoleOutputCP(savedOutputCp_);
}

namespace {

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
            if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
            const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
            std::string key = keyFor({k.wVirtualKeyCode, static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
            for (WORD repeat = 0; !key.empty() && repeat < std::max<WORD>(k.wRepeatCount, 1); ++repeat) keys->push(key);
        }
    }
}

}  // namespace

}  // namespace tarm::windows
