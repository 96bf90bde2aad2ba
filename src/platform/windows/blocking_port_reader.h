#pragma once
#include <memory>
#include <string>

#include "platform/windows/win32.h"

namespace tarm::windows {

// Reads a COM port whose handle was opened for blocking I/O only (a BBS's, handed
// down): a thread of its own blocks in the reads and signals an event the one wait
// takes. The thread may outlive its owner, blocked in a read until a byte comes or the
// read's time passes.
class BlockingPortReader {
public:
    // `port` stays the caller's; the thread reads a copy of its own.
    explicit BlockingPortReader(HANDLE port);
    ~BlockingPortReader();
    BlockingPortReader(const BlockingPortReader&) = delete;
    BlockingPortReader& operator=(const BlockingPortReader&) = delete;

    // Signalled while bytes, or the port's failure, wait to be taken.
    HANDLE event() const;
    // The bytes read since the last call.
    std::string take();
    bool failed() const;
    // Windows does one blocking call at a time on a handle: a write first breaks off
    // the pending read, which starts again once the write is done.
    void holdReads();
    void releaseReads();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace tarm::windows
