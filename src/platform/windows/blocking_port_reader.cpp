/*
 * A detached thread reads the port into a buffer that it and the owner share through one block,
 * which lives until both have let go of it. The thread adds bytes and sets the event under the
 * block's lock; take() empties the buffer and resets the event under the same lock, so an arrival
 * cannot slip between the two. A writer calls holdReads() before its write and releaseReads()
 * after it; without the second call the thread stays parked.
 */
#include "platform/windows/blocking_port_reader.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarm::windows {

// held asks the thread to start no read; reading says one is about to start or under way. Both
// change only under lock.
struct BlockingPortReader::Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::string bytes;
    bool failed = false, stopping = false, held = false, reading = false;
    OwnedHandle port, thread;
    OwnedHandle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

namespace {

void readPort(std::shared_ptr<BlockingPortReader::Shared> s) {
    char buf[1024];
    for (;;) {
        {
            // The lock is not held across ReadFile, or take() would block for as long as the line
            // is silent.
            std::unique_lock<std::mutex> hold(s->lock);
            s->changed.wait(hold, [&] { return s->stopping || !s->held; });
            if (s->stopping) return;
            s->reading = true;
        }
        // What has arrived is taken whole; with nothing there, one byte is waited for.
        COMSTAT stat{};
        DWORD errors = 0;
        // With 300 bytes queued this asks for 300, with 5000 for 1024, the size of buf.
        const DWORD want = ::ClearCommError(s->port.get(), &errors, &stat) && stat.cbInQue > 0
                               ? std::min<DWORD>(stat.cbInQue, sizeof buf)
                               : 1;
        DWORD n = 0;
        const bool ok = ::ReadFile(s->port.get(), buf, want, &n, nullptr) != 0;
        const DWORD error = ok ? 0 : ::GetLastError();
        std::lock_guard<std::mutex> hold(s->lock);
        s->reading = false;
        s->changed.notify_all();
        // A read that timed out empty, or that was broken off, matches neither branch and goes
        // back to the wait.
        if (ok && n > 0) {
            s->bytes.append(buf, n);
            ::SetEvent(s->event.get());
        } else if (!ok && error != ERROR_OPERATION_ABORTED) {
            s->failed = true;
            ::SetEvent(s->event.get());
            return;
        }
    }
}

}  // namespace

BlockingPortReader::BlockingPortReader(HANDLE port) : shared_(std::make_shared<Shared>()) {
    HANDLE own = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), port, ::GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        shared_->failed = true;
        ::SetEvent(shared_->event.get());
        return;
    }
    shared_->port.reset(own);
    std::thread reader(readPort, shared_);
    // Its system handle, for breaking off a read when the port is written.
    HANDLE self = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), pthread_gethandle(reader.native_handle()), ::GetCurrentProcess(), &self, 0,
                      FALSE, DUPLICATE_SAME_ACCESS);
    shared_->thread.reset(self);
    reader.detach();
}

// Does not wait for the thread, which sees stopping once its read returns.
BlockingPortReader::~BlockingPortReader() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->stopping = true;
    shared_->changed.notify_all();
    if (shared_->reading && shared_->thread.valid()) ::CancelSynchronousIo(shared_->thread.get());
}

HANDLE BlockingPortReader::event() const { return shared_->event.get(); }

std::string BlockingPortReader::take() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    std::string out;
    out.swap(shared_->bytes);
    // After a failure the event stays set, so each later wait returns at once.
    if (!shared_->failed) ::ResetEvent(shared_->event.get());
    return out;
}

bool BlockingPortReader::failed() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->failed;
}

void BlockingPortReader::holdReads() {
    std::unique_lock<std::mutex> hold(shared_->lock);
    shared_->held = true;
    // Where the system cannot break off a blocking read (Wine runs the write beside the
    // read anyway), the write goes ahead; a read about to start is given a moment.
    for (int tries = 0; shared_->reading && shared_->thread.valid() && tries < 5; ++tries) {
        // ERROR_NOT_FOUND means the thread is not inside the read yet, so the cancel is tried
        // again after a short wait that gives up the lock.
        if (!::CancelSynchronousIo(shared_->thread.get()) && ::GetLastError() != ERROR_NOT_FOUND) return;
        shared_->changed.wait_for(hold, std::chrono::milliseconds(20));
    }
}

void BlockingPortReader::releaseReads() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->held = false;
    shared_->changed.notify_all();
}

}  // namespace tarm::windows
