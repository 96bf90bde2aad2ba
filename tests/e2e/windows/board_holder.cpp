// Another Windows process at the door's board, for the end-to-end tests under Wine:
// a reader that keeps opening the board file (as a node starting up or the sysop's
// --scores does) and holds it open most of the time, and, if asked, a node that holds
// the board's lock until told to let go. Under Wine a replace of a file that another
// process has open is refused, so the door's record steps meet the reader.
//
//   board_holder --read FILE --stop FILE [--lock FILE --release FILE] [--hold-ms N]
//                [--gap-ms N] [--report FILE]
//
// It reads until the stop file exists; the lock is let go once the release file exists.
// Reported on standard output and in the report file:
//   lock held / lock released / reads N
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Settings {
    std::string read, stop, lock, release, report;
    DWORD holdMs = 400, gapMs = 30;
};

Settings settings;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (settings.report.empty()) return;
    if (FILE* f = std::fopen(settings.report.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

bool readSettings(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--read") settings.read = value;
        else if (name == "--stop") settings.stop = value;
        else if (name == "--lock") settings.lock = value;
        else if (name == "--release") settings.release = value;
        else if (name == "--report") settings.report = value;
        else if (name == "--hold-ms") settings.holdMs = static_cast<DWORD>(std::atoi(value.c_str()));
        else if (name == "--gap-ms") settings.gapMs = static_cast<DWORD>(std::atoi(value.c_str()));
        else return false;
    }
    return argc % 2 == 1 && !settings.read.empty() && !settings.stop.empty() &&
           settings.lock.empty() == settings.release.empty();
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The whole file, exclusively, as the door locks it.
HANDLE takeLock(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(h);
        return nullptr;
    }
    return h;
}

// One read of the board, the file kept open a while after it, shared as the door
// shares it.
bool readOnce() {
    HANDLE h = CreateFileA(settings.read.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) {
    }
    Sleep(settings.holdMs);
    CloseHandle(h);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!readSettings(argc, argv)) {
        std::fprintf(stderr,
                     "usage: board_holder --read FILE --stop FILE [--lock FILE --release FILE] [--hold-ms N]\n"
                     "                    [--gap-ms N] [--report FILE]\n");
        return 2;
    }
    HANDLE lock = nullptr;
    if (!settings.lock.empty()) {
        lock = takeLock(settings.lock);
        if (!lock) {
            report("failed: lock (error " + std::to_string(GetLastError()) + ")");
            return 1;
        }
        report("lock held");
    }
    long reads = 0;
    while (!exists(settings.stop)) {
        if (lock && exists(settings.release)) {
            CloseHandle(lock);
            lock = nullptr;
            report("lock released");
        }
        if (readOnce()) ++reads;
        Sleep(settings.gapMs);
    }
    if (lock) CloseHandle(lock);
    report("reads " + std::to_string(reads));
    return 0;
}
